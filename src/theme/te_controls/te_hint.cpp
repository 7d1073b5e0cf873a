// Skinned hints.
#include "te_hint.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "sys_colors.h"
#include "te_compose.h"
#include "te_theme.h"
#include "theme_manager.h"

namespace {

// Where the hint's top-left lies from the pointer (below its tip, as Qt's own tips).
constexpr QPoint kHintOffset(2, 16);
// How long a hint stays without a closing event, unless its control says otherwise.
constexpr int kHideTimeoutMs = 10000;

std::vector<TTeHint*>& LiveHints() {
  static std::vector<TTeHint*> hints;
  return hints;
}

QPointer<TTeHint>& LastHint() {
  static QPointer<TTeHint> last;
  return last;
}

// The main window a hint belongs to: the window of its nearest widget owner.
const QWidget* MainFormOf(const QObject* o) {
  for (; o; o = o->parent())
    if (o->isWidgetType()) return static_cast<const QWidget*>(o)->window();
  return nullptr;
}

TRect MeasureText(const QString& text) {
  static QImage scratch(1, 1, QImage::Format_ARGB32);
  TCanvas canvas(&scratch);
  canvas.Font = HintFont();
  uint32_t flags = DT_CALCRECT | DT_NOPREFIX;
  if (QGuiApplication::layoutDirection() == Qt::RightToLeft) flags |= DT_RTLREADING;
  TRect r{0, 0, 1000, 1000};
  canvas.DrawText(text, r, flags | DT_WORDBREAK);
  // Word-wrapped measuring keeps the offered width; the text is only as wide as
  // its widest line, which is its unwrapped width when that fits.
  TRect unwrapped{0, 0, 1000, 1000};
  canvas.DrawText(text, unwrapped, flags);
  r.Right = std::min(r.Right, unwrapped.Right);
  return r;
}

// The application-wide side of the hints: the tool-tip events of every widget come
// here while a TTeHint's handler is installed; the hint window lives here.
class THintManager : public QObject {
 public:
  static THintManager& Get() {
    static QPointer<THintManager> manager;
    if (!manager) manager = new THintManager(qApp);
    return *manager;
  }

  TTeHint* Handler() const { return handler_; }
  void SetHandler(TTeHint* hint) {
    handler_ = hint;
    Hide();
    if (hint) {
      // Qt's own tip (if one is up) goes; ours is made when first needed.
      QToolTip::hideText();
      if (!filtering_) qApp->installEventFilter(this);
      filtering_ = true;
    } else {
      if (filtering_) qApp->removeEventFilter(this);
      filtering_ = false;
      window_.reset();
    }
  }
  TTeHintWindow* Window() { return window_.get(); }

  void Hide() {
    hideTimer_.stop();
    watched_ = nullptr;
    if (window_ && window_->isVisible()) window_->hide();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::ToolTip && watched->isWidgetType()) {
      // A hint playing its show transition runs the event loop: no second one meanwhile.
      if (!showing_) {
        showing_ = true;
        closeWhenShown_ = false;
        QPointer<THintManager> self(this);
        ShowFor(static_cast<QWidget*>(watched), static_cast<QHelpEvent*>(event));
        if (!self) return true;
        showing_ = false;
        // A click or a key while the transition played closes the hint now it shows.
        if (closeWhenShown_) Hide();
      }
      event->accept();
      return true;
    }
    if (showing_) {
      if (IsHintClosingEvent(type)) closeWhenShown_ = true;
      return false;
    }
    if (!window_ || !window_->isVisible()) return false;
    if (IsHintClosingEvent(type)) {
      Hide();
    } else if (type == QEvent::MouseMove) {
      const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      if (!cursorRect_.contains(global)) Hide();
    } else if ((type == QEvent::Leave || type == QEvent::Hide) && watched == watched_) {
      Hide();
    }
    return false;
  }

 private:
  explicit THintManager(QObject* parent) : QObject(parent) {
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, [this] { Hide(); });
  }
  ~THintManager() override { window_.reset(); }

  // The text Qt would show for a tool tip at pos of w: an item view's item tip,
  // else the tool tip of the widget or of its nearest parent (within the window)
  // that has one. The record gets the control and the rectangle the tip belongs to.
  static QString HintTextAt(QWidget* w, QPoint pos, TTeHintInfo& info) {
    if (auto* view = qobject_cast<QAbstractItemView*>(w->parentWidget()); view && view->viewport() == w) {
      const QModelIndex index = view->indexAt(pos);
      const QString text = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
      if (!text.isEmpty()) {
        info.HintControl = view;
        const QRect item = view->visualRect(index) & w->rect();
        info.CursorRect = QRect(w->mapToGlobal(item.topLeft()), item.size());
        info.HideTimeout = view->toolTipDuration();
        return text;
      }
      pos = w->mapTo(view, pos);
      w = view;
    }
    for (QWidget* c = w; c; c = c->isWindow() ? nullptr : c->parentWidget()) {
      if (c->toolTip().isEmpty()) continue;
      info.HintControl = c;
      info.CursorRect = QRect(c->mapToGlobal(QPoint(0, 0)), c->size());
      info.HideTimeout = c->toolTipDuration();
      return c->toolTip();
    }
    return {};
  }

  void ShowFor(QWidget* w, QHelpEvent* e) {
    TTeHintInfo info;
    QString text = HintTextAt(w, e->pos(), info);
    TTeHint* hint = handler_;
    if (text.isEmpty() || !hint) {
      Hide();
      return;
    }
    info.CursorPos = e->globalPos();
    info.HintPos = e->globalPos() + kHintOffset;
    if (const QScreen* screen = QGuiApplication::screenAt(info.CursorPos)) info.HintMaxWidth = screen->geometry().width();
    if (info.HideTimeout <= 0) info.HideTimeout = kHideTimeoutMs;
    bool canShow = true;
    QPointer<QWidget> guard(w);
    QPointer<TTeHint> hintGuard(hint);
    hint->ShowHint(text, canShow, info);
    // The handler may have freed the control or the hint itself.
    if (!canShow || text.isEmpty() || !guard || !hintGuard || handler_ != hint) {
      Hide();
      return;
    }
    // A hint handed to something that is no TTeHint has nobody to measure and paint
    // it: the toolkit's own tip shows the text.
    if (!info.HintData) {
      Hide();
      QToolTip::showText(info.CursorPos, text, w, QRect(w->mapFromGlobal(info.CursorRect.topLeft()),
                                                        info.CursorRect.size()), info.HideTimeout);
      return;
    }
    if (!window_) window_ = std::make_unique<TTeHintWindow>();
    // Where a tip must belong to a window to be placed (Wayland), it belongs to the control's.
    window_->winId();
    if (QWindow* tip = window_->windowHandle()) tip->setTransientParent(w->window()->windowHandle());
    TRect r = window_->CalcHintRect(info.HintMaxWidth, text, info.HintData);
    r = r.Offset(info.HintPos.x(), info.HintPos.y());
    watched_ = w;
    cursorRect_ = info.CursorRect;
    window_->ActivateHint(r.ToQRect(), text, info.HintData);
    if (info.HideTimeout > 0) hideTimer_.start(info.HideTimeout);
  }

  QPointer<TTeHint> handler_;
  bool filtering_ = false;
  bool showing_ = false;
  bool closeWhenShown_ = false;
  std::unique_ptr<TTeHintWindow> window_;
  QPointer<QWidget> watched_;
  QRect cursorRect_;
  QTimer hideTimer_;
};

}  // namespace

const TFont& HintFont() {
  static const TFont font = [] {
    TFont f{QApplication::font("QStatusBar")};
    f.Color = GetSysColor(COLOR_INFOTEXT);
    return f;
  }();
  return font;
}

bool IsHintClosingEvent(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ApplicationActivate:
    case QEvent::ApplicationDeactivate:
      return true;
    default:
      return false;
  }
}

QRect ClampHintRect(QRect r, const QList<QRect>& monitors) {
  if (monitors.isEmpty()) return r;
  const QRect* holder = nullptr;
  for (const QRect& m : monitors)
    if (m.contains(r.topLeft())) {
      holder = &m;
      break;
    }
  // Off every monitor (the pointer in the bottom rows of one, the hint below it):
  // the monitor nearest to the top-left, the first of equals.
  if (!holder) {
    long long best = -1;
    for (const QRect& m : monitors) {
      const long long dx = std::max({0, m.left() - r.left(), r.left() - m.right()});
      const long long dy = std::max({0, m.top() - r.top(), r.top() - m.bottom()});
      if (best < 0 || dx * dx + dy * dy < best) best = dx * dx + dy * dy, holder = &m;
    }
  }
  const QRect& m = *holder;
  if (r.top() + r.height() > m.top() + m.height()) r.moveTop(m.top() + m.height() - r.height());
  if (r.left() + r.width() > m.left() + m.width()) r.moveLeft(m.left() + m.width() - r.width());
  if (r.left() < m.left()) r.moveLeft(m.left());
  if (r.top() < m.top()) r.moveTop(m.top());
  return r;
}

// ---- TTeHint

TTeHint::TTeHint(QObject* owner) : QObject(owner) {
  LiveHints().push_back(this);
  LastHint() = this;
  SetActive(true);
}

TTeHint::~TTeHint() {
  std::erase(LiveHints(), this);
  // The handler in force before this one comes back (none: Qt's own tips again).
  if (installed_ && THintManager::Get().Handler() == this) {
    TTeHint* previous = previous_;
    THintManager::Get().SetHandler(previous);
  }
}

void TTeHint::SetActive(bool active) {
  active_ = active;
  if (!active) return;
  THintManager& manager = THintManager::Get();
  if (manager.Handler() != this) {
    previous_ = manager.Handler();
    manager.SetHandler(this);
  }
  installed_ = true;
  const QWidget* mine = MainFormOf(this);
  for (TTeHint* other : LiveHints())
    if (other != this && other->active_ && MainFormOf(other) == mine) other->active_ = false;
}

void TTeHint::ShowHint(QString& hintStr, bool& canShow, TTeHintInfo& info) {
  info.HintData = this;
  if (OnShowHint) OnShowHint(hintStr, canShow, info);
}

bool TTeHint::ThemeHasHintNow() const { return ThemeHasHint(0, themeObject_, nullptr); }

TRect TTeHint::CalcHintRect(const QString& text) const {
  const TRect t = MeasureText(text);
  int w = t.Width(), h = t.Height();
  TteTheme* theme = ThemeManager().CurrentTheme();
  if (theme && ThemeHasHintNow()) {
    const TRect c = theme->HintContentRect(0, {0, 0, 100, 100}, QStringLiteral("default"));
    w += 100 - c.Width();
    h += 100 - c.Height();
  } else {
    w += 6;
    h += 6;
  }
  if (shadow_.Enabled()) {
    w += shadow_.Size();
    h += shadow_.Size();
  }
  return {0, 0, w, h};
}

TTeHint* TTeHint::LastCreated() { return LastHint(); }
TTeHint* TTeHint::Installed() { return THintManager::Get().Handler(); }
TTeHintWindow* TTeHint::Window() { return THintManager::Get().Window(); }

// ---- TTeHintForm

TTeHintForm::TTeHintForm(TTeHintWindow* window) : TTeDefaultForm(window), window_(window) {
  SetBorderStyle(TTeBorderStyle::kbsNone);
  Dragging().Moveable = false;
  Dragging().Sizeable = false;
  SetPerformance(ksfpDoubleBuffer);
}

TRect TTeHintForm::BodyRect() const {
  const int s = Shadow().Enabled() && window_->HintInCharge() ? Shadow().Size() : 0;
  return {0, 0, std::max(0, window_->width() - s), std::max(0, window_->height() - s)};
}

bool TTeHintForm::ShadowShown() const {
  return Shadow().Enabled() && window_->HintInCharge() && !background_.Empty();
}

std::optional<QRegion> TTeHintForm::CreateRegion() const {
  // Without a background to paint the shadow over, the band is left out of the window.
  if (Shadow().Enabled() && window_->HintInCharge() && background_.Empty()) return QRegion(BodyRect().ToQRect());
  return std::nullopt;
}

void TTeHintForm::CaptureUnder(const QRect& global) {
  background_.Clear();
  backgroundRect_ = {};
  if (!window_->HintInCharge() || !(Shadow().Enabled() || Blending().Enabled())) return;
  CaptureBackground(background_, backgroundRect_, TRect::FromQRect(global), GrabScreen);
  // A background that could not be read (another platform) is no background.
  if (!ScreenCaptureAvailable()) background_.Clear();
}

void TTeHintForm::PaintHintBody(TCanvas& canvas, const TRect& p) const {
  if (!window_->HintInCharge()) return;
  canvas.Font = HintFont();
  TteTheme* theme = ThemeManager().CurrentTheme();
  const QString object = QStringLiteral("default");
  TRect c = p;
  if (theme && window_->HintInCharge()->ThemeHasHintNow()) {
    theme->PaintHint(0, canvas, p, object);
    c = theme->HintContentRect(0, p, object);
  } else {
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.Brush.Color = GetSysColor(COLOR_INFOBK);
    canvas.FillRect(p);
    canvas.Pen.Style = TPenStyle::psSolid;
    canvas.Pen.Width = 1;
    if (ThemeManager().PlatformStylesActive()) {
      canvas.Brush.Color = GetSysColor(COLOR_BTNSHADOW);
      canvas.FrameRect(p);
    } else {
      canvas.Pen.Color = GetSysColor(COLOR_3DLIGHT);
      canvas.Polyline({{p.Left, p.Bottom - 2}, {p.Left, p.Top}, {p.Right - 1, p.Top}});
      canvas.Pen.Color = GetSysColor(COLOR_3DDKSHADOW);
      canvas.Polyline({{p.Right - 1, p.Top}, {p.Right - 1, p.Bottom - 1}, {p.Left - 1, p.Bottom - 1}});
    }
  }
  const QString text = window_->Text();
  if (text.isEmpty()) return;
  uint32_t flags = DT_WORDBREAK | DT_CENTER | DT_NOPREFIX;
  if (QGuiApplication::layoutDirection() == Qt::RightToLeft) flags |= DT_RTLREADING;
  TRect t = c;
  canvas.DrawText(text, t, flags | DT_CALCRECT);
  t = CenteredBox(c, t.Width(), t.Height());
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.DrawText(text, t, flags);
}

void TTeHintForm::PaintClientBackground(TCanvas& canvas, const TRect&) {
  const int w = window_->width(), h = window_->height();
  if (w <= 0 || h <= 0) return;
  const TRect body = BodyRect();
  TteBitmap picture;
  picture.SetSize(w, h);
  picture.Fill(kTeColorKey);
  if (ShadowShown()) {
    TteShadowGeometry g;
    g.Width = w;
    g.Height = h;
    g.FrameWidth = body.Right;
    g.Client = body;
    g.Size = Shadow().Size();
    PaintShadow(picture, g, background_);
  }
  picture.FillRect(body, 0xFF000000u);
  PaintHintBody(picture.Canvas(), body);
  if (Blending().Enabled() && !background_.Empty()) {
    picture.SetAlphaRect(uint8_t(Blending().Value()), body);
    picture.DrawUnder(background_, 0, 0, body);
  }
  picture.Draw(canvas, 0, 0);
}

// ---- TTeHintWindow

TTeHintWindow::TTeHintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowFlag(Qt::WindowTransparentForInput);
  setWindowFlag(Qt::WindowDoesNotAcceptFocus);
  // A name of its own: untitled, it would carry the application's name.
  setWindowTitle(QStringLiteral("hint"));
  form_ = std::make_unique<TTeHintForm>(this);
  setMinimumSize(form_->GetMinTrackSize());
}

TTeHintWindow::~TTeHintWindow() { form_.reset(); }

void TTeHintWindow::SetText(const QString& text) {
  text_ = text;
  if (activating_) return;
  const QFontMetrics metrics(HintFont());
  resize(metrics.horizontalAdvance(text) + 30, metrics.height() + 20);
  update();
}

TRect TTeHintWindow::CalcHintRect(int, const QString& text, TTeHint* data, TRect rect) const {
  if (!data) return rect;
  return data->CalcHintRect(text);
}

void TTeHintWindow::ActivateHint(QRect r, const QString& text, TTeHint* data) {
  activating_ = true;
  SetText(text);
  QList<QRect> monitors;
  for (const QScreen* screen : QGuiApplication::screens()) monitors << screen->geometry();
  r = ClampHintRect(r, monitors);
  hint_ = data;
  if (data) {
    form_->Blending().Assign(data->Blending());
    form_->Shadow().Assign(data->Shadow());
    form_->Animation().Assign(data->Animation());
  } else {
    form_->Shadow().SetEnabled(false);
    form_->Blending().SetEnabled(false);
    form_->Animation().SetEnabled(false);
  }
  // A new hint shows afresh: its background is read and its transition played.
  if (isVisible()) hide();
  setGeometry(r);
  form_->CaptureUnder(r);
  form_->ApplyFrame();
  show();
  update();
  activating_ = false;
}
