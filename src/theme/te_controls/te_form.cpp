// The skinned window frame.
#include "te_form.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QWhatsThis>
#include <QWindow>

#include "te_bitmap.h"
#include "te_compose.h"
#include "te_effect_engine.h"
#include "te_gravitation.h"
#include "te_popup_menu.h"
#include "te_status_bar.h"
#include "te_theme.h"
#include "te_transient.h"
#include "theme_manager.h"

namespace {

// Every frame hook, in the order the forms were made: the windows a dragged one
// snaps to and carries along.
std::vector<TTeDefaultForm*>& LiveForms() {
  static std::vector<TTeDefaultForm*> forms;
  return forms;
}

constexpr int kCornerZone = 20;

bool IsEdge(int area) { return area >= khtLeft && area <= khtBottomRight && area != 6; }
bool IsButtonArea(int area) { return area >= khtClose && area <= khtSysMenu; }

// The icon asked for by each button index.
constexpr TTeBorderIcon kIndexIcon[7] = {
    TTeBorderIcon::kbiClose, TTeBorderIcon::kbiSystemMenu, TTeBorderIcon::kbiMinimize, TTeBorderIcon::kbiMaximize,
    TTeBorderIcon::kbiHelp,  TTeBorderIcon::kbiRollup,     TTeBorderIcon::kbiTray,
};
// The frame-area code of each button index.
constexpr int kIndexArea[7] = {khtClose, khtSysMenu, khtMinimize, khtMaximize, khtHelp, khtRollUp, khtTray};

Qt::CursorShape CursorFor(int area) {
  switch (area) {
    case khtLeft:
    case khtRight: return Qt::SizeHorCursor;
    case khtTop:
    case khtBottom: return Qt::SizeVerCursor;
    case khtTopLeft:
    case khtBottomRight: return Qt::SizeFDiagCursor;
    case khtTopRight:
    case khtBottomLeft: return Qt::SizeBDiagCursor;
    default: return Qt::ArrowCursor;
  }
}

Qt::Edges EdgesOf(int area) {
  switch (area) {
    case khtLeft: return Qt::LeftEdge;
    case khtRight: return Qt::RightEdge;
    case khtTop: return Qt::TopEdge;
    case khtBottom: return Qt::BottomEdge;
    case khtTopLeft: return Qt::TopEdge | Qt::LeftEdge;
    case khtTopRight: return Qt::TopEdge | Qt::RightEdge;
    case khtBottomLeft: return Qt::BottomEdge | Qt::LeftEdge;
    case khtBottomRight: return Qt::BottomEdge | Qt::RightEdge;
    default: return {};
  }
}

}  // namespace

uint8_t WindowKindOf(TTeBorderStyle style) {
  switch (style) {
    case TTeBorderStyle::kbsStandard: return kwkSizeable;
    case TTeBorderStyle::kbsDialog: return kwkDialog;
    case TTeBorderStyle::kbsBorder: return kwkSingle;
    case TTeBorderStyle::kbsNone: return kwkNone;
    case TTeBorderStyle::kbsToolWindow: return kwkToolWindow;
  }
  return kwkSizeable;
}

uint16_t FormButtonsShown(TTeBorderStyle style, TTeBorderIcons icons, TTeWindowState state) {
  if (style == TTeBorderStyle::kbsNone || style == TTeBorderStyle::kbsBorder) return 0;
  uint16_t bits = uint16_t((1u << kWindowButtonCount) - 1);
  const auto drop = [&](std::initializer_list<int> buttons) {
    for (int b : buttons) bits &= uint16_t(~WindowButtonBit(b));
  };
  const auto has = [&](TTeBorderIcon icon) { return (icons & BorderIcon(icon)) != 0; };
  if (!has(TTeBorderIcon::kbiSystemMenu)) drop({kbiSysMenu});
  if (!has(TTeBorderIcon::kbiClose)) drop({kbiClose});
  if (!has(TTeBorderIcon::kbiMaximize)) drop({kbiMaximize, kbiRestore});
  if (!has(TTeBorderIcon::kbiMinimize)) drop({kbiMinimize, kbiRestoreMinimized});
  if (!has(TTeBorderIcon::kbiTray)) drop({kbiTray});
  if (!has(TTeBorderIcon::kbiRollup)) drop({kbiRollUp, kbiRollDown});
  if (!has(TTeBorderIcon::kbiHelp)) drop({kbiHelp});
  switch (state) {
    case kwsNormal: drop({kbiRestoreMinimized, kbiRestore, kbiRollDown}); break;
    case kwsMaximized: drop({kbiRestoreMinimized, kbiMaximize, kbiRollDown}); break;
    case kwsMinimized: drop({kbiMinimize, kbiRestore, kbiRollDown}); break;
    case kwsRollup: drop({kbiRestoreMinimized, kbiRollUp}); break;
    case kwsTray: break;
  }
  return bits;
}

// ---- TTeDefaultForm

TTeDefaultForm::TTeDefaultForm(QWidget* form) : TTeHook(form), form_(form), classic_(TteTheme::ThemeClass().Create()) {
  caption_ = form->windowTitle();
  form->setWindowFlag(Qt::FramelessWindowHint, true);
  form->setMouseTracking(true);
  hotTimer_.setInterval(400);
  connect(&hotTimer_, &QTimer::timeout, this, [this] { HotTimer(); });
  systemMenuTimer_.setSingleShot(true);
  connect(&systemMenuTimer_, &QTimer::timeout, this, [this] { RunButton(khtSysMenu); });
  // Alt+Space opens the system menu under the caption's left end, as the desktop does.
  auto* systemKey = new QShortcut(QKeySequence(QStringLiteral("Alt+Space")), form);
  connect(systemKey, &QShortcut::activated, this, [this] {
    if (!form_ || !HasIcon(TTeBorderIcon::kbiSystemMenu)) return;
    const TRect client = GetFrameClientRect();
    ShowSystemMenu(form_->mapToGlobal(QPoint(client.Left, client.Top)));
  });
  // A new shadow or translucency re-applies the frame: the client keeps its size,
  // the window grows or shrinks around it and is painted again.
  const auto optionsChanged = [this] {
    if (!form_) return;
    applyingOptions_ = true;
    ApplyFrame();
    applyingOptions_ = false;
    if (form_->isVisible()) CaptureBackgroundAt(form_->geometry());
    form_->update();
  };
  shadow_.OnChange = optionsChanged;
  blending_.OnChange = optionsChanged;
  SetHookedControl(form);
  ApplyFrame();
  LiveForms().push_back(this);
}

TTeDefaultForm::~TTeDefaultForm() {
  std::erase(LiveForms(), this);
  if (tray_) tray_->hide();
}

int TTeDefaultForm::ShadowBand() const {
  if (!FrameComposes() || !shadow_.Enabled() || state_ == kwsMaximized || !ScreenCaptureAvailable()) return 0;
  return shadow_.Size();
}

QSize TTeDefaultForm::FrameSize() const {
  if (!form_) return {};
  const int band = ShadowBand();
  return {std::max(0, form_->width() - band), std::max(0, form_->height() - band)};
}

void TTeDefaultForm::CaptureBackgroundAt(const QRect& global) {
  if (!form_ || !Active() || applyingOptions_ || !FrameComposes()) return;
  if (!blending_.Enabled() && !shadow_.Enabled()) return;
  // A maximised window has no shadow; without translucency nothing shows through it.
  if (!blending_.Enabled() && (state_ == kwsMaximized || prevState_ == kwsMaximized)) return;
  if (!ScreenCaptureAvailable()) return;
  CaptureBackground(background_, backgroundRect_, TRect::FromQRect(global), GrabScreen);
}

bool TTeDefaultForm::ShowAnimation() {
  if (!animation_.Enabled() || !Active() || !form_ || !form_->isWindow() || animating_ || !ScreenCaptureAvailable())
    return false;
  // Where the window manager would place it is not known before it shows: a window
  // nobody has placed yet shows centred on its screen.
  if (!form_->testAttribute(Qt::WA_Moved)) {
    if (QScreen* screen = form_->screen() ? form_->screen() : QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      form_->move(area.center() - QPoint(form_->width() / 2, form_->height() / 2));
    }
  }
  if (form_->geometry().isEmpty()) return false;
  animating_ = true;
  // What waits to be done is done first (repaints of this program's other windows
  // among it), so that the screen read below is the screen as it stands.
  QPointer<TTeDefaultForm> self(this);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (!self || !form_) return false;
  // The background of a shadow or translucency, read afresh where the window will
  // be before the transition covers the place.
  CaptureAfresh();
  // A window that is activated as it shows is painted active, so that the last
  // frame is what the window then shows.
  const bool wasActive = active_;
  const Qt::WindowType type = form_->windowType();
  if (!form_->testAttribute(Qt::WA_ShowWithoutActivating) && (type == Qt::Window || type == Qt::Dialog))
    active_ = true;
  TteBitmap newPicture;
  RenderWindowPicture(*form_, WindowShape(), newPicture);
  active_ = wasActive;
  const bool played = PlayShowTransition(*form_, animation_.Rec(), newPicture);
  if (self) animating_ = false;
  return played;
}

void TTeDefaultForm::CaptureAfresh() {
  background_.Clear();
  backgroundRect_ = {};
  CaptureBackgroundAt(form_->geometry());
}

bool TTeDefaultForm::Wayland() const { return CompositorPlacesWindows(); }

TteTheme* TTeDefaultForm::FrameTheme() const { return classic_.get(); }

TTePopupMenu* TTeDefaultForm::TrayMenuLink() const { return trayMenuLink_; }
void TTeDefaultForm::SetTrayMenuLink(TTePopupMenu* menu) { trayMenuLink_ = menu; }

void TTeDefaultForm::SetBorderIcons(TTeBorderIcons icons) {
  if (borderIcons_ == icons) return;
  borderIcons_ = icons;
  ApplyFrame();
}

void TTeDefaultForm::SetBorderStyle(TTeBorderStyle style) {
  if (borderStyle_ == style) return;
  borderStyle_ = style;
  ApplyFrame();
}

void TTeDefaultForm::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  if (form_ && form_->windowTitle() != caption) form_->setWindowTitle(caption);
  if (form_) form_->update(GetCaptionRect().ToQRect());
  if (tray_) tray_->setToolTip(caption_.left(63));
}

void TTeDefaultForm::SetStayOnTop(bool on) {
  stayOnTop_ = on;
  // A window's flags changed through QWidget would hide it: change the native window's.
  if (form_ && form_->windowHandle()) form_->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, on);
  else if (form_) form_->setWindowFlag(Qt::WindowStaysOnTopHint, on);
}

void TTeDefaultForm::SetDisabledNCArea(bool on) {
  if (disabledNCArea_ == on) return;
  disabledNCArea_ = on;
  ApplyFrame();
}

void TTeDefaultForm::SetWindowState(TTeWindowState state) {
  if (form_ && form_->isVisible()) {
    ApplyState(state);
    return;
  }
  pending_ = state;
}

void TTeDefaultForm::SetClientMinimumSize(QSize size) {
  clientMinimum_ = size;
  ApplyFrame();
}

TteWindowInfo TTeDefaultForm::WindowInfoNow() const {
  const QSize frame = FrameSize();
  const int w = frame.width(), h = frame.height();
  uint16_t buttons = FormButtonsShown(borderStyle_, borderIcons_, state_);
  if (Classic()) {
    // The classic caption row: a tool window has its close button only; a minimised
    // window offers no maximise, roll-up, tray or help, a rolled-up one no help.
    const auto drop = [&](std::initializer_list<int> list) {
      for (int b : list) buttons &= uint16_t(~WindowButtonBit(b));
    };
    if (borderStyle_ == TTeBorderStyle::kbsToolWindow) buttons &= uint16_t(WindowButtonBit(kbiClose));
    if (state_ == kwsMinimized) drop({kbiMaximize, kbiRestore, kbiRollUp, kbiRollDown, kbiTray, kbiHelp});
    if (state_ == kwsRollup) drop({kbiHelp});
  }
  TteWindowInfo info = WindowInfo({0, 0, w, h}, active_, buttons, caption_);
  info.DisabledNCArea = disabledNCArea_;
  return info;
}

uint8_t TTeDefaultForm::ButtonKind(int index) const {
  switch (index) {
    case 0: return kbiClose;
    case 1: return kbiSysMenu;
    case 2: return state_ == kwsMinimized ? kbiRestoreMinimized : kbiMinimize;
    case 3: return state_ == kwsMaximized ? kbiRestore : kbiMaximize;
    case 4: return kbiHelp;
    case 5: return state_ == kwsRollup ? kbiRollDown : kbiRollUp;
    case 6: return kbiTray;
    default: return kbiCustom1;
  }
}

bool TTeDefaultForm::Classic() const { return FrameTheme() == classic_.get(); }

bool TTeDefaultForm::AllClient() const {
  return Classic() && (borderStyle_ == TTeBorderStyle::kbsNone || borderStyle_ == TTeBorderStyle::kbsBorder);
}

TRect TTeDefaultForm::GetFrameClientRect() const {
  // A theme that has a window measures every style; the classic look leaves a window
  // without border or with a plain border all client.
  const TteWindowInfo info = WindowInfoNow();
  if (AllClient()) return info.Rect;
  return FrameTheme()->WindowContentRect(WindowKindOf(borderStyle_), info, FrameObject());
}

TRect TTeDefaultForm::GetCaptionRect() const {
  if (AllClient()) return kNullRect;
  return FrameTheme()->WindowCaptionRect(WindowKindOf(borderStyle_), WindowInfoNow(), FrameObject());
}

TRect TTeDefaultForm::GetButtonRect(int index) const {
  if (index < 0 || index > 6 || !HasIcon(kIndexIcon[index])) return kNullRect;
  const TteWindowInfo info = WindowInfoNow();
  if (!(info.Buttons & WindowButtonBit(ButtonKind(index)))) return kNullRect;
  return FrameTheme()->WindowButtonRect(WindowKindOf(borderStyle_), info, ButtonKind(index), FrameObject());
}

QRect TTeDefaultForm::GetRollupRect() const {
  const TRect c = GetFrameClientRect();
  const int frameHeight = c.Top + (form_->height() - c.Bottom);
  return QRect(form_->pos(), QSize(form_->width(), frameHeight));
}

QRect TTeDefaultForm::GetMinimizedRect() const {
  const TRect c = GetFrameClientRect();
  const int frameHeight = c.Top + (form_->height() - c.Bottom);
  constexpr int kMinimizedWidth = 160;
  QRect area;
  if (const QWidget* owner = form_->parentWidget()) {
    const QWidget* top = owner->window();
    area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    // A window's client area: its contents, below a skinned frame's caption.
    if (top == owner) area = area.marginsRemoved(owner->contentsMargins());
  } else if (QScreen* screen = form_->screen() ? form_->screen() : QGuiApplication::primaryScreen()) {
    area = stayOnTop_ ? screen->geometry() : screen->availableGeometry();
  } else {
    return form_->geometry();
  }
  return QRect(area.left(), area.bottom() + 1 - frameHeight, kMinimizedWidth, frameHeight);
}

QRect TTeDefaultForm::GetMaximizedRect() const {
  // The window's own monitor; the whole of it when the window stays on top.
  QScreen* screen = form_->screen() ? form_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return form_->geometry();
  const QRect area = stayOnTop_ ? screen->geometry() : screen->availableGeometry();
  // Grown by the side border, so that the borders fall off the screen, but never onto
  // a neighbouring monitor: what lies beyond this monitor's edges is cut off again.
  const int border = std::max(0, GetFrameClientRect().Left);
  return area.adjusted(-border, -border, border, border) & screen->geometry();
}

namespace {
// A form's constraint: Qt's minimum and maximum size, 0 (none) where unset.
int Constraint(int value) { return value >= QWIDGETSIZE_MAX ? 0 : value; }
}  // namespace

QSize TTeDefaultForm::GetMaxTrackSize() const {
  // The maximised size, each side replaced by a maximum constraint where there is one.
  QSize s = GetMaximizedRect().size();
  if (const int w = Constraint(form_->maximumWidth())) s.setWidth(w);
  if (const int h = Constraint(form_->maximumHeight())) s.setHeight(h);
  // On a screen smaller than the window's minimum the minimum wins.
  return s.expandedTo(GetMinTrackSize());
}

QSize TTeDefaultForm::GetMinTrackSize() const {
  const TRect c = GetFrameClientRect();
  const int frameHeight = c.Top + (form_->height() - c.Bottom);
  // 140 wide and the frame high, each replaced by a minimum constraint where there is one.
  QSize s(140, frameHeight);
  if (const int w = Constraint(form_->minimumWidth())) s.setWidth(w);
  if (const int h = Constraint(form_->minimumHeight())) s.setHeight(h);
  return s;
}

TRect TTeDefaultForm::GetSizeGripRect() const { return kNullRect; }

int TTeDefaultForm::HitTest(int x, int y) const {
  const int w = FrameSize().width(), h = FrameSize().height();
  if (x < 0 || y < 0 || x >= w || y >= h) return 0;
  const TRect c = GetFrameClientRect();
  int area = 0;
  if (y < c.Top) area = khtCaption;
  constexpr int kOrder[] = {1, 0, 2, 3, 4, 5, 6};  // system icon, close, minimise, maximise, help, roll-up, tray
  for (int index : kOrder) {
    const TRect r = GetButtonRect(index);
    if (!r.IsEmpty() && r.Contains(x, y)) area = kIndexArea[index];
  }
  if (state_ == kwsNormal && !IsButtonArea(area)) {
    const TRect caption = GetCaptionRect();
    const int captionTop = caption.IsEmpty() ? c.Top : caption.Top;
    if (y < captionTop) area = x < kCornerZone ? khtTopLeft : x >= w - kCornerZone ? khtTopRight : khtTop;
    else if (y >= c.Bottom) area = x < kCornerZone ? khtBottomLeft : x >= w - kCornerZone ? khtBottomRight : khtBottom;
    else if (x < c.Left) area = y < kCornerZone ? khtTopLeft : y >= h - kCornerZone ? khtBottomLeft : khtLeft;
    else if (x >= c.Right) area = y < kCornerZone ? khtTopRight : y >= h - kCornerZone ? khtBottomRight : khtRight;
  }
  return area != 0 ? area : SizeGripHit(x, y);
}

int TTeDefaultForm::SizeGripHit(int x, int y) const {
  if (!dragging_.Sizeable) return 0;
  const TRect grip = GetSizeGripRect();
  if (!grip.IsEmpty() && grip.Contains(x, y)) return khtBottomRight;
  for (TTeStatusBar* bar : form_->findChildren<TTeStatusBar*>()) {
    if (!bar->isVisible() || !bar->SizeGripShown()) continue;
    const QRect g = bar->GetSizeGripRect().ToQRect().translated(bar->mapTo(form_, QPoint(0, 0)));
    if (g.contains(x, y)) return khtBottomRight;
  }
  return 0;
}

std::optional<QRegion> TTeDefaultForm::CreateRegion() const { return std::nullopt; }

void TTeDefaultForm::ActiveChanged() {
  if (!form_) return;
  const bool visible = form_->isVisible();
  const QMargins frame = form_->contentsMargins();
  // Changing the window's flags hides it; it shows again as it was.
  form_->setWindowFlag(Qt::FramelessWindowHint, Active());
  if (Active()) {
    ApplyFrame();
  } else {
    // The platform's frame again, around a client of the same size.
    hot_ = pressed_ = 0;
    dragging_now_ = false;
    outline_.reset();
    hotTimer_.stop();
    form_->setContentsMargins({});
    form_->clearMask();
    if (clientMinimum_.isValid()) form_->setMinimumSize(clientMinimum_);
    if (state_ == kwsNormal)
      form_->resize(form_->size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
  }
  if (visible) form_->show();
}

void TTeDefaultForm::ApplyFrame() {
  if (!form_ || !Active()) return;
  const QMargins before = form_->contentsMargins();
  const TRect c = GetFrameClientRect();
  // With DisabledNCArea the whole window is client: the frame is painted inside it.
  const QMargins after = disabledNCArea_ ? QMargins()
                                         : QMargins(c.Left, c.Top, std::max(0, form_->width() - c.Right),
                                                    std::max(0, form_->height() - c.Bottom));
  form_->setContentsMargins(after);
  if (clientMinimum_.isValid() && state_ != kwsRollup)
    form_->setMinimumSize(clientMinimum_ + QSize(after.left() + after.right(), after.top() + after.bottom()));
  // The client area keeps its size when the frame grows or shrinks.
  if (before != after && state_ == kwsNormal)
    form_->resize(form_->size() + QSize(after.left() + after.right() - before.left() - before.right(),
                                        after.top() + after.bottom() - before.top() - before.bottom()));
  UpdateRegion();
  form_->update();
}

std::optional<QRegion> TTeDefaultForm::WindowShape() const {
  std::optional<QRegion> region = CreateRegion();
  // The shadow follows the frame's shape (a rectangle when the frame has none), one
  // band's width down and to the right.
  if (const int band = ShadowBand(); band > 0) {
    if (!region || region->isEmpty()) region = QRegion(QRect(QPoint(0, 0), FrameSize()));
    *region += region->translated(band, band);
  }
  return region;
}

void TTeDefaultForm::UpdateRegion() {
  if (!form_ || !Active()) return;
  const std::optional<QRegion> region = WindowShape();
  if (region && !region->isEmpty()) form_->setMask(*region);
  else form_->clearMask();
  if (OnResize) OnResize(*this);
}

QImage TTeDefaultForm::IconImage() const {
  QIcon icon = form_->windowIcon();
  if (icon.isNull()) icon = QApplication::windowIcon();
  return icon.isNull() ? QImage() : icon.pixmap(16, 16).toImage();
}

void TTeDefaultForm::PaintFrame(TCanvas& canvas) {
  TteTheme* theme = FrameTheme();
  const uint8_t kind = WindowKindOf(borderStyle_);
  const QString object = FrameObject();
  TteWindowInfo info = WindowInfoNow();
  // A frame that is all client has nothing to paint.
  if (GetFrameClientRect() == info.Rect) return;
  theme->PaintWindow(kind, canvas, info, object);
  const TRect caption = GetCaptionRect();
  if (!caption.IsEmpty()) {
    const TFont font = theme->Fonts().GetObjectFont(active_ ? kfCaptionTextNormal : kfCaptionTextInactive, object);
    info.Caption = QFontMetrics(font).elidedText(caption_, Qt::ElideRight, caption.Width());
    theme->PaintWindowCaption(kind, canvas, info, caption, object);
  }
  TteBitmap icon;
  if (const QImage image = IconImage(); !image.isNull()) icon.Assign(image);
  for (int index = 0; index < 7; ++index) {
    const TRect r = GetButtonRect(index);
    if (r.IsEmpty()) continue;
    const int area = kIndexArea[index];
    uint8_t state = kwbsNormal;
    if (pressed_ == area && hot_ == area) state = kwbsPressed;
    else if (hot_ == area && !dragging_now_) state = kwbsHot;
    else if (!active_) state = kwbsInactive;
    TteWindowButtonInfo b{r, ButtonKind(index), state, index == 1 ? &icon : nullptr};
    theme->PaintWindowButton(kind, canvas, b, object);
  }
  if (dragging_.Sizeable) PaintSizeGrip(canvas);
}

void TTeForm::PaintSizeGrip(TCanvas& canvas) {
  if (!Themed()) {
    TTeDefaultForm::PaintSizeGrip(canvas);
    return;
  }
  const TRect grip = GetSizeGripRect();
  if (!grip.IsEmpty())
    FrameTheme()->PaintWindowGripper(WindowKindOf(BorderStyle()), canvas, TteGripInfo{grip, Dragging().Sizeable},
                                     ThemeObject());
}

void TTeDefaultForm::PaintSizeGrip(TCanvas& canvas) {
  const TRect grip = GetSizeGripRect();
  if (!grip.IsEmpty()) FillRectColor(canvas, grip, GetSysColor(COLOR_BTNFACE));
}

void TTeDefaultForm::PaintClientBackground(TCanvas& canvas, const TRect& rect) {
  FrameTheme()->PaintWindowClient(WindowKindOf(borderStyle_), canvas, rect, FrameObject());
}

void TTeDefaultForm::PaintClient(TCanvas& canvas, const TRect& client) {
  if (disabledNCArea_ && OnPaintBackground) OnPaintBackground(*this, canvas, client);
  else if (OnPaint) OnPaint(*this, canvas, client);
  else PaintClientBackground(canvas, client);
}

void TTeDefaultForm::PaintEvent(QPaintEvent* e) {
  const int w = form_->width(), h = form_->height();
  if (w <= 0 || h <= 0) return;
  const QRegion region = e->region() & QRect(0, 0, w, h);
  if (region.isEmpty()) return;
  const TRect client = GetFrameClientRect();
  const QSize frame = FrameSize();
  const bool composed = !background_.Empty() && background_.Width() == w && background_.Height() == h;
  const int band = ShadowBand();
  if (band <= 0 && !(blending_.Enabled() && composed)) {
    // Nothing to compose with the screen under the window: each part Qt asks for
    // (usually the four frame strips) is painted in a bitmap of its own size.
    buffer_.Clear();
    QPainter painter(form_);
    for (const QRect& r : region) {
      TteBitmap part;
      part.SetSize(r.width(), r.height());
      part.Fill(0xFF000000u);
      TCanvas& canvas = part.Canvas();
      canvas.SetOrigin({r.x(), r.y()});
      PaintParts(canvas, QRegion(r), client, frame);
      painter.translate(r.topLeft());
      DrawOpaque(painter, part, QRect(QPoint(0, 0), r.size()));
      painter.resetTransform();
    }
    return;
  }
  // Composed: one frame-sized bitmap, kept while the size stays; only the parts
  // Qt asks for are painted and handed over (all of it when the bitmap is new, as
  // the translucent frame is blended whole).
  QRegion painted = region;
  if (buffer_.Width() != w || buffer_.Height() != h) {
    buffer_.SetSize(w, h);
    buffer_.Fill(0xFF000000u);
    painted = QRegion(0, 0, w, h);
  }
  TCanvas& canvas = buffer_.Canvas();
  // The shadow first; the frame painted afterwards covers all of it inside the
  // frame, so it stays only in the band beyond the frame's right and bottom edges.
  if (band > 0) {
    if (composed) {
      PaintShadow(buffer_, {w, h, frame.width(), client, band}, background_);
    } else {
      // Nothing read to compose over yet: the band is the shadow's colour, opaque.
      buffer_.FillRect({frame.width(), 0, w, h}, kShadowColor | 0xFF000000u);
      buffer_.FillRect({0, frame.height(), w, h}, kShadowColor | 0xFF000000u);
    }
  }
  PaintParts(canvas, painted, client, frame);
  if (blending_.Enabled() && composed) {
    const uint8_t value = uint8_t(blending_.Value());
    BlendFrame(buffer_, frame.width(), frame.height(), client, value, background_);
    buffer_.SetAlphaRect(value, client);
    buffer_.DrawUnder(background_, client.Left, client.Top, client);
  }
  QPainter painter(form_);
  for (const QRect& r : region) DrawOpaque(painter, buffer_, r);
}

void TTeDefaultForm::PaintParts(TCanvas& canvas, const QRegion& region, const TRect& client, QSize frame) {
  canvas.SetClipRegion((region & QRect(QPoint(0, 0), frame)) - client.ToQRect());
  PaintFrame(canvas);
  canvas.SetClipRegion(region & client.ToQRect());
  PaintClient(canvas, client);
  canvas.ResetClip();
}

void TTeDefaultForm::Render(TTeFormRenderEvent* e) {
  if (!e->Surface) return;
  TCanvas& canvas = e->Surface->Canvas();
  const TPoint saved = canvas.Origin();
  const std::optional<QRegion> clip = canvas.SavedClip();
  canvas.SetOrigin({saved.X - e->Offset.x(), saved.Y - e->Offset.y()});
  const TRect client = GetFrameClientRect();
  canvas.SetClipRegion(QRegion(0, 0, form_->width(), form_->height()) - client.ToQRect());
  PaintFrame(canvas);
  canvas.SetClipRect(client);
  PaintClient(canvas, client);
  canvas.RestoreClip(clip);
  canvas.SetOrigin(saved);
}

void TTeDefaultForm::SetHot(int area) {
  if (hot_ == area) return;
  hot_ = area;
  if (IsButtonArea(area)) hotTimer_.start();
  else hotTimer_.stop();
  if (form_) form_->update(0, 0, form_->width(), GetFrameClientRect().Top);
}

void TTeDefaultForm::HotTimer() {
  if (!form_ || dragging_now_) return;
  const QPoint p = form_->mapFromGlobal(QCursor::pos());
  SetHot(form_->rect().contains(p) ? HitTest(p.x(), p.y()) : 0);
}

void TTeDefaultForm::UpdateCursor(int area) {
  const bool sizing = IsEdge(area) && dragging_.Sizeable && state_ == kwsNormal;
  // The native window's cursor: the widget's own would pass on to its children.
  if (QWindow* window = form_->windowHandle()) window->setCursor(sizing ? CursorFor(area) : Qt::ArrowCursor);
}

void TTeDefaultForm::ApplyGeometry(const QRect& r) {
  if (!form_) return;
  if (Wayland()) {
    // The compositor places the window and maximises it (to its own work area); only
    // the size of a window in any other state is the window's to give.
    const Qt::WindowStates states = form_->windowState();
    if (state_ == kwsMaximized) {
      form_->setWindowState(states | Qt::WindowMaximized);
      return;
    }
    if (states & Qt::WindowMaximized) {
      // Its size comes back with the compositor's answer: a size given before it
      // would be sent while the window is still maximised, which the protocol forbids.
      form_->setWindowState(states & ~Qt::WindowMaximized);
      return;
    }
    form_->resize(r.size());
    return;
  }
  // Read before the window stands there: the screen under the new place still
  // shows what the window will cover.
  if (form_->isVisible()) CaptureBackgroundAt(r);
  form_->setGeometry(r);
}

int TTeDefaultForm::MouseArea(QPoint p) const {
  const int area = HitTest(p.x(), p.y());
  // With DisabledNCArea a press on the client drags the window; the press reaches
  // the form only where no control lies (a control takes its own mouse).
  if (area == 0 && disabledNCArea_ && form_->rect().contains(p)) return khtCaption;
  return area;
}

bool TTeDefaultForm::MousePress(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  const int area = MouseArea(p);
  if (area == 0) return false;
  if (e->button() != Qt::LeftButton) return true;
  if (!active_) form_->activateWindow();
  pressed_ = area;
  hot_ = area;
  anchor_ = e->globalPosition().toPoint();
  startBounds_ = form_->geometry();
  form_->update(0, 0, form_->width(), GetFrameClientRect().Top);
  const bool move = area == khtCaption && dragging_.Moveable && state_ != kwsMaximized;
  const bool size = IsEdge(area) && area != khtCaption && dragging_.Sizeable && state_ == kwsNormal;
  if (!move && !size) return true;
  if (Wayland()) {
    // The compositor moves and sizes, and only it: a window cannot place itself there,
    // so nothing is dragged (nor snapped) by hand when it declines. No release
    // follows the press.
    if (QWindow* window = form_->windowHandle()) {
      if (move)
        window->startSystemMove();
      else
        window->startSystemResize(EdgesOf(area));
    }
    pressed_ = 0;
    return true;
  }
  dragging_now_ = true;
  if (dragging_.DragMode == kfdmBorder) {
    outline_ = std::make_unique<QRubberBand>(QRubberBand::Rectangle);
    outline_->setGeometry(startBounds_);
    outline_->show();
  }
  return true;
}

bool TTeDefaultForm::MouseMove(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (!dragging_now_) {
    const int area = HitTest(p.x(), p.y());
    SetHot(area);
    UpdateCursor(area);
    return area != 0;
  }
  const QPoint d = e->globalPosition().toPoint() - anchor_;
  QRect r = startBounds_;
  if (pressed_ == khtCaption) {
    r = SnapDrag(r.translated(d));
  } else {
    // Limits that cross (an override's) would make the side jump: the minimum wins.
    const QSize minimum = GetMinTrackSize(), maximum = GetMaxTrackSize().expandedTo(minimum);
    const Qt::Edges edges = EdgesOf(pressed_);
    if (edges & Qt::LeftEdge) r.setLeft(std::clamp(r.left() + d.x(), r.right() + 1 - maximum.width(), r.right() + 1 - minimum.width()));
    if (edges & Qt::RightEdge) r.setRight(std::clamp(r.right() + d.x(), r.left() - 1 + minimum.width(), r.left() - 1 + maximum.width()));
    if (edges & Qt::TopEdge) r.setTop(std::clamp(r.top() + d.y(), r.bottom() + 1 - maximum.height(), r.bottom() + 1 - minimum.height()));
    if (edges & Qt::BottomEdge) r.setBottom(std::clamp(r.bottom() + d.y(), r.top() - 1 + minimum.height(), r.top() - 1 + maximum.height()));
  }
  if (outline_) outline_->setGeometry(r);
  else ApplyGeometry(r);
  return true;
}

QRect TTeDefaultForm::SnapDrag(const QRect& proposed) {
  TteSnapParams s;
  s.Enabled = gravitation_.Enabled();
  s.Size = gravitation_.Size();
  s.SnapToDesktop = gravitation_.SnapToDesktop();
  s.SnapToForms = gravitation_.SnapToForms();
  s.OwnedForm = gravitation_.OwnedForm();
  s.BorderDrag = dragging_.DragMode == kfdmBorder;
  s.ShadowSize = ShadowBand();
  const QRect outline = outline_ ? outline_->geometry() : QRect();
  s.Current = TRect::FromQRect(outline.isEmpty() ? form_->geometry() : outline);
  std::vector<TteSnapMonitor> monitors;
  for (const QScreen* screen : QGuiApplication::screens())
    monitors.push_back({TRect::FromQRect(screen->geometry()), TRect::FromQRect(screen->availableGeometry())});
  const QWidget* parent = form_->isWindow() ? nullptr : form_->parentWidget();
  const TRect parentClient = parent ? TRect::FromQRect(parent->rect()) : TRect{};
  s.Area = GetSnapArea(parent ? &parentClient : nullptr, monitors, TRect::FromQRect(form_->geometry()), stayOnTop_);
  std::vector<TTeDefaultForm*> others;
  for (TTeDefaultForm* other : LiveForms()) {
    // Only skinned windows (TTeForm) count; hint windows and the like do not.
    if (other == this || !other->Active() || !other->form_ || !other->form_->isVisible() ||
        !qobject_cast<TTeForm*>(other))
      continue;
    others.push_back(other);
    s.Others.push_back({TRect::FromQRect(other->form_->geometry()), other->gravitation_.SnapToForms()});
  }
  const TteSnapResult snapped = SnapBounds(TRect::FromQRect(proposed), s);
  for (int i : snapped.Carried) {
    QWidget* carried = others[size_t(i)]->form_;
    carried->move(carried->pos() + QPoint(snapped.CarryX, snapped.CarryY));
  }
  return snapped.Bounds.ToQRect();
}

bool TTeDefaultForm::MouseRelease(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::RightButton) {
    const int area = HitTest(p.x(), p.y());
    if (area == khtCaption) ShowSystemMenu(e->globalPosition().toPoint());
    return area != 0;
  }
  if (e->button() != Qt::LeftButton) return false;
  if (dragging_now_) {
    dragging_now_ = false;
    if (outline_) {
      const QRect r = outline_->geometry();
      outline_.reset();
      ApplyGeometry(r);
    }
    pressed_ = 0;
    form_->update();
    return true;
  }
  if (pressed_ == 0) return false;
  const int area = HitTest(p.x(), p.y());
  const int was = pressed_;
  pressed_ = 0;
  form_->update(0, 0, form_->width(), GetFrameClientRect().Top);
  // Released where it was pressed: the button acts, once the event is done.
  if (area == was && area == khtSysMenu)
    systemMenuTimer_.start(QApplication::doubleClickInterval());
  else if (area == was && IsButtonArea(area))
    QMetaObject::invokeMethod(this, [this, area] { RunButton(area); }, Qt::QueuedConnection);
  return true;
}

bool TTeDefaultForm::MouseDoubleClick(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return false;
  const QPoint p = e->position().toPoint();
  const int area = HitTest(p.x(), p.y());
  if (area == 0) return false;
  pressed_ = 0;
  if (area == khtCaption && HasIcon(TTeBorderIcon::kbiMaximize)) {
    QMetaObject::invokeMethod(this, [this] { state_ == kwsMinimized ? Restore() : Maximize(); }, Qt::QueuedConnection);
  } else if (area == khtSysMenu) {
    systemMenuTimer_.stop();
    // Through the form's own close, so that a busy window can refuse.
    QMetaObject::invokeMethod(this, [this] { Close(); }, Qt::QueuedConnection);
  }
  return true;
}

void TTeDefaultForm::RunButton(int area) {
  switch (area) {
    case khtClose: Close(); break;
    case khtHelp: Help(); break;
    case khtMinimize: Minimize(); break;
    case khtMaximize: Maximize(); break;
    case khtRollUp: Rollup(); break;
    case khtTray: MinimizeToTray(); break;
    case khtSysMenu: {
      const TRect r = GetButtonRect(1);
      ShowSystemMenu(form_->mapToGlobal(QPoint(r.Left, r.Bottom)));
      break;
    }
    default: break;
  }
}

// ---- commands

void TTeDefaultForm::Close() {
  bool allow = true;
  if (OnClose) OnClose(*this, allow);
  if (allow && form_) form_->close();
}

void TTeDefaultForm::Help() { QWhatsThis::enterWhatsThisMode(); }

// Rolled up, only the caption shows: the form's minimum size and its layout's are
// off until it unrolls. Each runs once however often it is asked.
void TTeDefaultForm::StartRollup() {
  if (rolledUp_) return;
  rolledUp_ = true;
  minimumBeforeRollup_ = form_->minimumSize();
  if (QLayout* layout = form_->layout()) layout->setSizeConstraint(QLayout::SetNoConstraint);
  form_->setMinimumSize(0, 0);
}

void TTeDefaultForm::EndRollup() {
  if (!rolledUp_) return;
  rolledUp_ = false;
  if (QLayout* layout = form_->layout()) layout->setSizeConstraint(QLayout::SetDefaultConstraint);
  if (minimumBeforeRollup_.isValid()) form_->setMinimumSize(minimumBeforeRollup_);
}

bool TTeDefaultForm::MinimizesInPlace() const {
  return form_ && form_->parentWidget() && !minimizeApplication_;
}

void TTeDefaultForm::SetMinimized(bool minimized) {
  // The frame's own change: the handler for the desktop's changes stays out of it.
  const bool was = ownStateChange_;
  ownStateChange_ = true;
  if (minimized) form_->showMinimized();
  else if (form_->isMinimized()) form_->showNormal();
  ownStateChange_ = was;
}

void TTeDefaultForm::ShowFromHiding() {
  if (state_ == kwsMinimized) {
    SetMinimized(false);
  } else if (state_ == kwsTray) {
    if (tray_) tray_->hide();
    form_->show();
    form_->raise();
    form_->activateWindow();
    for (const QPointer<QWidget>& w : hiddenWithTray_)
      if (w) w->show();
    hiddenWithTray_.clear();
  }
}

void TTeDefaultForm::Leave(TTeWindowState target) {
  if (state_ == kwsNormal) normalBounds_ = form_->geometry();
  if (target == kwsMinimized || target == kwsTray) returnPrev_ = prevState_;
  prevState_ = state_;
  state_ = target;
}

void TTeDefaultForm::ReturnFromHiding() {
  switch (prevState_) {
    case kwsMaximized:
      // Maximised again, over the monitor as it is now.
      state_ = kwsMaximized;
      prevState_ = returnPrev_;
      EndRollup();
      ApplyGeometry(GetMaximizedRect());
      break;
    case kwsRollup:
      // Minimising and the tray left the rolled-up bounds as they were (an owned
      // window minimised in place rolls up again where it was).
      if (state_ == kwsMinimized && MinimizesInPlace() && normalBounds_.isValid()) {
        state_ = kwsRollup;
        prevState_ = returnPrev_;
        EndRollup();
        ApplyGeometry(normalBounds_);
        StartRollup();
        ApplyGeometry(GetRollupRect());
        break;
      }
      state_ = kwsRollup;
      prevState_ = returnPrev_;
      StartRollup();
      break;
    default:
      ReturnToNormal();
      return;
  }
  ApplyFrame();
}

void TTeDefaultForm::ReturnToNormal() {
  ShowFromHiding();
  EndRollup();
  state_ = kwsNormal;
  prevState_ = kwsNormal;
  if (normalBounds_.isValid()) ApplyGeometry(normalBounds_);
  ApplyFrame();
}

void TTeDefaultForm::Maximize() {
  if (state_ == kwsMaximized) {
    Restore();
    return;
  }
  bool allow = true;
  if (OnMaximize) OnMaximize(*this, allow);
  if (!allow || !form_) return;
  ShowFromHiding();
  EndRollup();
  maximizedFrom_ = state_;
  Leave(kwsMaximized);
  ApplyGeometry(GetMaximizedRect());
  ApplyFrame();
}

void TTeDefaultForm::Minimize() {
  if (state_ == kwsMinimized) {
    Restore();
    return;
  }
  if (form_ && form_->isModal() && !minimizeApplication_) return;
  bool allow = true;
  if (OnMinimize) OnMinimize(*this, allow);
  if (!allow || !form_) return;
  if (state_ == kwsTray) ShowFromHiding();
  Leave(kwsMinimized);
  if (MinimizesInPlace()) {
    // An owned window shrinks to its caption at the bottom of its owner.
    StartRollup();
    ApplyGeometry(GetMinimizedRect());
    ApplyFrame();
    return;
  }
  if (minimizeApplication_) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isWindow() && w != form_ && !w->parentWidget()) w->showMinimized();
  }
  SetMinimized(true);
  ApplyFrame();
}

void TTeDefaultForm::Rollup() {
  if (state_ == kwsRollup) {
    Restore();
    return;
  }
  bool allow = true;
  if (OnRollup) OnRollup(*this, allow);
  if (!allow || !form_) return;
  ShowFromHiding();
  Leave(kwsRollup);
  StartRollup();
  ApplyGeometry(GetRollupRect());
  ApplyFrame();
}

void TTeDefaultForm::MinimizeToTray() {
  if (state_ == kwsTray) {
    Restore();
    return;
  }
  if (!form_ || form_->isModal()) return;
  TTeFormQueryTrayEvent query;
  QCoreApplication::sendEvent(form_, &query);
  if (query.Answer == 1) return;
  bool allow = true;
  if (OnMinToTray) OnMinToTray(*this, allow);
  if (!allow) return;
  // Without a tray to hold the icon the window would be out of reach.
  if (!TrayAvailable()) {
    Minimize();
    return;
  }
  // A minimised window shows normal again first, so that it comes back from the tray shown.
  if (state_ == kwsMinimized) SetMinimized(false);
  Leave(kwsTray);
  if (!tray_) {
    tray_ = std::make_unique<QSystemTrayIcon>();
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
      if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) Restore();
      else if (reason == QSystemTrayIcon::Context && trayMenuLink_) trayMenuLink_->Popup(QCursor::pos().x(), QCursor::pos().y());
      else if (reason == QSystemTrayIcon::Context) ShowSystemMenu(QCursor::pos());
    });
  }
  QIcon icon = form_->windowIcon();
  if (icon.isNull()) icon = QApplication::windowIcon();
  tray_->setIcon(icon);
  tray_->setToolTip((caption_.isEmpty() ? QApplication::applicationDisplayName() : caption_).left(63));
  tray_->show();
  form_->hide();
  // The whole application goes to the tray: its other windows hide with this one.
  if (minimizeApplication_)
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w != form_ && w->isVisible() && !w->parentWidget() &&
          (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) {
        hiddenWithTray_.push_back(w);
        w->hide();
      }
}

void TTeDefaultForm::RestoreTo(TTeWindowState target) {
  if (target != kwsRollup) EndRollup();
  switch (target) {
    case kwsMaximized:
      state_ = kwsMaximized;
      prevState_ = maximizedFrom_ == kwsMaximized ? kwsNormal : maximizedFrom_;
      ApplyGeometry(GetMaximizedRect());
      break;
    case kwsRollup:
      state_ = kwsRollup;
      prevState_ = kwsNormal;
      if (normalBounds_.isValid()) ApplyGeometry(normalBounds_);
      StartRollup();
      ApplyGeometry(GetRollupRect());
      break;
    default:
      state_ = kwsNormal;
      prevState_ = kwsNormal;
      if (normalBounds_.isValid()) ApplyGeometry(normalBounds_);
      break;
  }
  ApplyFrame();
}

void TTeDefaultForm::Restore() {
  if (!form_) return;
  switch (state_) {
    case kwsNormal:
      return;
    case kwsMaximized:
      if (prevState_ == kwsMinimized && !minimizeApplication_) {
        state_ = kwsMinimized;
        SetMinimized(true);
        ApplyFrame();
        return;
      }
      RestoreTo(prevState_ == kwsRollup ? kwsRollup : kwsNormal);
      return;
    case kwsMinimized:
    case kwsTray:
      ShowFromHiding();
      ReturnFromHiding();
      return;
    case kwsRollup:
      EndRollup();
      if (prevState_ == kwsMaximized) {
        RestoreTo(kwsMaximized);
      } else {
        // At the normal size, where the rolled-up window now is.
        if (normalBounds_.isValid()) normalBounds_.moveTopLeft(form_->pos());
        RestoreTo(kwsNormal);
      }
      return;
  }
}

void TTeDefaultForm::ApplyState(int state) {
  if (applyingState_) return;
  applyingState_ = true;
  switch (state) {
    case 1: if (state_ != kwsMaximized) Maximize(); break;
    case 2: if (state_ != kwsMinimized) Minimize(); break;
    case 3: if (state_ != kwsRollup) Rollup(); break;
    case 4: if (state_ != kwsTray) MinimizeToTray(); break;
    case 0: ReturnToNormal(); break;
    default: break;
  }
  applyingState_ = false;
}

// ---- system menu

std::unique_ptr<QMenu> TTeDefaultForm::BuildSystemMenu() {
  auto menu = std::make_unique<QMenu>();
  const auto add = [&](const QString& text, void (TTeDefaultForm::*command)()) {
    QAction* a = menu->addAction(text);
    // The command runs after the menu has closed.
    connect(a, &QAction::triggered, this, [this, command] { (this->*command)(); }, Qt::QueuedConnection);
    return a;
  };
  const bool inTray = state_ == kwsTray, minimized = state_ == kwsMinimized;
  if (state_ != kwsNormal) add(QStringLiteral("&Restore"), &TTeDefaultForm::Restore);
  if (HasIcon(TTeBorderIcon::kbiMinimize) && !minimized && !inTray)
    add(QStringLiteral("Mi&nimize"), &TTeDefaultForm::Minimize);
  if (HasIcon(TTeBorderIcon::kbiMaximize) && (state_ == kwsNormal || state_ == kwsRollup))
    add(QStringLiteral("Ma&ximize"), &TTeDefaultForm::Maximize);
  if (HasIcon(TTeBorderIcon::kbiRollup) && (state_ == kwsNormal || state_ == kwsMaximized))
    add(QStringLiteral("Ro&llup"), &TTeDefaultForm::Rollup);
  if (HasIcon(TTeBorderIcon::kbiTray) && !minimized && !inTray)
    add(QStringLiteral("Minimize to &Tray"), &TTeDefaultForm::MinimizeToTray);
  if (HasIcon(TTeBorderIcon::kbiClose)) {
    if (!menu->isEmpty()) menu->addSeparator();
    QAction* close = add(QStringLiteral("&Close"), &TTeDefaultForm::Close);
    close->setShortcut(QKeySequence(QStringLiteral("Alt+F4")));
    close->setShortcutVisibleInContextMenu(true);
  }
  if (OnSystemMenu) OnSystemMenu(*menu);
  return menu;
}

void TTeDefaultForm::ShowSystemMenu(QPoint global) {
  if (systemMenu_ && systemMenu_->FirstLevel()) return;  // already open
  // Rebuilding frees the previous menu: a command of it still on its way finds no
  // item and is dropped.
  systemMenu_.reset();
  systemActions_ = BuildSystemMenu();
  systemMenu_ = std::make_unique<TTePopupMenu>();
  systemMenu_->SetThemeLink(MenuThemeLink());
  systemMenu_->PopupMenuOptions().Assign(state_ == kwsTray ? trayMenuOptions_ : systemMenuOptions_);
  systemMenu_->Items().AddActions(*systemActions_);
  systemMenu_->Popup(global.x(), global.y(), form_);
}

// ---- events

void TTeDefaultForm::HandleMessage(QEvent* event) {
  if (!form_) return;
  switch (event->type()) {
    case QEvent::Paint:
      PaintEvent(static_cast<QPaintEvent*>(event));
      Handled();
      break;
    case QEvent::Resize:
      ApplyFrame();
      // A size change by code, by a new frame or by the desktop: the band and the
      // translucent parts compose over what is under the new size.
      if (form_->isVisible()) CaptureBackgroundAt(form_->geometry());
      break;
    case QEvent::Move:
      // Moved by someone else (the window manager): read what is under it now.
      if (form_->isVisible() && TRect::FromQRect(form_->geometry()) != backgroundRect_)
        CaptureBackgroundAt(form_->geometry());
      break;
    case QEvent::MouseButtonPress:
      if (MousePress(static_cast<QMouseEvent*>(event))) Handled();
      break;
    case QEvent::MouseMove:
      if (MouseMove(static_cast<QMouseEvent*>(event))) Handled();
      break;
    case QEvent::MouseButtonRelease:
      if (MouseRelease(static_cast<QMouseEvent*>(event))) Handled();
      break;
    case QEvent::MouseButtonDblClick:
      if (MouseDoubleClick(static_cast<QMouseEvent*>(event))) Handled();
      break;
    case QEvent::Leave:
      if (!dragging_now_) SetHot(0);
      break;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      active_ = event->type() == QEvent::WindowActivate;
      form_->update(QRegion(form_->rect()) - GetFrameClientRect().ToQRect());
      break;
    case QEvent::WindowTitleChange:
      SetCaption(form_->windowTitle());
      break;
    case QEvent::WindowIconChange:
      form_->update(GetButtonRect(1).ToQRect());
      break;
    case QEvent::WindowStateChange: {
      // Minimised or brought back by the desktop (a taskbar, a pager) rather than by the frame.
      if (ownStateChange_) break;
      const bool minimized = form_->windowState() & Qt::WindowMinimized;
      if (state_ == kwsMinimized && !minimized) {
        ReturnFromHiding();
      } else if (minimized && state_ != kwsMinimized && state_ != kwsTray) {
        Leave(kwsMinimized);
        ApplyFrame();
      }
      break;
    }
    case QEvent::Show: {
      // A show by the window manager (a desktop switch, an unmap and map) only keeps
      // the window on top.
      if (event->spontaneous()) {
        if (stayOnTop_) SetStayOnTop(true);
        break;
      }
      QPointer<TTeDefaultForm> self(this);
      if (!created_) {
        // The form is complete once it first shows.
        created_ = true;
        if (dragging_.DragMode == kfdmSystemSettings) dragging_.DragMode = kfdmFullDrag;
        // A window without an owner always offers its system menu.
        if (!form_->parentWidget()) borderIcons_ |= BorderIcon(TTeBorderIcon::kbiSystemMenu);
        if (OnCreate) OnCreate(*this);
        if (!self || !form_) break;
      }
      // A window that shows again reads the screen afresh, also at the same place.
      if (!ShowAnimation() && self && form_) CaptureAfresh();
      if (!self || !form_) break;
      if (stayOnTop_) SetStayOnTop(true);
      if (pending_) {
        QCoreApplication::postEvent(form_, new TTeFormStateEvent(int(*pending_)));
        pending_.reset();
      }
      if (OnFormShown) OnFormShown(*this);
      break;
    }
    default:
      if (event->type() == kFormRestoreCaptionEvent) {
        form_->update(0, 0, form_->width(), GetFrameClientRect().Top);
        Handled();
      } else if (event->type() == kFormMaximizeEvent) {
        Maximize();
        Handled();
      } else if (event->type() == kFormApplyStateEvent) {
        ApplyState(static_cast<TTeFormStateEvent*>(event)->State);
        Handled();
      } else if (event->type() == kFormRenderEvent) {
        Render(static_cast<TTeFormRenderEvent*>(event));
        Handled();
      } else if (event->type() == kFormTrayEvent) {
        Restore();
        Handled();
      }
      break;
  }
}

// ---- TTeForm

TTeForm::TTeForm(QWidget* form) : TTeDefaultForm(form) {
  ThemeManager().AddThemeClient(this);
  ApplyFrame();
}

TTeForm::~TTeForm() { ThemeManager().RemoveThemeClient(this); }

void TTeForm::SetThemeLink(TteCustomThemeLink* link) {
  if (link_ == link) return;
  link_ = link;
  ApplyFrame();
}

void TTeForm::SetThemeObject(const QString& name) {
  if (object_ == name) return;
  object_ = name;
  ApplyFrame();
}

bool TTeForm::Themed() const { return ThemeHasWindow(WindowKindOf(BorderStyle()), object_, link_); }

TteTheme* TTeForm::FrameTheme() const {
  if (Themed())
    if (TteTheme* theme = GetLinkTheme(link_)) return theme;
  return TTeDefaultForm::FrameTheme();
}

void TTeForm::ThemeMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kThemeLinkChangeMessage) {
    if (reinterpret_cast<const TteCustomThemeLink*>(lParam) == link_) ApplyFrame();
    return;
  }
  switch (int(wParam)) {
    case ktcReplaced:
    case ktcBecameCurrent:
    case ktcRemoved:
      ApplyFrame();
      if (WindowState() == kwsMaximized && Form()) Form()->setGeometry(GetMaximizedRect());
      break;
    case ktcLookChanged:
      if (Form()) Form()->update();
      QMetaObject::invokeMethod(this, [this] { ApplyFrame(); }, Qt::QueuedConnection);
      break;
    default:
      break;
  }
}

std::optional<QRegion> TTeForm::CreateRegion() const {
  if (!Themed() || !Form()) return std::nullopt;
  const QSize frame = FrameSize();
  return FrameTheme()->GetWindowRegion(WindowKindOf(BorderStyle()), {0, 0, frame.width(), frame.height()},
                                       ThemeObject());
}

int TTeForm::HitTest(int x, int y) const {
  if (!Themed()) return TTeDefaultForm::HitTest(x, y);
  if (!Form() || x < 0 || y < 0 || x >= FrameSize().width() || y >= FrameSize().height()) return 0;
  const int area = FrameTheme()->WindowHitTest(WindowKindOf(BorderStyle()), WindowInfoNow(), x, y, ThemeObject());
  return area != 0 ? area : SizeGripHit(x, y);
}
