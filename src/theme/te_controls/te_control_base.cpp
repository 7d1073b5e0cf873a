// The shared skin of every control: buffering modes, frame, hot and focus tracking,
// scroll bars, parent backgrounds and the theme contract.
#include "te_control_base.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "app_error.h"
#include "te_accessibility.h"
#include "te_popup_menu.h"
#include "te_scroll_bar.h"

// ---- pure geometry

std::optional<TRect> ObjectBoundsRect(const TRect& current, const TRect& bounds) {
  // Empty theme bounds give no rectangle. A negative Left or Top keeps the current one, and a
  // Right or Bottom that ends up before its start falls back to the current edge. For example,
  // with current {10,10,110,40} and bounds {-1,-1,5,5}, the width and height are 6, so r is
  // {10,10,5,5}, which becomes {10,10,110,40}.
  if (bounds.Width() <= 0 || bounds.Height() <= 0) return std::nullopt;
  TRect r{bounds.Left < 0 ? current.Left : bounds.Left, bounds.Top < 0 ? current.Top : bounds.Top,
          bounds.Right, bounds.Bottom};
  if (r.Right < r.Left) r.Right = current.Right;
  if (r.Bottom < r.Top) r.Bottom = current.Bottom;
  return r;
}

TRect FrameClientRect(const TTeFrameGeometry& frame, int width, int height) {
  TRect r = Inset(TRect{0, 0, width, height}, frame.BorderWidth);
  // Each bevel that is not kbvNone counts once, so bevels is 0, 1 or 2. With BevelWidth 2 and both
  // cuts set, each side named in BevelSides loses 4 pixels more.
  const int bevels = (frame.BevelInner != kbvNone) + (frame.BevelOuter != kbvNone);
  const int by = frame.BevelWidth * bevels;
  if (frame.BevelSides & kbsLeft) r.Left += by;
  if (frame.BevelSides & kbsTop) r.Top += by;
  if (frame.BevelSides & kbsRight) r.Right -= by;
  if (frame.BevelSides & kbsBottom) r.Bottom -= by;
  return NoNegativeSize(r);
}

namespace {

// First colours the left and top lines of a ring, Second the right and bottom.
struct CutColors {
  TColor First;
  TColor Second;
};

// Left/top and right/bottom colours of a cut, for the outer and the inner bevel.
CutColors BevelColors(TTeBevelCut cut, bool outer) {
  // For kbvNone both colours are clNone, but PaintBevel returns before asking for them.
  const auto sys = [](int index) { return GetSysColor(index); };
  switch (cut) {
    case kbvLowered:
      return outer ? CutColors{sys(COLOR_BTNSHADOW), sys(COLOR_BTNHIGHLIGHT)}
                   : CutColors{sys(COLOR_3DDKSHADOW), sys(COLOR_BTNFACE)};
    case kbvRaised:
      return outer ? CutColors{sys(COLOR_BTNHIGHLIGHT), sys(COLOR_3DDKSHADOW)}
                   : CutColors{sys(COLOR_BTNSHADOW), sys(COLOR_BTNSHADOW)};
    case kbvSpace:
      return {sys(COLOR_BTNFACE), sys(COLOR_BTNFACE)};
    case kbvBorder:
      return outer ? CutColors{sys(COLOR_3DDKSHADOW), sys(COLOR_3DDKSHADOW)}
                   : CutColors{sys(COLOR_WINDOW), sys(COLOR_WINDOW)};
    case kbvFlatBorder:
      return outer ? CutColors{sys(COLOR_BTNSHADOW), sys(COLOR_BTNSHADOW)}
                   : CutColors{sys(COLOR_BTNFACE), sys(COLOR_BTNFACE)};
    case kbvNone:
      break;
  }
  return {clNone, clNone};
}

// width nested one-pixel rings on the sides given; the right and bottom lines are
// drawn last, so the top-right and bottom-left corners take the second colour.
void PaintBevel(TCanvas& canvas, TRect& r, TTeBevelCut cut, bool outer, TTeBevelSides sides,
                int width) {
  // r shrinks in place by one pixel per ring on each painted side, so the inner bevel and the
  // border rings that follow start inside it. The loop stops early once r is empty.
  if (cut == kbvNone) return;
  const CutColors c = BevelColors(cut, outer);
  for (int i = 0; i < width && !r.IsEmpty(); ++i) {
    if (sides & kbsLeft) FillRectColor(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, c.First);
    if (sides & kbsTop) FillRectColor(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, c.First);
    if (sides & kbsRight) FillRectColor(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, c.Second);
    if (sides & kbsBottom) FillRectColor(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, c.Second);
    if (sides & kbsLeft) ++r.Left;
    if (sides & kbsTop) ++r.Top;
    if (sides & kbsRight) --r.Right;
    if (sides & kbsBottom) --r.Bottom;
  }
}

}  // namespace

// An exception escaping an event handler is passed to HandleCurrentException and the event counts
// as handled (true), so it is not offered to anything else.
bool GuardEvent(const std::function<bool()>& handle) {
  try {
    return handle();
  } catch (...) {
    HandleCurrentException();
    return true;
  }
}

void DrawClassicText(TCanvas& canvas, const QString& text, const TRect& r, uint32_t flags, bool enabled) {
  // Disabled text is drawn twice: a highlight copy moved one pixel right and down, then the text
  // itself in the shadow colour. The canvas font colour stays at the shadow colour afterwards.
  if (!enabled) {
    TRect lit = r.Offset(1, 1);
    canvas.Font.Color = GetSysColor(COLOR_BTNHIGHLIGHT);
    canvas.DrawText(text, lit, flags);
    canvas.Font.Color = GetSysColor(COLOR_BTNSHADOW);
  }
  TRect at = r;
  canvas.DrawText(text, at, flags);
}

void PaintBevelFrame(TCanvas& canvas, const TTeFrameGeometry& frame, const TRect& bounds,
                     TColor color) {
  TRect r = bounds;
  // The order is the outer bevel, then the inner bevel, then BorderWidth one-pixel rings in color,
  // each ring inside the last. Bevels are skipped when BevelWidth is 0 or less.
  if (frame.BevelWidth > 0) {
    PaintBevel(canvas, r, frame.BevelOuter, true, frame.BevelSides, frame.BevelWidth);
    PaintBevel(canvas, r, frame.BevelInner, false, frame.BevelSides, frame.BevelWidth);
  }
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Brush.Color = ColorToRGB(color);
  for (int i = 0; i < frame.BorderWidth && !r.IsEmpty(); ++i) {
    canvas.FrameRect(r);
    r = Inset(r, 1);
  }
}

// ---- the shared surface

TTeSharedPaintSurface& TTeSharedPaintSurface::Instance() {
  // One surface for the whole process, built on first use.
  static TTeSharedPaintSurface surface;
  return surface;
}

// The first call sizes the bitmap to the screen plus 500 pixels each way, or to the request if
// that is larger. Later calls only grow it and never shrink it. On a 1920x1080 screen,
// Acquire(100,30) gives 2420x1580, and a later Acquire(3000,50) gives 3000x1580.
TteBitmap& TTeSharedPaintSurface::Acquire(int width, int height) {
  if (bitmap_.Empty()) {
    QSize screen(0, 0);
    // With no primary screen the size counts from 0x0, which is at least 500x500.
    if (const QScreen* s = QGuiApplication::primaryScreen()) screen = s->size();
    bitmap_.SetSize(std::max(screen.width() + 500, width), std::max(screen.height() + 500, height));
  } else if (width > bitmap_.Width() || height > bitmap_.Height()) {
    // The original sized the surface once from the screen, so a control larger than
    // the screen (or on a larger second screen) painted outside it.
    bitmap_.SetSize(std::max(width, bitmap_.Width()), std::max(height, bitmap_.Height()));
  }
  return bitmap_;
}

// The last user frees the bitmap, so the next Acquire sizes it again from the screen. Each
// control's constructor adds itself as a user and its destructor removes it.
void TTeSharedPaintSurface::RemoveUser() {
  if (--users_ == 0) bitmap_.Clear();
}

// ---- parent backgrounds

namespace {

struct PainterEntry {
  const QMetaObject* Class;
  TTeBackgroundPainter Painter;
};

std::vector<PainterEntry>& Painters() {
  static std::vector<PainterEntry> painters;
  return painters;
}

// Counts the meta-object's ancestors, so a class derived directly from QObject has depth 1.
int ClassDepth(const QMetaObject* cls) {
  int depth = 0;
  for (const QMetaObject* m = cls->superClass(); m; m = m->superClass()) ++depth;
  return depth;
}

// Among the registered classes the parent inherits, the most derived one wins. With painters for
// QWidget (depth 1) and QFrame (depth 2), a QLabel parent gets the QFrame painter.
const TTeBackgroundPainter* FindPainter(const QWidget* parent) {
  const TTeBackgroundPainter* best = nullptr;
  int bestDepth = -1;
  for (const PainterEntry& e : Painters()) {
    if (!parent->metaObject()->inherits(e.Class)) continue;
    const int depth = ClassDepth(e.Class);
    if (depth > bestDepth) {  // strictly deeper: of two equal classes the first stays
      best = &e.Painter;
      bestDepth = depth;
    }
  }
  return best;
}

// Puts back origin, clip, pen, brush and font when a painting step ends, however.
class CanvasStateGuard {
 public:
  // The state is captured at construction and written back in the destructor, so it is restored on
  // early returns and exceptions too.
  explicit CanvasStateGuard(TCanvas& canvas)
      : canvas_(canvas), origin_(canvas.Origin()), clip_(canvas.SavedClip()), pen_(canvas.Pen),
        brush_(canvas.Brush), font_(canvas.Font) {}
  ~CanvasStateGuard() {
    canvas_.SetOrigin(origin_);
    canvas_.RestoreClip(clip_);
    canvas_.Pen = pen_;
    canvas_.Brush = brush_;
    canvas_.Font = font_;
  }

 private:
  TCanvas& canvas_;
  TPoint origin_;
  std::optional<QRegion> clip_;
  TPen pen_;
  TBrush brush_;
  TFont font_;
};

}  // namespace

void RegisterBackgroundPainter(const QMetaObject* cls, TTeBackgroundPainter painter) {
  // Entries only append, so the same class can be registered twice. Unregistering removes every
  // entry for that class.
  Painters().push_back({cls, std::move(painter)});
}

void UnregisterBackgroundPainter(const QMetaObject* cls) {
  auto& p = Painters();
  p.erase(std::remove_if(p.begin(), p.end(), [cls](const PainterEntry& e) { return e.Class == cls; }),
          p.end());
}

// The origin moves by the control's position, so the parent paints in its own coordinates and its
// pixels under the control land on the control's canvas. The guard undoes the move afterwards.
void DrawParentBackground(QWidget* control, TCanvas& target) {
  if (!control) return;
  QWidget* parent = control->parentWidget();
  const int w = control->width(), h = control->height();
  if (!parent || w <= 0 || h <= 0) return;
  CanvasStateGuard guard(target);
  const QPoint pos = control->pos();
  target.MoveOrigin(pos.x(), pos.y());
  const TRect bounds = Bounds(pos.x(), pos.y(), w, h);
  // A skinned parent paints its frame and background through PaintEraseBackground, not through Qt
  // rendering.
  if (auto* skinned = dynamic_cast<TTeControlBase*>(parent)) {
    skinned->PaintEraseBackground(target);
  } else if (const TTeBackgroundPainter* painter = FindPainter(parent)) {
    (*painter)(target, TTeBackgroundPaintInfo{bounds, bounds, control, parent});
  } else {
    // The parent alone (no children), as it paints under the control.
    QImage image(w, h, QImage::Format_RGB32);
    // Pixels the parent does not paint stay black.
    image.fill(Qt::black);
    // The control's geometry, in parent coordinates, is rendered at image (0,0). StretchCopy then
    // copies it at equal sizes, one to one, into bounds, which under the moved origin is the
    // control's own rectangle.
    parent->render(&image, QPoint(0, 0), QRegion(control->geometry()),
                   QWidget::DrawWindowBackground);
    target.StretchCopy(bounds, image, {0, 0, w, h});
  }
}

// ---- the control base

TTeControlBase::TTeControlBase(QWidget* self)
    : self_(self), color_(SysColor(COLOR_BTNFACE)), fontColor_(SysColor(COLOR_BTNTEXT)) {
  // Every pixel is ours: Qt need not erase what the pipeline paints over.
  self_->setAttribute(Qt::WA_OpaquePaintEvent);
  // Default size before any layout or theme bounds apply.
  self_->resize(100, 30);
  InstallControlAccessibility();
  TTeSharedPaintSurface::Instance().AddUser();
  // A theme already current answers with code 3 at once. The derived classes do not
  // exist yet, so that answer is posted rather than sent: it arrives once the control
  // is complete and reaches its own handler.
  registering_ = true;
  // registering_ makes ThemeMessage post rather than send its event while the client is being
  // added.
  ThemeManager().AddThemeClient(this);
  registering_ = false;
}

TTeControlBase::~TTeControlBase() {
  ThemeManager().RemoveThemeClient(this);
  TTeSharedPaintSurface::Instance().RemoveUser();
}

// SetPerformance, SetColor and SetFontColor skip the repaint when the value is unchanged.
void TTeControlBase::SetPerformance(TTePerformance performance) {
  if (performance_ == performance) return;
  performance_ = performance;
  self_->update();
}

void TTeControlBase::SetColor(TColor color) {
  if (color_ == color) return;
  color_ = color;
  self_->update();
}

void TTeControlBase::SetFontColor(TColor color) {
  if (fontColor_ == color) return;
  fontColor_ = color;
  self_->update();
}

// A new object name or link can give new theme bounds, so ApplyObjectBounds may move or resize the
// widget instead of only repainting it.
void TTeControlBase::SetThemeObject(const QString& name) {
  if (themeObject_ == name) return;
  themeObject_ = name;
  ApplyObjectBounds(true);
}

void TTeControlBase::SetThemeLink(TteCustomThemeLink* link) {
  if (themeLink_ == link) return;
  themeLink_ = link;
  ApplyObjectBounds(true);
}

// Usable theme bounds are applied with setGeometry and the method returns without calling update.
// update is called only when there is no theme or the bounds are empty, and then only if
// invalidate is set.
void TTeControlBase::ApplyObjectBounds(bool invalidate) {
  if (TteTheme* theme = Theme()) {
    const TRect current = TRect::FromQRect(self_->geometry());
    if (auto r = ObjectBoundsRect(current, theme->GetObjectBounds(themeObject_))) {
      self_->setGeometry(r->ToQRect());
      return;
    }
  }
  if (invalidate) self_->update();
}

// ---- frame

void TTeControlBase::FrameSettingChanged() {
  // The order matters: the FrameChanged hook runs first, then the scroll bars are placed inside
  // the new frame client rectangle, then the control repaints.
  FrameChanged();
  PlaceScrollBars();
  self_->update();
}

void TTeControlBase::SetBorderWidth(int width) {
  if (frame_.BorderWidth == width) return;
  frame_.BorderWidth = width;
  FrameSettingChanged();
}

void TTeControlBase::SetBevelInner(TTeBevelCut cut) {
  // An explicit cut always drops the bevel kind, even when the cut is unchanged.
  bevelKind_ = kbkNone;
  if (frame_.BevelInner == cut) return;
  frame_.BevelInner = cut;
  FrameSettingChanged();
}

void TTeControlBase::SetBevelOuter(TTeBevelCut cut) {
  bevelKind_ = kbkNone;
  if (frame_.BevelOuter == cut) return;
  frame_.BevelOuter = cut;
  FrameSettingChanged();
}

void TTeControlBase::SetBevelSides(TTeBevelSides sides) {
  if (frame_.BevelSides == sides) return;
  frame_.BevelSides = sides;
  FrameSettingChanged();
}

void TTeControlBase::SetBevelKind(TTeBevelKind kind) {
  if (bevelKind_ == kind) return;
  bevelKind_ = kind;
  if (kind != kbkNone) {
    // kbkBorder maps to kbvBorder, kbkFlat to kbvFlatBorder, and any other kind except kbkNone to
    // kbvLowered. kbkNone leaves both cuts as they were.
    const TTeBevelCut cut = kind == kbkBorder ? kbvBorder : kind == kbkFlat ? kbvFlatBorder : kbvLowered;
    frame_.BevelInner = frame_.BevelOuter = cut;
  }
  FrameSettingChanged();
}

void TTeControlBase::SetBevelWidth(int width) {
  if (frame_.BevelWidth == width) return;
  frame_.BevelWidth = width;
  FrameSettingChanged();
}

TRect TTeControlBase::GetFrameClientRect() const {
  return FrameClientRect(frame_, self_->width(), self_->height());
}

TRect TTeControlBase::ClientRect() const {
  TRect r = GetFrameClientRect();
  // The client rectangle is the frame client minus the width of the vertical bar and the height of
  // the horizontal bar, whichever exist.
  if (vert_) r.Right -= vert_->width();
  if (horz_) r.Bottom -= horz_->height();
  return r;
}

void TTeControlBase::PaintFrame(TCanvas& canvas) {
  const TRect whole{0, 0, self_->width(), self_->height()};
  // With both bars, the 20x20 bottom-right corner of the whole control is filled with the control
  // colour.
  if (scrollBars_ == ksbBoth)
    FillRectColor(canvas, {whole.Right - 20, whole.Bottom - 20, whole.Right, whole.Bottom},
                  ColorToRGB(color_));
  // With no border and no bevel there is no frame to paint.
  if (GetFrameClientRect() == whole) return;
  PaintBevelFrame(canvas, frame_, whole, color_);
}

void TTeControlBase::PaintBackground(TCanvas& canvas) {
  FillRectColor(canvas, GetFrameClientRect(), ColorToRGB(color_));
}

// ---- scroll bars

TTeScrollBar* TTeControlBase::CreateScrollBar(Qt::Orientation orientation) {
  // The bar is a child of the control, so its geometry is in the control's coordinates.
  return new TTeScrollBar(orientation, self_);
}

TTeScrollBar* TTeControlBase::HorzScrollBar() const { return static_cast<TTeScrollBar*>(horz_.data()); }
TTeScrollBar* TTeControlBase::VertScrollBar() const { return static_cast<TTeScrollBar*>(vert_.data()); }

int TTeControlBase::GetScrollBarSize() const { return GetSystemMetrics(SM_CYVTHUMB); }

// Every call deletes both existing bars and builds new ones only for the sides mode names.
void TTeControlBase::SetScrollBars(TTeScrollBars mode) {
  scrollBars_ = mode;
  delete horz_.data();
  delete vert_.data();
  const auto make = [this](Qt::Orientation o) {
    TTeScrollBar* bar = CreateScrollBar(o);
    // The bar's codes are the standard scroll codes; the owner gets them unchanged.
    // The owner moves the bar as it scrolls: the event then takes the bar's position.
    bar->OnScroll = [this, o](TTeScrollBar& sender, TTeScrollCode code, int& position) {
      // While ScrollLock is set the owner is not told, and position is left as the bar gave it.
      if (ScrollLock) return;
      // Codes outside 1 to 8 reach the owner as 0. The owner may move the bar, so position is then
      // read back from the bar.
      ScrollMessage(o, code >= 1 && code <= 8 ? code : 0, position);
      position = sender.Position();
    };
    bar->show();
    return bar;
  };
  if (mode & ksbHorizontal) horz_ = make(Qt::Horizontal);
  if (mode & ksbVertical) vert_ = make(Qt::Vertical);
  PlaceScrollBars();
  self_->update();
}

// The bars run along the bottom and right of the frame client rectangle, each shortened by size
// when the other exists, which leaves the corner square free. With fc {2,2,98,98} and size 16,
// horz is {2,82,82,98} and vert is {82,2,98,82}.
void TTeControlBase::PlaceScrollBars() {
  const TRect fc = GetFrameClientRect();
  const int size = GetScrollBarSize();
  if (horz_)
    horz_->setGeometry(TRect{fc.Left, fc.Bottom - size, fc.Right - (vert_ ? size : 0), fc.Bottom}.ToQRect());
  if (vert_)
    vert_->setGeometry(TRect{fc.Right - size, fc.Top, fc.Right, fc.Bottom - (horz_ ? size : 0)}.ToQRect());
}

// ---- hot and focus tracking

void TTeControlBase::MouseEnter() {
  // OnMouseEnter and OnMouseLeave receive the widget itself, not this base.
  mouseIn_ = true;
  if (OnMouseEnter) OnMouseEnter(*self_);
}

void TTeControlBase::MouseLeave() {
  mouseIn_ = false;
  if (OnMouseLeave) OnMouseLeave(*self_);
}

void TTeControlBase::FocusEnter() {
  focused_ = true;
  self_->update();
}

void TTeControlBase::FocusLeave() {
  focused_ = false;
  self_->update();
}

// ---- theme notifications

void TTeControlBase::ThemeMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  const QEvent::Type type = message == kThemeChangeMessage ? kThemeChangeEvent : kThemeLinkChangeEvent;
  // During construction the event is posted so that it reaches the finished derived control.
  // Otherwise it is sent and handled before ThemeMessage returns.
  if (registering_) {
    QCoreApplication::postEvent(self_, new TTeThemeEvent(type, wParam, lParam));
  } else {
    TTeThemeEvent event(type, wParam, lParam);
    QCoreApplication::sendEvent(self_, &event);
  }
}

bool TTeControlBase::IsVisible() const { return self_->isVisible(); }

void TTeControlBase::ThemeChanged(int code, intptr_t) {
  // A replaced or newly current theme can bring new object bounds. A removed theme or a change of
  // look only needs a repaint.
  switch (code) {
    case ktcReplaced:
    case ktcBecameCurrent:
      ApplyObjectBounds(true);
      self_->update();
      break;
    case ktcRemoved:
    case ktcLookChanged:
      self_->update();
      break;
    default:
      break;
  }
}

void TTeControlBase::ThemeLinkChanged() {
  ApplyObjectBounds(true);
  self_->update();
}

bool TTeControlBase::Dispatch(QEvent* event, const std::function<bool(QEvent*)>& base) {
  // Every event of a control passes here.
  return GuardEvent([&] { return DispatchEvent(event, base); });
}

TTePopupMenu* TTeControlBase::PopupMenu() const { return popupMenu_.data(); }
void TTeControlBase::SetPopupMenu(TTePopupMenu* menu) { popupMenu_ = menu; }

// Focus hooks run before the base handler. Enter, Leave and Resize run the base handler first and
// then the hook, so PlaceScrollBars sees the new size. Hide clears focused_ without a repaint.
bool TTeControlBase::DispatchEvent(QEvent* event, const std::function<bool(QEvent*)>& base) {
  switch (event->type()) {
    case QEvent::ContextMenu:
      // With a popup menu set, the context-menu event is consumed and never reaches the base
      // handler.
      if (TTePopupMenu* menu = popupMenu_.data()) {
        const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
        menu->Popup(at.x(), at.y(), self_);
        return true;
      }
      return base(event);
    case QEvent::FocusIn:
      FocusEnter();
      return base(event);
    case QEvent::FocusOut:
      FocusLeave();
      return base(event);
    case QEvent::Enter: {
      const bool result = base(event);
      MouseEnter();
      return result;
    }
    case QEvent::Leave: {
      const bool result = base(event);
      MouseLeave();
      return result;
    }
    case QEvent::Hide:
      focused_ = false;
      return base(event);
    case QEvent::Resize: {
      const bool result = base(event);
      PlaceScrollBars();
      return result;
    }
    case QEvent::EnabledChange:
      self_->update();
      return base(event);
    default:
      break;
  }
  // Theme events are always consumed. A link event acts only when it carries this control's link.
  if (event->type() == kThemeChangeEvent) {
    const auto* e = static_cast<TTeThemeEvent*>(event);
    ThemeChanged(e->Code(), e->LParam);
    return true;
  }
  if (event->type() == kThemeLinkChangeEvent) {
    const auto* e = static_cast<TTeThemeEvent*>(event);
    if (themeLink_ && e->Link() == themeLink_) ThemeLinkChanged();
    return true;
  }
  return base(event);
}

// ---- painting

void TTeControlBase::PaintContent(TCanvas& canvas) {
  // The frame is painted with the frame client rectangle clipped out, so it cannot cover the
  // interior. With both bars, that rectangle shrinks to the client rectangle, so the corner square
  // between the bars is painted by PaintFrame.
  TRect frameClient = GetFrameClientRect();
  if (horz_ && vert_) {
    const TRect client = ClientRect();
    frameClient.Right = client.Right;
    frameClient.Bottom = client.Bottom;
  }
  {
    CanvasStateGuard guard(canvas);
    canvas.ExcludeClipRect(frameClient);
    PaintFrame(canvas);
  }
  // With both bars, the background is clipped to the client rectangle and stays out from under
  // them.
  if (horz_ && vert_) canvas.IntersectClipRect(ClientRect());
  PaintBackground(canvas);
}

// Called by DrawParentBackground for a child, so the guard returns the child's canvas to the state
// it had.
void TTeControlBase::PaintEraseBackground(TCanvas& canvas) {
  CanvasStateGuard guard(canvas);
  PaintContent(canvas);
}

void TTeControlBase::PaintWidget(QPaintEvent* event) {
  const int w = self_->width(), h = self_->height();
  if (w <= 0 || h <= 0) return;
  // Only what Qt asks for is painted: it leaves out what opaque children cover
  // and what did not change.
  const QRegion region = event ? event->region() & QRect(0, 0, w, h) : QRegion(0, 0, w, h);
  if (region.isEmpty()) return;
  QPainter painter(self_);
  // The paint font is rebuilt on every paint from the widget font and fontColor_.
  paintFont_ = TFont{self_->font()};
  paintFont_.Color = ColorToRGB(fontColor_);

  // Each canvas starts from a reset state: origin 0, clip to the asked region, default pen and
  // brush, and the paint font.
  const auto paintOn = [&](TCanvas& canvas) {
    CanvasStateGuard guard(canvas);
    canvas.SetOrigin({0, 0});
    canvas.SetClipRegion(region);
    canvas.Pen = TPen{};
    canvas.Brush = TBrush{};
    canvas.Font = paintFont_;
    PaintContent(canvas);
  };
  // A buffer starts as the colour key under the asked region and hands over that
  // region, opaque. Only the region reaches the screen, so a parent whose children
  // cover most of it does not prepare and hand over the pixels under them.
  const auto prepare = [&](TteBitmap& buffer) {
    for (const QRect& r : region) buffer.FillRect(TRect::FromQRect(r), kTeColorKey);
  };
  const auto handOver = [&](TteBitmap& buffer) {
    for (const QRect& r : region) DrawOpaque(painter, buffer, r);
  };
  // kspNoBuffer paints straight through the painter. The two buffered modes paint off-screen and
  // then hand over only the asked region.
  switch (performance_) {
    case kspNoBuffer: {
      TCanvas canvas(&painter);
      paintOn(canvas);
      break;
    }
    case kspSharedBuffer: {
      // The shared surface may be larger than the widget. Only the region inside the widget is
      // prepared and copied.
      TteBitmap& surface = TTeSharedPaintSurface::Instance().Acquire(w, h);
      prepare(surface);
      paintOn(surface.Canvas());
      handOver(surface);
      break;
    }
    case kspDoubleBuffer: {
      // A fresh buffer of exactly the widget's size is made and thrown away on every paint.
      TteBitmap buffer;
      buffer.SetSize(w, h);
      prepare(buffer);
      paintOn(buffer.Canvas());
      handOver(buffer);
      break;
    }
  }
}
