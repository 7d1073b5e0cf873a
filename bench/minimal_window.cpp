// The reference for start-up: a plain Qt window of the main window's size that
// ends once it has painted, as sonolift does with SONOLIFT_QUIT_AFTER_FIRST_PAINT.
#include <QApplication>
#include <QWidget>

#include "first_paint_quit.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(522, 410);
  TQuitAfterFirstPaint watch;
  window.installEventFilter(&watch);
  window.show();
  return app.exec();
}
