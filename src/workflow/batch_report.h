// What a batch says of itself: how far it is, the time left and, at its end,
// how its rows ended. Shared by the window and the console program.
#pragma once

#include <QString>

class IMainView;

// The share of a row done: 0 before it runs, its percentage while it runs, 1
// once it has ended (whatever the end).
double RowShare(const QString& progress);
// The share of the whole batch done: the mean of its rows' shares.
double BatchShare(const IMainView& view);

// "M:SS", or "H:MM:SS" from an hour on.
QString DurationText(qint64 ms);
// "about M:SS left" for a batch that has run elapsedMs and done the share
// done, the rest assumed to go at the same pace; "" while too little is known.
QString TimeLeftText(qint64 elapsedMs, double done);

struct TBatchCounts {
  int Done = 0, Failed = 0, Skipped = 0, Stopped = 0;
};
// The rows by their end: "Done", "Error", "Skipped"; anything else (Abort, or
// never reached after Stop) is stopped.
TBatchCounts CountBatchRows(const IMainView& view);
// "N done, N failed, N skipped, N stopped in M:SS".
QString BatchSummaryText(const TBatchCounts& counts, qint64 elapsedMs);
