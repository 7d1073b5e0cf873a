// The skinned file list: Qt's file-system model in a list view, painted by the theme.
#include "te_shell_list.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "te_list_box.h"
#include "te_theme.h"
#include "theme_types.h"

namespace {

// The theme object name used for all item painting in the list.
const QString kObject = QStringLiteral("default");

// Detail columns right of the name: size and date.
constexpr int kSizeWidth = 80;
// In Detail view the name gets what is left of the row. On a 400-pixel row, the date takes the
// last 130 pixels, the size the 80 before that, and the name ends at 190.
constexpr int kDateWidth = 130;

// Icons and Titles use 32-pixel icons; List and Detail use 16.
bool BigIcons(TTeShellViewStyle s) { return s == TTeShellViewStyle::Icons || s == TTeShellViewStyle::Titles; }

}  // namespace

// ---- delegate

TTeShellListDelegate::TTeShellListDelegate(TTeShellList* list) : QStyledItemDelegate(list), list_(list) {}

// Icons: the text width plus 8, clamped to 76–110, so 50 gives 76 and 200 gives 110. The height is
// the 36-pixel icon area plus a text line plus 6. Detail rows span the viewport (at least 200).
// List cells are the text width plus 28 for icon and gaps, capped at 250.
QSize TTeShellListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QFontMetrics fm(list_->font());
  const QString text = index.data(Qt::DisplayRole).toString();
  switch (list_->ViewStyle()) {
    case TTeShellViewStyle::Icons: return {std::min(std::max(fm.horizontalAdvance(text) + 8, 76), 110), 36 + fm.height() + 6};
    case TTeShellViewStyle::Titles: return {220, 40};
    case TTeShellViewStyle::Detail:
      return {std::max(list_->viewport()->width(), 200), std::max(fm.height() + 2, 18)};
    case TTeShellViewStyle::List: break;
  }
  Q_UNUSED(option);
  return {std::min(fm.horizontalAdvance(text) + 28, 250), std::max(fm.height() + 2, 18)};
}

void TTeShellListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  // The item under the mouse gets the hot state, just as selection and focus feed theirs.
  const uint8_t state =
      TreeItemState({list_->isEnabled(), selected, list_->hasFocus(), index == list_->HotIndex()});
  const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
  const QString text = index.data(Qt::DisplayRole).toString();
  const QRect r = option.rect;
  const TTeShellViewStyle style = list_->ViewStyle();
  const int iconSize = BigIcons(style) ? 32 : 16;
  QRect iconRect;
  TRect item, textRect;
  uint32_t flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  // Icons puts the icon centred at the top and the text wrapped and centred from 36 pixels down.
  // Titles takes the other branch with a 32-pixel icon.
  if (style == TTeShellViewStyle::Icons) {
    iconRect = QRect(r.left() + (r.width() - iconSize) / 2, r.top() + 2, iconSize, iconSize);
    item = {r.left() + 1, r.top() + 36, r.right(), r.bottom()};
    textRect = Inset(item, 2, 0);
    flags = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
  } else {
    iconRect = QRect(r.left() + 2, r.top() + (r.height() - iconSize) / 2, iconSize, iconSize);
    const int left = iconRect.right() + 4;
    // The highlight covers only the text width plus 4, starting 2 pixels left of the text and
    // stopping at the name column's end. In Detail view that is 210 pixels short of the row's
    // right edge.
    const int nameRight = style == TTeShellViewStyle::Detail ? r.right() + 1 - kSizeWidth - kDateWidth : r.right() + 1;
    const int width = QFontMetrics(list_->font()).horizontalAdvance(text) + 4;
    item = {left - 2, r.top(), std::min(nameRight, left - 2 + width), r.bottom() + 1};
    textRect = {left, r.top(), item.Right, r.bottom() + 1};
  }
  TCanvas canvas(painter);
  TFont font;
  static_cast<QFont&>(font) = list_->font();
  TteTheme* theme = list_->Themed() ? list_->Theme() : nullptr;
  if (theme) {
    // Normal items get no themed background, so the list colour shows through.
    if (state != klisNormal) theme->PaintListItem(0, canvas, {item, state}, kObject);
    canvas.Font = theme->Fonts().GetObjectFont(ListItemTextFont(state), kObject);
    // The theme supplies the state's style and colour, while the list keeps its own family and
    // size.
    canvas.Font.setFamily(font.family());
    canvas.Font.setPointSizeF(font.pointSizeF());
  } else {
    canvas.Font = font;
    canvas.Font.Color = list_->FontColor();
    // Classic look: disabled text is grey. Selected items are filled with the highlight colour
    // when the list has focus, and with the button face when it does not.
    if (!list_->isEnabled()) {
      canvas.Font.Color = GetSysColor(COLOR_GRAYTEXT);
    } else if (selected) {
      const bool focused = list_->hasFocus();
      FillRectColor(canvas, item, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      canvas.Font.Color = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
  }
  // A clear brush stops the text from painting a background over the selection fill.
  canvas.Brush.Style = TBrushStyle::bsClear;
  if (theme)
    theme->PaintListItemText(0, canvas, {item, state}, TextInfo(textRect, text, flags), kObject);
  else
    canvas.DrawText(text, textRect, flags);
  if (style == TTeShellViewStyle::Detail) {
    // Size and date in the list's normal text.
    canvas.Font.Color = theme ? theme->Fonts().GetObjectFont(kfListItemTextNormal, kObject).Color : list_->FontColor();
    const QFileInfo info = list_->Model()->fileInfo(index);
    // Folders show no size.
    const QString size = info.isDir() ? QString() : QLocale().formattedDataSize(info.size());
    const QString date = QLocale().toString(info.lastModified(), QLocale::ShortFormat);
    // The size column is right-aligned and ends 8 pixels before the date column.
    TRect s{r.right() + 1 - kSizeWidth - kDateWidth, r.top(), r.right() + 1 - kDateWidth - 8, r.bottom() + 1};
    TRect d{r.right() + 1 - kDateWidth, r.top(), r.right() + 1, r.bottom() + 1};
    canvas.DrawText(size, s, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    canvas.DrawText(date, d, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  // The icon is painted last, on top of any item fill.
  if (!icon.isNull())
    icon.paint(painter, iconRect, Qt::AlignCenter, list_->isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

// ---- list

TTeShellList::TTeShellList(QWidget* parent) : TTeSkinnedItemView<QListView>(TTeItemFamily::List, parent) {
  // The model keeps a pointer to icons_, a member. The destructor therefore deletes the model
  // before the members are destroyed.
  model_ = new QFileSystemModel(this);
  model_->setIconProvider(&icons_);
  model_->setReadOnly(true);
  model_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);
  // Files that fail the name filters are hidden rather than shown disabled.
  model_->setNameFilterDisables(false);
  model_->sort(0, Qt::AscendingOrder);
  setModel(model_);
  setItemDelegate(new TTeShellListDelegate(this));
  setUniformItemSizes(false);
  setEditTriggers(NoEditTriggers);
  SetViewStyle(TTeShellViewStyle::List);
  // Both activation (from QAbstractItemView's activated signal) and Enter (see keyPressEvent) end
  // up in OnActivate.
  connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
    if (OnActivate) OnActivate(*this, index);
  });
  resize(300, 160);
}

TTeShellList::~TTeShellList() {
  // Taking the model away changes the selection: nobody is told any more.
  OnSelectionChange = nullptr;
  OnActivate = nullptr;
  // The model is detached from the view before it is deleted, and deleted while icons_, which it
  // points to, still exists.
  setModel(nullptr);
  delete model_;
  model_ = nullptr;
}

// An empty or non-directory path returns false and leaves the current folder as it was. The stored
// folder is absolute and cleaned.
bool TTeShellList::SetFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (folder.isEmpty() || !info.isDir()) return false;
  folder_ = QDir::cleanPath(info.absoluteFilePath());
  setRootIndex(model_->setRootPath(folder_));
  clearSelection();
  // Filters the rows the model already has. Rows it loads later arrive through rowsInserted. With
  // no rows the range is 0..-1 and nothing happens.
  FilterRows(0, model_->rowCount(rootIndex()) - 1);
  return true;
}

void TTeShellList::rowsInserted(const QModelIndex& parent, int start, int end) {
  QListView::rowsInserted(parent, start, end);
  // Only rows of the shown folder are filtered; rows the model loads for other folders are
  // ignored.
  if (parent == rootIndex()) FilterRows(start, end);
}

void TTeShellList::FilterRows(int start, int end) {
  if (!IncludeItem) return;
  for (int row = start; row <= end; ++row)
    setRowHidden(row, !IncludeItem(model_->filePath(model_->index(row, 0, rootIndex()))));
}

// patterns_ keeps the list as given, while the model gets only the specific patterns. {"*.txt",
// "*.*"} drops "*.*", the sizes differ, and no filtering is applied. An empty list also ends in an
// empty filter, so every file shows.
void TTeShellList::SetPatterns(const QStringList& patterns) {
  patterns_ = patterns;
  QStringList filters;
  for (const QString& p : patterns)
    if (p != QLatin1String("*.*") && p != QLatin1String("*")) filters << p;
  // "*.*" means every file, with or without a dot.
  const bool all = filters.size() != patterns.size();
  model_->setNameFilters(all ? QStringList() : filters);
}

// List wraps top-to-bottom into columns. Detail is a single unwrapped column of full-width rows.
// Icons and Titles form a left-to-right grid whose items cannot be dragged.
void TTeShellList::SetViewStyle(TTeShellViewStyle style) {
  style_ = style;
  switch (style) {
    case TTeShellViewStyle::List:
      setViewMode(ListMode);
      setFlow(TopToBottom);
      setWrapping(true);
      break;
    case TTeShellViewStyle::Detail:
      setViewMode(ListMode);
      setFlow(TopToBottom);
      setWrapping(false);
      break;
    case TTeShellViewStyle::Icons:
    case TTeShellViewStyle::Titles:
      setViewMode(IconMode);
      setFlow(LeftToRight);
      setWrapping(true);
      setMovement(Static);
      break;
  }
  setResizeMode(Adjust);
  setSpacing(style == TTeShellViewStyle::Icons ? 4 : 0);
  // The delegate's size hints depend on style_, so the items are laid out again.
  doItemsLayout();
  viewport()->update();
}

void TTeShellList::SetMultiSelect(bool on) { setSelectionMode(on ? ExtendedSelection : SingleSelection); }

QString TTeShellList::PathOf(const QModelIndex& index) const {
  return index.isValid() ? model_->filePath(index) : QString();
}

bool TTeShellList::IsFolder(const QModelIndex& index) const { return index.isValid() && model_->isDir(index); }

// Returns an empty list when there is no selection model. Only column-0 indexes count, so each
// file appears once.
QStringList TTeShellList::SelectedPaths() const {
  const QModelIndexList rows = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
  QStringList paths;
  // A whole-row selection (select all) holds the other columns too.
  for (const QModelIndex& i : rows)
    if (i.column() == 0) paths << PathOf(i);
  // The model sorts its rows a moment after reading them: by name, whatever it has done.
  std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
    return QString::localeAwareCompare(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
  });
  return paths;
}

bool TTeShellList::SelectName(const QString& name) {
  // The name is taken relative to the shown folder. This returns false while the model has not
  // loaded that entry or when it does not exist.
  const QModelIndex index = model_->index(QDir(folder_).filePath(name));
  if (!index.isValid()) return false;
  setCurrentIndex(index);
  scrollTo(index);
  return true;
}

void TTeShellList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QListView::selectionChanged(selected, deselected);
  // Every change notifies, including the clearSelection in SetFolder.
  if (OnSelectionChange) OnSelectionChange(*this);
}

void TTeShellList::keyPressEvent(QKeyEvent* e) {
  // Enter opens the current entry here, not the dialog's default button.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentIndex().isValid()) {
    if (OnActivate) OnActivate(*this, currentIndex());
    e->accept();
    return;
  }
  QListView::keyPressEvent(e);
}
