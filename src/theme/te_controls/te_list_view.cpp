// The skinned list view: frame, background, header and scroll bars by the theme.
#include "te_list_view.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "te_theme.h"
#include "theme_types.h"

namespace {

const QString kObject = QStringLiteral("default");

// Decides between the themed and the classic look for the frame and the colours: true only when
// the linked theme has a list for kObject.
bool ListThemed(const TTeControlBase& c) { return ThemeHasList(0, kObject, c.ThemeLink()); }

// ColorToRGB resolves the colour to plain RGB before it is split into channels, so a system colour
// comes out as its current value.
QColor ToQColor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// Right is tested before horizontal centre. Anything else falls to left, including the 0 used when
// there is no model, and vertical bits are ignored.
uint32_t AlignmentFlags(int qtAlignment) {
  if (qtAlignment & Qt::AlignRight) return DT_RIGHT;
  if (qtAlignment & Qt::AlignHCenter) return DT_CENTER;
  return DT_LEFT;
}

// The sort arrow, pointing up for ascending order, in the given colour over the key.
const TteBitmap& SortGlyph(bool ascending, TColor color) {
  // One bitmap serves every call. The reference stays valid, but the next call redraws it, so each
  // caller draws the glyph before asking for another.
  static TteBitmap glyph;
  glyph.SetSize(9, 5);
  // Filled with the colour key so that, with Transparent set, only the triangle shows.
  glyph.FillRect(glyph.BoundsRect(), kTeColorKey);
  const TteColor ink = ColorToTeColor(ColorToRGB(color));
  for (int row = 0; row < 5; ++row) {
    // Row r covers x from r to 8 - r: 9 pixels at row 0, 1 pixel at row 4. Ascending puts the
    // 1-pixel row at y 0, so the tip is at the top; descending puts it at y 4.
    const int y = ascending ? 4 - row : row;
    for (int x = row; x < 9 - row; ++x) glyph.SetPixel(x, y, ink);
  }
  glyph.Transparent = true;
  return glyph;
}

}  // namespace

// ---- header

TTeListHeader::TTeListHeader(TTeListView* list) : QHeaderView(Qt::Horizontal, list), list_(list) {
  // Tracking on both the header and its viewport lets moves arrive with no button held, which the
  // hot tracking in mouseMoveEvent needs.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  setSectionsClickable(true);
  // Any section resize during a press raises the flag. mouseReleaseEvent reads it to tell a column
  // resize from a click.
  connect(this, &QHeaderView::sectionResized, this, [this] { resizedInDrag_ = true; });
}

// Walks the visual order, skipping hidden sections, to find the first and last visible logical
// index. When only one section is visible, first wins. Last is reported only while the list's
// vertical bar is visible; otherwise the last section counts as middle.
uint8_t TTeListHeader::SectionPosition(int logical) const {
  int first = -1, last = -1;
  for (int v = 0; v < count(); ++v) {
    const int l = logicalIndex(v);
    if (isSectionHidden(l)) continue;
    if (first < 0) first = l;
    last = l;
  }
  if (logical == first) return khpFirst;
  const QScrollBar* vbar = list_->verticalScrollBar();
  if (logical == last && vbar && vbar->isVisibleTo(list_)) return khpLast;
  return khpMiddle;
}

// Disabled outranks pressed, which outranks hot.
uint8_t TTeListHeader::SectionState(int logical) const {
  if (!isEnabled()) return khsDisabled;
  if (logical == pressed_) return khsPressed;
  if (logical == hot_) return khsHot;
  return khsNormal;
}

// True within the style's grip margin of either edge of the section under the point. A point past
// all sections has no logical index and gives false.
bool TTeListHeader::OnDivider(const QPoint& p) const {
  const int logical = logicalIndexAt(p.x());
  if (logical < 0) return false;
  const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  const int start = sectionViewportPosition(logical);
  const int end = start + sectionSize(logical);
  // The left edge of the first visual section is no divider.
  return (p.x() < start + grip && visualIndex(logical) > 0) || p.x() > end - grip;
}

// Repaints only on a real change.
void TTeListHeader::SetHot(int logical) {
  if (hot_ == logical) return;
  hot_ = logical;
  viewport()->update();
}

void TTeListHeader::mousePressEvent(QMouseEvent* event) {
  // Cleared at every press, so only resizes from this press count.
  resizedInDrag_ = false;
  if (event->button() == Qt::LeftButton) {
    const QPoint p = event->position().toPoint();
    // A press on a divider records no pressed section. The section stays unpressed while resizing,
    // and the -1 later lets the release count as a resize.
    pressed_ = OnDivider(p) ? -1 : logicalIndexAt(p.x());
    viewport()->update();
  }
  QHeaderView::mousePressEvent(event);
}

void TTeListHeader::mouseMoveEvent(QMouseEvent* event) {
  QHeaderView::mouseMoveEvent(event);
  const QPoint p = event->position().toPoint();
  // The hot section follows the pointer only with no button held and off the dividers. Otherwise
  // hot_ is passed back, which SetHot ignores.
  SetHot(event->buttons() == Qt::NoButton && !OnDivider(p) ? logicalIndexAt(p.x()) : hot_);
}

void TTeListHeader::mouseReleaseEvent(QMouseEvent* event) {
  QHeaderView::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  // A resize is reported only when sections changed size and the press began on a divider, where
  // pressed_ stayed -1.
  const bool resized = resizedInDrag_ && pressed_ < 0;
  pressed_ = -1;
  resizedInDrag_ = false;
  viewport()->update();
  // Runs after every left release, so a column the user widened or narrowed hands the rest of the
  // width straight back to the last column.
  if (list_->AutoSizeColumn()) list_->AutoSizeLastColumn();
  if (resized && list_->OnColumnResized) list_->OnColumnResized(*list_);
}

void TTeListHeader::leaveEvent(QEvent* event) {
  QHeaderView::leaveEvent(event);
  // Leaving the header clears the hot section.
  SetHot(-1);
}

// Paints into an off-screen bitmap the size of the viewport, then copies only the dirty rectangle,
// clipped to the viewport. An empty viewport paints nothing.
void TTeListHeader::paintEvent(QPaintEvent* event) {
  QWidget* target = viewport();
  const int w = target->width(), h = target->height();
  if (w <= 0 || h <= 0) return;
  TteBitmap buffer;
  buffer.SetSize(w, h);
  TCanvas& canvas = buffer.Canvas();
  // Origin and clip reset so section positions are used as plain bitmap coordinates.
  canvas.SetOrigin({0, 0});
  canvas.ResetClip();
  // The list colour shows in any gap the sections leave.
  FillRectColor(canvas, {0, 0, w, h}, ColorToRGB(list_->Color()));
  PaintSections(canvas);
  QPainter painter(target);
  DrawOpaque(painter, buffer, event->rect() & QRect(0, 0, w, h));
}

void TTeListHeader::PaintSections(TCanvas& canvas) {
  const int h = viewport()->height();
  TteTheme* theme = list_->Theme();
  const bool themed = ThemeHasHeader(0, kObject, list_->ThemeLink());
  // The right edge of the visible sections, used after the loop to fill the rest of the header.
  int right = 0;
  for (int v = 0; v < count(); ++v) {
    const int logical = logicalIndex(v);
    if (isSectionHidden(logical)) continue;
    const int x = sectionViewportPosition(logical);
    const TRect r{x, 0, x + sectionSize(logical), h};
    right = std::max(right, r.Right);
    const uint8_t state = SectionState(logical);
    const QAbstractItemModel* m = model();
    // Without a model, the text is empty and the alignment 0, which means left.
    const QString text = m ? m->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    const int qtAlign = m ? m->headerData(logical, Qt::Horizontal, Qt::TextAlignmentRole).toInt() : 0;
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logical;
    TRect textRect = Inset(Inset(r, 1), 2, 0);
    // One line, centred vertically, ampersands shown as written, and an ellipsis when the text
    // does not fit.
    const uint32_t flags = AlignmentFlags(qtAlign) | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    // The column's image (its header icon, 16 pixels) at the left, the text after it.
    TteBitmap image;
    if (m) {
      const QIcon icon = m->headerData(logical, Qt::Horizontal, Qt::DecorationRole).value<QIcon>();
      if (!icon.isNull()) {
        // The icon becomes a 16 x 16 bitmap drawn with alpha blending instead of the colour key.
        image.Assign(icon.pixmap(16, 16).toImage());
        image.Transparent = false;
        image.AlphaBlend = true;
      }
    }
    // The image is centred in a box as wide as itself at the text's left edge and as high as the
    // section. With no icon the rectangle stays empty.
    const TRect imageRect = image.Empty() ? TRect{}
                                          : CenteredBox({textRect.Left, r.Top, textRect.Left + image.Width(), r.Bottom},
                                                        image.Width(), image.Height());
    // The text starts past the image plus a 2 pixel gap.
    if (!image.Empty()) textRect.Left += image.Width() + 2;
    if (themed) {
      // The same info describes this section to every theme call below.
      const TteHeaderSectionInfo info = HeaderSectionInfo(r, SectionPosition(logical), state);
      theme->PaintHeaderSection(0, canvas, info, kObject);
      if (!image.Empty()) theme->PaintHeaderSectionGlyph(0, canvas, info, GlyphInfo(imageRect, &image, state), kObject);
      const int font = state == khsPressed ? kfHeaderSectionTextPressed
                       : state == khsHot   ? kfHeaderSectionTextHot
                       : state == khsDisabled ? kfHeaderSectionTextDisabled
                                              : kfHeaderSectionTextNormal;
      canvas.Font = theme->Fonts().GetObjectFont(font, kObject);
      if (sorted) {
        // The arrow takes the colour of the font chosen for the section's state.
        const TteBitmap& glyph = SortGlyph(sortIndicatorOrder() == Qt::AscendingOrder, canvas.Font.Color);
        // The arrow sits centred in a 12 pixel box at the text's right end, and the text gives up
        // 14 pixels so its ellipsis stops short of it. For example, a text right edge of 97 gives
        // the box 85 to 97 and a new right edge of 83.
        const TRect g = CenteredBox({textRect.Right - 12, r.Top, textRect.Right, r.Bottom}, 9, 5);
        theme->PaintHeaderSectionGlyph(0, canvas, info, GlyphInfo(g, &glyph, state), kObject);
        textRect.Right -= 14;
      }
      theme->PaintHeaderSectionText(0, canvas, info, TextInfo(textRect, text, flags), kObject);
      // The themed section is complete; the classic push-button drawing follows.
      continue;
    }
    const bool pressed = state == khsPressed;
    canvas.DrawFrameControl(r, DFC_BUTTON, DFCS_BUTTONPUSH | (pressed ? DFCS_PUSHED | DFCS_FLAT : 0));
    // Only the text moves a pixel right and down when pushed; the image keeps imageRect.
    if (pressed) textRect = textRect.Offset(1, 1);
    if (!image.Empty()) image.Draw(canvas, imageRect.Left, imageRect.Top);
    canvas.Font = TFont{font()};
    canvas.Font.Color = GetSysColor(COLOR_BTNTEXT);
    if (sorted) {
      // In the classic look the arrow is button shadow and is centred on the text rectangle's
      // height, shifted with it when pressed.
      const TteBitmap& glyph = SortGlyph(sortIndicatorOrder() == Qt::AscendingOrder, GetSysColor(COLOR_BTNSHADOW));
      const TRect g = CenteredBox({textRect.Right - 12, textRect.Top, textRect.Right, textRect.Bottom}, 9, 5);
      glyph.Draw(canvas, g.Left, g.Top);
      textRect.Right -= 14;
    }
    // A clear brush leaves the button face under the text.
    canvas.Brush.Style = TBrushStyle::bsClear;
    DrawClassicText(canvas, text, textRect, flags, isEnabled());
  }
  // The rest of the header, right of the last section.
  const int w = viewport()->width();
  // The space right of the last section is drawn as one more empty last-position section. This is
  // skipped under auto-size, where the last column is meant to reach the edge.
  if (right < w && !list_->AutoSizeColumn()) {
    const TRect rest{right, 0, w, h};
    if (themed) theme->PaintHeaderSection(0, canvas, HeaderSectionInfo(rest, khpLast, khsNormal), kObject);
    else canvas.DrawFrameControl(rest, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
}

// ---- list view

TTeListView::TTeListView(QWidget* parent) : QTreeWidget(parent), TTeControlBase(this) {
  header_ = new TTeListHeader(this);
  setHeader(header_);
  // Qt's stretching stays off; AutoSizeLastColumn does that work when it is asked for.
  header_->setStretchLastSection(false);
  header_->setDefaultSectionSize(50);
  // A flat report list: no root decoration or expanding, equal row heights, and the focus drawn
  // across all columns.
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  // A sunken 2 pixel panel, so contentsRect matches the two rings PaintFrame draws.
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(2);
  UseDesktopScrollBarExtent(*this);
  // System window colours until ThemeChanged finds a theme list.
  SetColor(SysColor(COLOR_WINDOW));
  SetFontColor(SysColor(COLOR_WINDOWTEXT));
  ApplyColors();
  resize(250, 150);
}

TTeListView::~TTeListView() {
  // The in-place pair, if made, is detached from the list.
  if (sub_) sub_->Detach();
}

TTeSubScrollBar* TTeListView::SubScrollBar() {
  if (!sub_) {
    // Created lazily. The factory goes through the virtual CreateInplaceScrollBar so a subclass
    // picks the bar type, the pair shares the list's theme link, and its scrolling reaches
    // OnScroll.
    sub_ = new TTeSubScrollBar(this, [this](Qt::Orientation o, QWidget* parent) {
      return CreateInplaceScrollBar(o, parent);
    });
    sub_->SetThemeLink(ThemeLink());
    sub_->OnScrolled = [this](Qt::Orientation) { Scrolled(); };
  }
  return sub_;
}

TTeScrollBar* TTeListView::CreateInplaceScrollBar(Qt::Orientation orientation, QWidget* parent) {
  return new TTeScrollBar(orientation, parent);
}

void TTeListView::Scrolled() {
  if (OnScroll) OnScroll(*this);
}

void TTeListView::SetAutoSizeColumn(bool on) {
  // Setting the same value again does nothing.
  if (autoSizeColumn_ == on) return;
  autoSizeColumn_ = on;
  // The last column takes what is left, down to nothing: Qt's smallest section (from
  // the style) would keep it wider than the client.
  header_->setMinimumSectionSize(on ? 0 : -1);
  // Turning it on fits the last column at once; turning it off leaves that column's width as it
  // is.
  if (on) AutoSizeLastColumn();
  // The header repaints because painting of the space right of the sections depends on this flag.
  header_->viewport()->update();
}

void TTeListView::AutoSizeLastColumn() {
  int last = -1;
  // Searches from the visual end for the last section that is not hidden.
  for (int v = header_->count() - 1; v >= 0 && last < 0; --v)
    if (!header_->isSectionHidden(header_->logicalIndex(v))) last = header_->logicalIndex(v);
  // With no visible section there is nothing to fit.
  if (last < 0) return;
  // A client narrower than the columns before the last one would make its width
  // negative: it stays at 0.
  const int width = std::max(0, viewport()->width() - header_->sectionPosition(last));
  // For example, a 300 pixel viewport with the last column starting at 220 gives 80; starting at
  // 350 gives 0. The section is resized only when its width differs.
  if (header_->sectionSize(last) != width) header_->resizeSection(last, width);
}

void TTeListView::SetDisableEraseBkgnd(bool disable) {
  if (disableErase_ == disable) return;
  disableErase_ = disable;
  // With erasing disabled, Qt no longer fills the viewport, and viewportEvent hands the background
  // to OnEraseBkgnd.
  viewport()->setAutoFillBackground(!disable);
  viewport()->update();
}

// Color fills Base and Window and FontColor sets Text and WindowText. The active selection uses
// the system highlight colours.
void TTeListView::ApplyColors() {
  QPalette pal = palette();
  pal.setColor(QPalette::Base, ToQColor(Color()));
  pal.setColor(QPalette::Window, ToQColor(Color()));
  pal.setColor(QPalette::Text, ToQColor(FontColor()));
  pal.setColor(QPalette::WindowText, ToQColor(FontColor()));
  pal.setColor(QPalette::Highlight, ToQColor(SysColor(COLOR_HIGHLIGHT)));
  pal.setColor(QPalette::HighlightedText, ToQColor(SysColor(COLOR_HIGHLIGHTTEXT)));
  // The selection stays visible without the focus, in the button face.
  pal.setColor(QPalette::Inactive, QPalette::Highlight, ToQColor(SysColor(COLOR_BTNFACE)));
  // Inactive selected text uses button text, matching the button face behind it.
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, ToQColor(SysColor(COLOR_BTNTEXT)));
  // Items, header and frame are repainted since each uses these colours.
  setPalette(pal);
  viewport()->update();
  header_->viewport()->update();
  update();
}

// On replacement or a new current theme, the list colour and item font colour come from the theme
// only when it has a list; otherwise the current colours are reapplied. Removal returns to the
// system colours, a look change reapplies, and other codes are ignored.
void TTeListView::ThemeChanged(int code, intptr_t) {
  TteTheme* theme = Theme();
  switch (code) {
    case ktcReplaced:
    case ktcBecameCurrent:
      if (theme && ListThemed(*this)) {
        SetColor(theme->Colors().GetColor(kcList));
        SetFontColor(theme->Fonts().GetObjectFont(kfListItemTextNormal, kObject).Color);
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

void TTeListView::ThemeLinkChanged() {
  // The bar pair follows the new link, then the colours are taken again as if the theme had just
  // become current.
  if (sub_) sub_->SetThemeLink(ThemeLink());
  ThemeChanged(ktcBecameCurrent, 0);
}

// The area inside the frame that lineWidth reserves.
TRect TTeListView::GetFrameClientRect() const { return TRect::FromQRect(contentsRect()); }

void TTeListView::PaintFrame(TCanvas& canvas) {
  const TRect whole{0, 0, width(), height()};
  if (ListThemed(*this)) {
    // A themed list paints its whole frame itself.
    Theme()->PaintList(0, canvas, whole, kObject);
    return;
  }
  DrawFrame3D(canvas, whole, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  DrawFrame3D(canvas, Inset(whole, 1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNFACE));
  const TRect inner = Inset(whole, 2);
  // The 2 pixel inset is filled with the list colour only when it differs from the client area the
  // frame leaves.
  if (!(inner == GetFrameClientRect())) FillRectColor(canvas, inner, ColorToRGB(Color()));
}

void TTeListView::PaintBackground(TCanvas& canvas) {
  // What shows of the client beside the viewport and the bars: the corner between
  // two bars, in the button face.
  FillRectColor(canvas, GetFrameClientRect(), GetSysColor(COLOR_BTNFACE));
}

bool TTeListView::event(QEvent* e) {
  if (e->type() == QEvent::Paint) {
    // Paint events go to TTeControlBase's painting instead of QTreeWidget's.
    PaintWidget(static_cast<QPaintEvent*>(e));
    return true;
  }
  // The bar pair exists before the list is shown or polished.
  if (e->type() == QEvent::Show || e->type() == QEvent::Polish) SubScrollBar();
  return Dispatch(e, [this](QEvent* ev) { return QTreeWidget::event(ev); });
}

bool TTeListView::viewportEvent(QEvent* e) {
  return GuardEvent([&]() -> bool {
    // With erasing disabled and a handler set, the handler paints the viewport first and Qt then
    // draws the items over it.
    if (e->type() == QEvent::Paint && disableErase_ && OnEraseBkgnd) {
      QPainter painter(viewport());
      TCanvas canvas(&painter);
      OnEraseBkgnd(*this, canvas);
    }
    const bool result = QTreeWidget::viewportEvent(e);
    // The viewport narrows when the vertical bar appears: the last column follows.
    if (e->type() == QEvent::Resize && autoSizeColumn_) AutoSizeLastColumn();
    if (e->type() == QEvent::Wheel) {
      // After a wheel scroll, the pair is brought in line with Qt's bars before OnScroll fires.
      if (sub_) sub_->Synchronize();
      Scrolled();
    }
    return result;
  });
}

void TTeListView::rowsInserted(const QModelIndex& parent, int start, int end) {
  QTreeWidget::rowsInserted(parent, start, end);
  // New rows can change the scroll range, so the pair re-reads it.
  if (sub_) sub_->Synchronize();
}

void TTeListView::resizeEvent(QResizeEvent* e) {
  QTreeWidget::resizeEvent(e);
  // A resize of the whole list fits the last column again.
  if (autoSizeColumn_) AutoSizeLastColumn();
}
