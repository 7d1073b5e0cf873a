// The skinned folder tree: Qt's file-system model and tree view, painted by the theme.
#include "te_shell_tree.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTimer>

#include "te_list_box.h"
#include "te_theme.h"
#include "theme_types.h"

namespace {

const QString kObject = QStringLiteral("default");

// The expand box of an item with children: a 9 x 9 square with a minus, and a plus
// while collapsed.
void DrawExpandBox(TCanvas& canvas, const TRect& cell, bool expanded, TColor frame, TColor ink, TColor fill) {
  const TRect box = CenteredBox(cell, 9, 9);
  FillRectColor(canvas, box, fill);
  canvas.Brush.Color = frame;
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.FrameRect(box);
  const int cx = box.Left + 4, cy = box.Top + 4;
  FillRectColor(canvas, {box.Left + 2, cy, box.Right - 2, cy + 1}, ink);
  if (!expanded) FillRectColor(canvas, {cx, box.Top + 2, cx + 1, box.Bottom - 2}, ink);
}

}  // namespace

QIcon TTeFolderIcons::icon(const QFileInfo& info) const {
  QIcon icon = QFileIconProvider::icon(info);
  if (!icon.isNull() && !icon.availableSizes().isEmpty()) return icon;
  // Without an icon theme, the style's folder and drive pictures.
  return QApplication::style()->standardIcon(info.isRoot() ? QStyle::SP_DriveHDIcon : QStyle::SP_DirIcon);
}

uint8_t TreeItemState(const TTeTreeItemStateInput& in) {
  if (!in.Enabled) return klisDisabled;
  if (in.Selected) return in.Focused ? klisSelectedFocused : klisSelected;
  if (in.Hot) return klisHot;
  return klisNormal;
}

// ---- delegate

TTeShellTreeDelegate::TTeShellTreeDelegate(TTeShellTree* tree) : QStyledItemDelegate(tree), tree_(tree) {}

QSize TTeShellTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  s.setHeight(std::max(s.height(), 18));
  return s;
}

void TTeShellTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  const uint8_t state = TreeItemState({tree_->isEnabled(), selected, tree_->hasFocus(),
                                       index == tree_->HotIndex()});
  const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
  const QString text = index.data(Qt::DisplayRole).toString();
  const QRect r = option.rect;
  const QRect iconRect(r.left() + 1, r.top() + (r.height() - 16) / 2, 16, 16);
  TCanvas canvas(painter);
  TFont font;
  static_cast<QFont&>(font) = tree_->font();
  // The item's own rectangle: the icon stays outside the highlight, the text gets it.
  const int textLeft = iconRect.right() + 4;
  const int textWidth = QFontMetrics(font).horizontalAdvance(text) + 4;
  const TRect item{textLeft - 2, r.top(), std::min(r.right() + 1, textLeft - 2 + textWidth), r.bottom() + 1};
  const TRect textRect{textLeft, r.top(), item.Right, r.bottom() + 1};
  const uint32_t flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
  if (tree_->Themed()) {
    TteTheme* theme = tree_->Theme();
    const TteListItemInfo info{item, state};
    if (state != klisNormal) theme->PaintTreeItem(0, canvas, info, kObject);
    canvas.Font = theme->Fonts().GetObjectFont(ListItemTextFont(state), kObject);
    canvas.Font.setFamily(font.family());
    canvas.Font.setPointSizeF(font.pointSizeF());
    canvas.Brush.Style = TBrushStyle::bsClear;
    theme->PaintTreeItemText(0, canvas, info, TextInfo(textRect, text, flags), kObject);
  } else {
    canvas.Font = font;
    canvas.Font.Color = tree_->FontColor();
    if (!tree_->isEnabled()) {
      canvas.Font.Color = GetSysColor(COLOR_GRAYTEXT);
    } else if (selected) {
      const bool focused = tree_->hasFocus();
      FillRectColor(canvas, item, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      canvas.Font.Color = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
    canvas.Brush.Style = TBrushStyle::bsClear;
    TRect t = textRect;
    canvas.DrawText(text, t, flags);
  }
  if (!icon.isNull())
    icon.paint(painter, iconRect, Qt::AlignCenter, tree_->isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

// ---- tree

TTeShellTree::TTeShellTree(QWidget* parent) : TTeSkinnedItemView<QTreeView>(TTeItemFamily::Tree, parent) {
  model_ = new QFileSystemModel(this);
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setReadOnly(true);
  model_->setRootPath(QDir::rootPath());
  model_->setIconProvider(&icons_);
  setModel(model_);
  connect(model_, &QFileSystemModel::directoryLoaded, this, &TTeShellTree::FolderLoaded);
  for (int c = 1; c < model_->columnCount(); ++c) hideColumn(c);
  setHeaderHidden(true);
  setItemDelegate(new TTeShellTreeDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  setIndentation(19);
  setAnimated(false);
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  resize(237, 183);
}

TTeShellTree::~TTeShellTree() {
  OnChange = nullptr;
  // The model's reader thread asks the icon provider, a member: the model goes first.
  setModel(nullptr);
  delete model_;
  model_ = nullptr;
}

QString TTeShellTree::PathOf(const QModelIndex& index) const {
  return index.isValid() ? QDir::toNativeSeparators(model_->filePath(index)) : QString();
}

QModelIndex TTeShellTree::IndexOf(const QString& path) const {
  if (path.isEmpty()) return {};
  return model_->index(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}

bool TTeShellTree::SelectPath(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isDir()) return false;
  const QModelIndex index = IndexOf(info.absoluteFilePath());
  if (!index.isValid()) return false;
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) expand(p);
  setCurrentIndex(index);
  ShowFolder(index);
  // The model reads folders in the background: once the parents are read the
  // rows above the folder are known, and it is scrolled into view again.
  pending_ = index;
  return true;
}

void TTeShellTree::ShowFolder(const QModelIndex& index) {
  scrollTo(index, QAbstractItemView::PositionAtCenter);
  // Sideways Qt would show the item's whole cell, as wide as the widest folder: the
  // folder's icon goes to the left edge instead, with one level of its parents, and
  // a row that fits as it is stays unscrolled.
  QScrollBar* h = horizontalScrollBar();
  const int left = visualRect(index).left() + h->value();
  const int text = QFontMetrics(font()).horizontalAdvance(index.data().toString()) + 24;
  h->setValue(left + text <= viewport()->width() ? 0 : std::max(0, left - indentation()));
}

void TTeShellTree::FolderLoaded(const QString&) { ScrollToPending(); }

void TTeShellTree::ScrollToPending() {
  if (!pending_.isValid() || scrollQueued_) return;
  if (currentIndex() != pending_) {
    pending_ = QPersistentModelIndex();
    return;
  }
  // After the view has laid out the rows that just arrived.
  scrollQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    scrollQueued_ = false;
    if (pending_.isValid() && currentIndex() == pending_) ShowFolder(pending_);
  });
}

void TTeShellTree::rowsInserted(const QModelIndex& parent, int start, int end) {
  QTreeView::rowsInserted(parent, start, end);
  ScrollToPending();
}

QString TTeShellTree::SelectedPath() const {
  const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
  return rows.isEmpty() ? QString() : PathOf(rows.front());
}

void TTeShellTree::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  // Only the user's choices count: the view also makes an item current by itself
  // when it first takes the focus.
  if (current.isValid() && userMove_ && OnChange) OnChange(*this, PathOf(current));
}

void TTeShellTree::mousePressEvent(QMouseEvent* e) {
  const QScopedValueRollback<bool> user(userMove_, true);
  pending_ = QPersistentModelIndex();
  // A right click selects its folder too.
  if (e->button() == Qt::RightButton) {
    const QModelIndex index = indexAt(e->position().toPoint());
    if (index.isValid()) setCurrentIndex(index);
    e->accept();
    return;
  }
  QTreeView::mousePressEvent(e);
}

void TTeShellTree::keyPressEvent(QKeyEvent* e) {
  const QScopedValueRollback<bool> user(userMove_, true);
  pending_ = QPersistentModelIndex();
  QTreeView::keyPressEvent(e);
}

void TTeShellTree::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
  TCanvas canvas(painter);
  const TRect cell{rect.right() + 1 - indentation(), rect.top(), rect.right() + 1, rect.bottom() + 1};
  // The selection is the item's own (text), not the row's: the branch area keeps
  // the tree's colour whatever the style drew there.
  FillRectColor(canvas, TRect::FromQRect(rect), ColorToRGB(Color()));
  if (!model_->hasChildren(index)) return;
  const TColor ink = Themed() ? Theme()->Fonts().GetObjectFont(kfListItemTextNormal, kObject).Color : FontColor();
  DrawExpandBox(canvas, cell, isExpanded(index), GetSysColor(COLOR_BTNSHADOW), ink, ColorToRGB(Color()));
}

bool TTeShellTree::event(QEvent* e) {
  const bool result = TTeSkinnedItemView<QTreeView>::event(e);
  // A folder chosen before the tree showed is scrolled to once the view has its size.
  if (e->type() == QEvent::Show || e->type() == QEvent::Resize) ScrollToPending();
  return result;
}

void TTeShellTree::UserScrolled() {
  // Once the user scrolls, the chosen folder no longer pulls the view back.
  pending_ = QPersistentModelIndex();
}
