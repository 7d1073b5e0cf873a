/*
 * Turns the progress text of each row of an IMainView into a share of the batch done, a time-left
 * estimate and an end-of-batch tally. BatchShare averages RowShare over the rows, and TimeLeftText
 * extrapolates from that share. CountBatchRows sorts the final row texts into counts, which
 * BatchSummaryText formats with DurationText.
 */
#include "batch_report.h"

#include <algorithm>

#include "main_view.h"

double RowShare(const QString& progress) {
  if (progress.isEmpty()) return 0;
  if (!progress.endsWith(u'%')) return 1;
  QString pct = progress.left(progress.size() - 1);
  // A comma is taken as the decimal separator: "12,5%" gives 12.5, which is 0.125.
  pct.replace(u',', u'.');
  return std::clamp(pct.toDouble() / 100, 0.0, 1.0);
}

double BatchShare(const IMainView& view) {
  const int rows = view.RowCount();
  if (rows == 0) return 0;
  double done = 0;
  for (int i = 0; i < rows; ++i) done += RowShare(view.RowProgress(i));
  return done / rows;
}

QString DurationText(qint64 ms) {
  // Rounds to the nearest second: 1499 ms gives 1 s and 1500 ms gives 2 s.
  const qint64 s = (ms + 500) / 1000;
  return s >= 3600 ? QString::asprintf("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60)
                   : QString::asprintf("%lld:%02lld", s / 60, s % 60);
}

QString TimeLeftText(qint64 elapsedMs, double done) {
  // Below 1% done, or in the first two seconds, the extrapolation would divide by a share too
  // small to trust.
  if (done < 0.01 || elapsedMs < 2000) return QString();
  // Example: elapsed 60000 ms at 0.25 done gives 60000 * 0.75 / 0.25 = 180000 ms, shown as "about
  // 3:00 left".
  return QStringLiteral("about %1 left").arg(DurationText(qint64(double(elapsedMs) * (1 - done) / done)));
}

TBatchCounts CountBatchRows(const IMainView& view) {
  TBatchCounts c;
  for (int i = 0; i < view.RowCount(); ++i) {
    const QString p = view.RowProgress(i);
    if (p == u"Done")
      ++c.Done;
    else if (p == u"Skipped")
      ++c.Skipped;
    else if (p == u"Error")
      ++c.Failed;
    else
      ++c.Stopped;
  }
  return c;
}

QString BatchSummaryText(const TBatchCounts& c, qint64 elapsedMs) {
  return QStringLiteral("%1 done, %2 failed, %3 skipped, %4 stopped in %5")
      .arg(c.Done)
      .arg(c.Failed)
      .arg(c.Skipped)
      .arg(c.Stopped)
      .arg(DurationText(elapsedMs));
}
