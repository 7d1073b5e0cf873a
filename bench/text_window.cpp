// The reference for start-up: a plain Qt window of the main window's size holding
// standard text widgets (a label, a three-column tree widget, six push buttons),
// ending once it has painted, as sonolift does with SONOLIFT_QUIT_AFTER_FIRST_PAINT.
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "first_paint_quit.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(522, 410);
  auto* column = new QVBoxLayout(&window);
  column->addWidget(new QLabel(QStringLiteral("Video File List:"), &window));
  auto* list = new QTreeWidget(&window);
  list->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Information"), QStringLiteral("Progress")});
  column->addWidget(list, 1);
  auto* buttons = new QGridLayout();
  const char* captions[] = {"&Load List", "&Save List", "&Clear List", "&Extract", "&Add File", "&Folder"};
  for (int i = 0; i < 6; ++i)
    buttons->addWidget(new QPushButton(QString::fromLatin1(captions[i]), &window), i / 3, i % 3);
  column->addLayout(buttons);
  TQuitAfterFirstPaint watch;
  window.installEventFilter(&watch);
  window.show();
  return app.exec();
}
