// The start-up references end once their window has painted, as sonolift does with
// SONOLIFT_QUIT_AFTER_FIRST_PAINT.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

struct TQuitAfterFirstPaint : QObject {
  bool seen = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen) {
      seen = true;
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return false;
  }
};
