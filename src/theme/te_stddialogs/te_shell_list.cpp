// The skinned file list: Qt's file-system model in a list view, painted by the theme.
#include "te_shell_list.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>

#include "te_theme.h"
#include "theme_types.h"

namespace {

const QString kObject = QStringLiteral("default");

QColor ToQColor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

int ItemTextFont(uint8_t state) {
  switch (state) {
    case klisHot: return kfListItemTextHot;
    case klisSelected: return kfListItemTextSelected;
    case klisSelectedFocused: return kfListItemTextFocused;
    case klisDisabled: return kfListItemTextDisabled;
    default: return kfListItemTextNormal;
  }
}

class TListBarMetricStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_ScrollBarExtent) return GetSystemMetrics(SM_CXVSCROLL);
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// Detail columns right of the name: size and date.
constexpr int kSizeWidth = 80;
constexpr int kDateWidth = 130;

bool BigIcons(TTeShellViewStyle s) { return s == TTeShellViewStyle::Icons || s == TTeShellViewStyle::Titles; }

}  // namespace

// ---- delegate

TTeShellListDelegate::TTeShellListDelegate(TTeShellList* list) : QStyledItemDelegate(list), list_(list) {}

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
  if (style == TTeShellViewStyle::Icons) {
    iconRect = QRect(r.left() + (r.width() - iconSize) / 2, r.top() + 2, iconSize, iconSize);
    item = {r.left() + 1, r.top() + 36, r.right(), r.bottom()};
    textRect = Inset(item, 2, 0);
    flags = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
  } else {
    iconRect = QRect(r.left() + 2, r.top() + (r.height() - iconSize) / 2, iconSize, iconSize);
    const int left = iconRect.right() + 4;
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
    if (state != klisNormal) theme->PaintListItem(0, canvas, {item, state}, kObject);
    canvas.Font = theme->Fonts().GetObjectFont(ItemTextFont(state), kObject);
    canvas.Font.setFamily(font.family());
    canvas.Font.setPointSizeF(font.pointSizeF());
  } else {
    canvas.Font = font;
    canvas.Font.Color = list_->FontColor();
    if (!list_->isEnabled()) {
      canvas.Font.Color = GetSysColor(COLOR_GRAYTEXT);
    } else if (selected) {
      const bool focused = list_->hasFocus();
      FillRectColor(canvas, item, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
      canvas.Font.Color = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    }
  }
  canvas.Brush.Style = TBrushStyle::bsClear;
  if (theme)
    theme->PaintListItemText(0, canvas, {item, state}, TextInfo(textRect, text, flags), kObject);
  else
    canvas.DrawText(text, textRect, flags);
  if (style == TTeShellViewStyle::Detail) {
    // Size and date in the list's normal text.
    canvas.Font.Color = theme ? theme->Fonts().GetObjectFont(kfListItemTextNormal, kObject).Color : list_->FontColor();
    const QFileInfo info = list_->Model()->fileInfo(index);
    const QString size = info.isDir() ? QString() : QLocale().formattedDataSize(info.size());
    const QString date = QLocale().toString(info.lastModified(), QLocale::ShortFormat);
    TRect s{r.right() + 1 - kSizeWidth - kDateWidth, r.top(), r.right() + 1 - kDateWidth - 8, r.bottom() + 1};
    TRect d{r.right() + 1 - kDateWidth, r.top(), r.right() + 1, r.bottom() + 1};
    canvas.DrawText(size, s, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    canvas.DrawText(date, d, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (!icon.isNull())
    icon.paint(painter, iconRect, Qt::AlignCenter, list_->isEnabled() ? QIcon::Normal : QIcon::Disabled);
}

// ---- list

TTeShellList::TTeShellList(QWidget* parent) : QListView(parent), TTeControlBase(this) {
  model_ = new QFileSystemModel(this);
  model_->setIconProvider(&icons_);
  model_->setReadOnly(true);
  model_->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::AllDirs);
  model_->setNameFilterDisables(false);
  model_->sort(0, Qt::AscendingOrder);
  setModel(model_);
  setItemDelegate(new TTeShellListDelegate(this));
  setMouseTracking(true);
  setUniformItemSizes(false);
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  setEditTriggers(NoEditTriggers);
  auto* metrics = new TListBarMetricStyle();
  metrics->setParent(this);
  verticalScrollBar()->setStyle(metrics);
  horizontalScrollBar()->setStyle(metrics);
  SetColor(SysColor(COLOR_WINDOW));
  SetFontColor(SysColor(COLOR_WINDOWTEXT));
  ApplyColors();
  SetViewStyle(TTeShellViewStyle::List);
  connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
    if (OnActivate) OnActivate(*this, index);
  });
  resize(300, 160);
}

TTeShellList::~TTeShellList() {
  // Taking the model away changes the selection: nobody is told any more.
  OnSelectionChange = nullptr;
  OnActivate = nullptr;
  if (sub_) sub_->Detach();
  setModel(nullptr);
  delete model_;
  model_ = nullptr;
}

TTeSubScrollBar* TTeShellList::SubScrollBar() {
  if (!sub_) {
    sub_ = new TTeSubScrollBar(this);
    sub_->SetThemeLink(ThemeLink());
  }
  return sub_;
}

bool TTeShellList::Themed() const { return ThemeHasList(0, kObject, ThemeLink()) && Theme(); }

bool TTeShellList::SetFolder(const QString& folder) {
  const QFileInfo info(folder);
  if (folder.isEmpty() || !info.isDir()) return false;
  folder_ = QDir::cleanPath(info.absoluteFilePath());
  setRootIndex(model_->setRootPath(folder_));
  clearSelection();
  return true;
}

void TTeShellList::SetPatterns(const QStringList& patterns) {
  patterns_ = patterns;
  QStringList filters;
  for (const QString& p : patterns)
    if (p != QLatin1String("*.*") && p != QLatin1String("*")) filters << p;
  // "*.*" means every file, with or without a dot.
  const bool all = filters.size() != patterns.size();
  model_->setNameFilters(all ? QStringList() : filters);
}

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
  doItemsLayout();
  viewport()->update();
}

void TTeShellList::SetMultiSelect(bool on) { setSelectionMode(on ? ExtendedSelection : SingleSelection); }

QString TTeShellList::PathOf(const QModelIndex& index) const {
  return index.isValid() ? model_->filePath(index) : QString();
}

bool TTeShellList::IsFolder(const QModelIndex& index) const { return index.isValid() && model_->isDir(index); }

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
  const QModelIndex index = model_->index(QDir(folder_).filePath(name));
  if (!index.isValid()) return false;
  setCurrentIndex(index);
  scrollTo(index);
  return true;
}

void TTeShellList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QListView::selectionChanged(selected, deselected);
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

void TTeShellList::SetHot(const QModelIndex& index) {
  if (hot_ == index) return;
  const QModelIndex old = hot_;
  hot_ = index;
  if (old.isValid()) viewport()->update(visualRect(old));
  if (index.isValid()) viewport()->update(visualRect(index));
}

void TTeShellList::ApplyColors() {
  QPalette pal = palette();
  pal.setColor(QPalette::Base, ToQColor(Color()));
  pal.setColor(QPalette::Window, ToQColor(Color()));
  pal.setColor(QPalette::Text, ToQColor(FontColor()));
  setPalette(pal);
  viewport()->update();
  update();
}

void TTeShellList::ThemeChanged(int code, intptr_t) {
  switch (code) {
    case ktcReplaced:
    case ktcBecameCurrent:
      if (Themed()) {
        SetColor(Theme()->Colors().GetColor(kcList));
        SetFontColor(Theme()->Fonts().GetObjectFont(kfListItemTextNormal, kObject).Color);
      } else {
        SetColor(SysColor(COLOR_WINDOW));
        SetFontColor(SysColor(COLOR_WINDOWTEXT));
      }
      ApplyColors();
      break;
    case ktcRemoved:
      SetColor(SysColor(COLOR_WINDOW));
      SetFontColor(SysColor(COLOR_WINDOWTEXT));
      ApplyColors();
      break;
    case ktcLookChanged:
      ApplyColors();
      break;
    default:
      break;
  }
}

void TTeShellList::ThemeLinkChanged() {
  if (sub_) sub_->SetThemeLink(ThemeLink());
  ThemeChanged(ktcBecameCurrent, 0);
}

TRect TTeShellList::GetFrameClientRect() const { return TRect::FromQRect(contentsRect()); }

void TTeShellList::PaintFrame(TCanvas& canvas) {
  const TRect whole{0, 0, width(), height()};
  if (Themed()) {
    Theme()->PaintList(0, canvas, whole, kObject);
    return;
  }
  DrawFrame3D(canvas, whole, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  DrawFrame3D(canvas, Inset(whole, 1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNFACE));
}

void TTeShellList::PaintBackground(TCanvas& canvas) {
  FillRectColor(canvas, GetFrameClientRect(), GetSysColor(COLOR_BTNFACE));
}

bool TTeShellList::event(QEvent* e) {
  if (e->type() == QEvent::Paint) {
    PaintWidget(static_cast<QPaintEvent*>(e));
    return true;
  }
  if (e->type() == QEvent::Show || e->type() == QEvent::Polish) SubScrollBar();
  return Dispatch(e, [this](QEvent* ev) { return QListView::event(ev); });
}

bool TTeShellList::viewportEvent(QEvent* e) {
  switch (e->type()) {
    case QEvent::MouseMove:
      SetHot(indexAt(static_cast<QMouseEvent*>(e)->position().toPoint()));
      break;
    case QEvent::Leave:
      SetHot({});
      break;
    default:
      break;
  }
  const bool result = QListView::viewportEvent(e);
  if (e->type() == QEvent::Wheel && sub_) sub_->Synchronize();
  return result;
}
