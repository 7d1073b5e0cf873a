// The start-up references end once their window has painted, as sonolift does with
// SONOLIFT_QUIT_AFTER_FIRST_PAINT.
#pragma once

#include <QEvent>
#include <QObject>

#include "first_paint_stamp.h"

// The quit runs once the paint is done and on its way to the display, and first stamps that time.
struct TQuitAfterFirstPaint : QObject {
  bool seen = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen) {
      seen = true;
      QueueQuitAfterThisPaint();
    }
    return false;
  }
};
