// The job list's keys and drops.
#include "file_list_view.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

#include "app_error.h"
#include "file_names.h"

TFileListView::TFileListView(QWidget* parent) : TTeListView(parent) {
  setColumnCount(3);
  setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Information"), QStringLiteral("Progress")});
  header()->resizeSection(0, 200);
  header()->resizeSection(1, 150);
  // "Progress" has the default width, widened to show its caption whole; the
  // widths are fitted to the list once it has its first size (FitColumns).
  header()->resizeSection(2, std::max(header()->defaultSectionSize(), kProgressMinimum));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  viewport()->setAcceptDrops(true);
  // White with black text until a theme gives the list its own colours.
  SetColor(clWhite);
  SetFontColor(clBlack);
  ApplyColors();
}

int TFileListView::ProgressWidth() const {
  // The caption, inset by the header's text margins on both sides.
  const int caption = QFontMetrics(header()->font()).horizontalAdvance(headerItem()->text(2)) + 8;
  return std::max({header()->defaultSectionSize(), kProgressMinimum, caption});
}

void TFileListView::FitColumns() {
  // The three columns fit the list as the window first shows it, with room for
  // a vertical bar, so neither the Progress caption nor a short name needs
  // sideways scrolling. "File Name" keeps its 200 pixels; "Information", whose
  // texts are short, gives what is missing.
  const int progress = ProgressWidth();
  const int bar = verticalScrollBar()->sizeHint().width();
  const int room = viewport()->width() - (verticalScrollBar()->isVisibleTo(this) ? 0 : bar);
  header()->resizeSection(2, progress);
  header()->resizeSection(1, std::clamp(room - header()->sectionSize(0) - progress, kInformationMinimum, 150));
}

void TFileListView::SetColumnWidths(const QList<int>& widths) {
  fitted_ = true;
  for (int i = 0; i < widths.size() && i < columnCount(); ++i) header()->resizeSection(i, std::max(widths[i], 20));
}

void TFileListView::showEvent(QShowEvent* event) {
  TTeListView::showEvent(event);
  if (fitted_) return;
  fitted_ = true;
  // Once the window's layout has given the list its size.
  QTimer::singleShot(0, this, [this] { FitColumns(); });
}

void TFileListView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete && OnKeyDown) {
    RunGuarded([&] { OnKeyDown(46); });
    return;
  }
  TTeListView::keyPressEvent(event);
}

QStringList DroppedFiles(const QMimeData* mime) {
  QStringList files;
  if (!mime || !mime->hasUrls()) return files;
  // The path's own bytes, from its percent-encoded form: toLocalFile() would
  // replace the bytes of a name that is not UTF-8.
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile())
      files << DecodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
  return files;
}

void TFileListView::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TFileListView::dragMoveEvent(QDragMoveEvent* event) {
  if (!DroppedFiles(event->mimeData()).isEmpty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TFileListView::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedFiles(event->mimeData());
  if (files.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Adding probes every file; that happens after the drop has been answered,
  // so the file manager is not kept waiting on its drag.
  QTimer::singleShot(0, this, [this, files] {
    if (OnDropFiles) RunGuarded([&] { OnDropFiles(files); });
  });
}
