// Console view of the workflow.
#include "console_view.h"

#include <QFile>

#include "batch_report.h"
#include "file_names.h"
#include "list_file.h"
#include "main_form.h"

namespace {
// Names are printed with their control characters escaped, so that no name
// can start a line of its own or move the cursor.
void Print(FILE* to, const QString& text) {
  // Flushed at once so that the live line, which ends without a newline, shows without waiting.
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
  std::fflush(to);
}
}  // namespace

TConsoleView::TConsoleView(bool interactive) : interactive_(interactive) {}

void TConsoleView::EndLiveLine() {
  // \r goes back to the first column and ESC [K erases to the line's end, so the next output
  // starts on a clean line; nothing happens when no live line is shown.
  if (!liveShown_) return;
  Print(stdout, QStringLiteral("\r\033[K"));
  liveShown_ = false;
}

void TConsoleView::AddRow(const QString& fileName, const QString& information) {
  // The progress starts empty; OnRowAdded runs after the line is printed, so a job woken by it
  // finds the row already in place.
  rows_.push_back({fileName, QString()});
  EndLiveLine();
  Print(stdout, PrintableFileName(fileName) + QStringLiteral(": ") + information + u'\n');
  if (OnRowAdded) OnRowAdded();
}

void TConsoleView::SetRowProgress(int row, const QString& text) {
  SetRowProgressOf(row, text, controller_ ? controller_->OutputFile() : QString(),
                   controller_ ? controller_->JobNote() : QString());
}

void TConsoleView::SetRowProgressOf(int row, const QString& text, const QString& output, const QString& note) {
  if (row < 0 || row >= RowCount()) return;
  rows_[size_t(row)].progress = text;
  // Only these four texts end a row; any other text, such as a percentage, is an intermediate
  // state.
  if (text == u"Done" || text == u"Error" || text == u"Abort" || text == u"Skipped") {
    EndLiveLine();
    // A row that never started (deleted or rejected at its turn) has no output.
    const QString arrow = output.isEmpty() ? QString() : QStringLiteral(" -> ") + PrintableFileName(output);
    // The note is shown only together with an output name.
    const QString how = note.isEmpty() || output.isEmpty() ? QString() : QStringLiteral(" (") + note + u')';
    const QString line =
        PrintableFileName(rows_[size_t(row)].file) + arrow + QStringLiteral(": ") + text + how + u'\n';
    // One job at a time and not holding: the line is printed at once and no live line is redrawn.
    if (!parallel_ && !holding_) {
      Print(stdout, line);
      return;
    }
    // Side by side, rows end in any order; their lines come in the list's.
    finished_[row] = line;
    if (holding_) return;
    FlushFinished(false);
    if (interactive_) DrawLiveParallel();
    return;
  }
  // A text that does not end the row redraws the live line only on a terminal, not while holding,
  // and never for an empty text.
  if (interactive_ && !text.isEmpty() && !holding_) parallel_ ? DrawLiveParallel() : DrawLive(row);
}

void TConsoleView::HoldFinishedLines(bool hold) {
  holding_ = hold;
  // Releasing the hold with one job at a time prints every held line at once in row order; in
  // parallel mode they wait for the next ending row or the summary.
  if (!hold && !parallel_) FlushFinished(true);
}

namespace {
QString ShortName(const QString& path, int width) {
  QString name = PrintableFileName(path);
  name = name.mid(name.lastIndexOf(u'/') + 1);
  // The result is exactly width characters long: a 30-character name at width 24 becomes three
  // dots and its last 21 characters.
  return name.size() > width ? QStringLiteral("...") + name.right(width - 3) : name;
}
}  // namespace

void TConsoleView::DrawLiveParallel() {
  double done = 0;
  QStringList running;
  for (const Row& r : rows_) {
    // The batch's share is the mean of the rows' shares; only rows whose progress ends in % are
    // listed as running.
    done += RowShare(r.progress);
    if (r.progress.endsWith(u'%')) running << ShortName(r.file, 24) + u' ' + r.progress;
  }
  const double share = RowCount() ? done / RowCount() : 0;
  constexpr int kWidth = 20;
  // For a share of 0.25, 5 of the 20 cells are filled and 25% is shown.
  const int filled = int(share * kWidth);
  const QString bar = QString(filled, u'#') + QString(kWidth - filled, u'.');
  Print(stdout, QStringLiteral("\r\033[K[%1] %2%  %3 running: %4%5")
                    .arg(bar)
                    .arg(int(share * 100), 3)
                    .arg(running.size())
                    .arg(running.join(QStringLiteral(", ")), TimeLeftAt(share)));
  liveShown_ = true;
}

void TConsoleView::DrawLive(int row) {
  if (row < 0 || row >= RowCount()) return;
  constexpr int kWidth = 20;
  // The jobs run in their own controllers: the batch's share is the sum of the rows.
  const int percent = int(BatchShare(*this) * 100);
  // Clamped so the bar is never longer than 20 nor negative; 55% fills 55 * 20 / 100 = 11 cells.
  const int filled = std::clamp(percent, 0, 100) * kWidth / 100;
  const QString bar = QString(filled, u'#') + QString(kWidth - filled, u'.');
  QString name = PrintableFileName(rows_[size_t(row)].file);
  name = name.mid(name.lastIndexOf(u'/') + 1);
  // Longer names keep three dots and their last 37 characters, 40 in all.
  if (name.size() > 40) name = QStringLiteral("...") + name.right(37);
  Print(stdout, QStringLiteral("\r\033[K[%1] %2%  job %3/%4  %5  %6%7")
                    .arg(bar)
                    .arg(percent, 3)
                    .arg(row + 1)
                    .arg(RowCount())
                    .arg(name, rows_[size_t(row)].progress, TimeLeft(row)));
  liveShown_ = true;
}

QString TConsoleView::TimeLeft(int row) const {
  // The share of the batch done: whole rows before this one, and this one's
  // percentage; the rest is assumed to go at the same pace.
  if (RowCount() == 0) return QString();
  const QString& p = rows_[size_t(row)].progress;
  // Rows before this one count as whole, however they ended; this row adds its share only while
  // its progress is a percentage.
  return TimeLeftAt((row + (p.endsWith(u'%') ? RowShare(p) : 0)) / RowCount());
}

QString TConsoleView::TimeLeftAt(double done) const {
  // Empty until StartClock has run.
  if (!clock_.isValid()) return QString();
  const QString left = TimeLeftText(clock_.elapsed(), done);
  return left.isEmpty() ? left : QStringLiteral("  ") + left;
}

void TConsoleView::FlushFinished(bool all) {
  bool printed = false;
  // With held rows 1 and 3 and row 0 expected next, nothing is printed; when row 0 ends, rows 0
  // and 1 are printed and row 3 waits, since row 2 is now expected. With all set, every held line
  // is printed regardless of gaps.
  while (!finished_.empty() && (all || finished_.begin()->first == nextLine_)) {
    // The live line is erased once, before the first line printed.
    if (!printed) EndLiveLine();
    printed = true;
    nextLine_ = finished_.begin()->first + 1;
    Print(stdout, finished_.begin()->second);
    finished_.erase(finished_.begin());
  }
}

void TConsoleView::PrintSummary() {
  FlushFinished(true);
  EndLiveLine();
  TBatchCounts counts = CountBatchRows(*this);
  // Files that were not accepted count as failed along with the failed rows.
  counts.Failed += rejected_;
  Print(stdout, BatchSummaryText(counts, clock_.isValid() ? clock_.elapsed() : 0) + u'\n');
}

void TConsoleView::ShowMessage(const QString& text) {
  EndLiveLine();
  // Every message counts as a failure; only the unsupported-video ones also count as rejected,
  // which the summary adds to the failed files.
  if (text.startsWith(QStringLiteral("Unsupported or bad video file: "))) ++rejected_;
  ++failures_;
  Print(stderr, PrintableFileName(text) + u'\n');
}

void TConsoleView::NoteMissingListEntry(const QString& listFile, const QString& entry) {
  EndLiveLine();
  // A list problem counts as a failure but not as a rejected file.
  ++failures_;
  Print(stderr, MissingListEntryText(listFile, entry) + u'\n');
}

void TConsoleView::NoteListWithoutHeader(const QString& listFile) {
  EndLiveLine();
  ++failures_;
  Print(stderr, NotAListText(listFile) + u'\n');
}
