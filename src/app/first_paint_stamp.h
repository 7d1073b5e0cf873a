// For start-up measurements: the time a program's first paint was done, written where the benchmark reads
// it. Header-only, so that the plain Qt reference windows use it without linking anything of ours.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QtGlobal>

#include <cstdio>
#include <ctime>

// Writes the real-time clock, in µs, to the file SONOLIFT_FIRST_PAINT_STAMP names, when it names one.
inline void StampFirstPaint() {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  const QByteArray file = qgetenv("SONOLIFT_FIRST_PAINT_STAMP");
  if (file.isEmpty()) return;
  if (std::FILE* out = std::fopen(file.constData(), "w")) {
    std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
    std::fclose(out);
  }
}

// Quits the application once the paint it was queued during is done, stamping that time first.
inline void QueueQuitAfterThisPaint() {
  QMetaObject::invokeMethod(
      qApp,
      [] {
        StampFirstPaint();
        QCoreApplication::quit();
      },
      Qt::QueuedConnection);
}
