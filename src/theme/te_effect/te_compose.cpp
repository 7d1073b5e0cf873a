#include "te_compose.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPaintEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "te_effect_engine.h"

namespace {

TteColor ShadowWithAlpha(int alpha) { return (kShadowColor & 0x00FFFFFFu) | (TteColor(alpha) << 24); }

// One shadow band: four fills, each one pixel smaller towards the band's outer
// corner (shrinking by dx horizontally and dy vertically), with the corner pixel
// of each a step lighter, so the outer edge is soft and its corner rounded.
void ShadowBand(TteBitmap& buffer, TRect b, int dx, int dy) {
  static constexpr int kFill[4] = {8, 58, 108, 128};
  static constexpr int kCorner[3] = {8, 8, 58};
  for (int step = 0; step < 4; ++step) {
    buffer.FillRect(b, ShadowWithAlpha(kFill[step]));
    if (step < 3 && !b.IsEmpty()) {
      const int x = dx > 0 ? b.Right - 1 : b.Left;
      const int y = dy > 0 ? b.Bottom - 1 : b.Top;
      if (buffer.BoundsRect().Contains(x, y)) buffer.SetPixel(x, y, ShadowWithAlpha(kCorner[step]));
    }
    // dx > 0 shrinks the right edge, dx < 0 the left one; dy likewise (dy < 0 the top).
    if (dx > 0) --b.Right; else ++b.Left;
    if (dy > 0) --b.Bottom; else ++b.Top;
  }
}

void Under(TteBitmap& buffer, const TteBitmap& background, const TRect& r) {
  buffer.DrawUnder(background, r.Left, r.Top, r);
}

}  // namespace

void PaintShadow(TteBitmap& buffer, const TteShadowGeometry& g, const TteBitmap& background) {
  const int w = g.Width, h = g.Height, s = g.Size, cr = g.Client.Right, cb = g.Client.Bottom;
  buffer.FillRect({cr, 0, w, s}, kTeColorKey);
  ShadowBand(buffer, {cr, s, w, cb}, +1, -1);
  Under(buffer, background, {cr, 0, w, h});
  buffer.FillRect({0, cb, s, h}, kTeColorKey);
  ShadowBand(buffer, {s, cb, g.FrameWidth, h}, -1, +1);
  Under(buffer, background, {0, cb, cr, h});
  ShadowBand(buffer, {cr, cb, w, h}, +1, +1);
  Under(buffer, background, {cr, cb, w, h});
}

void BlendFrame(TteBitmap& buffer, int frameWidth, int frameHeight, const TRect& c, uint8_t value,
                const TteBitmap& background) {
  const int fw = frameWidth, fh = frameHeight;
  buffer.SetAlphaRect(value, {0, 0, fw, c.Top});
  buffer.SetAlphaRect(value, {0, c.Bottom, fw, fh});
  buffer.SetAlphaRect(value, {0, c.Top, c.Left, fh});
  buffer.SetAlphaRect(value, {c.Right, c.Top, fw, fh});
  Under(buffer, background, {0, 0, fw, c.Top});
  Under(buffer, background, {0, c.Bottom, fw, fh});
  Under(buffer, background, {0, c.Top, c.Left, c.Bottom});
  Under(buffer, background, {c.Right, c.Top, fw, c.Bottom});
}

void BlendClient(TteBitmap& clientBuffer, const TRect& client, uint8_t value, const TteBitmap& background) {
  clientBuffer.SetAlpha(value);
  clientBuffer.DrawUnder(background, 0, 0, client);
}

void CaptureBackground(TteBitmap& background, TRect& stored, const TRect& r, const TteScreenGrab& grab) {
  if (r == stored) return;
  // Nothing lies under an empty rectangle: the copy goes and the next one reads afresh.
  if (r.IsEmpty()) {
    background.Clear();
    stored = r;
    return;
  }
  TteBitmap fresh;
  fresh.SetSize(r.Width(), r.Height());
  fresh.Fill(0);
  auto fromScreen = [&](const TRect& part) {
    if (part.IsEmpty()) return;
    TteBitmap piece;
    grab(part, piece);
    if (!piece.Empty()) piece.Draw(fresh, part.Left - r.Left, part.Top - r.Top);
  };
  const TRect i = background.Empty() ? TRect{} : IntersectRect(r, stored);
  if (i.IsEmpty()) {
    fromScreen(r);
  } else {
    fromScreen({r.Left, r.Top, i.Left, r.Bottom});
    fromScreen({i.Left, r.Top, i.Right, i.Top});
    fromScreen({i.Right, r.Top, r.Right, r.Bottom});
    fromScreen({i.Left, i.Bottom, i.Right, r.Bottom});
    background.Draw(fresh, i.Left - r.Left, i.Top - r.Top, i.Offset(-stored.Left, -stored.Top));
  }
  background.Assign(fresh);
  stored = r;
}

// ---- on the screen

void DrawOpaque(QPainter& painter, TteBitmap& bitmap, const QRect& r) {
  bitmap.SetAlphaRect(255, TRect::FromQRect(r));
  const QImage view(reinterpret_cast<const uchar*>(bitmap.Bits()), bitmap.Width(), bitmap.Height(),
                    qsizetype(bitmap.Width()) * 4, QImage::Format_RGB32);
  // Clipped to r alone, the copy is one block transfer. Under the paint event's
  // clip of many rectangles Qt would blend it scan line by scan line and hand the
  // lines to its worker threads, which costs more in waking them than the copy.
  painter.save();
  painter.setClipRect(r, Qt::IntersectClip);
  painter.drawImage(r.topLeft(), view, r);
  painter.restore();
}

namespace {
std::function<void(const TRect&, TteBitmap&)>& ScreenReaderOverride() {
  static std::function<void(const TRect&, TteBitmap&)> reader;
  return reader;
}
}  // namespace

void SetScreenReader(std::function<void(const TRect& r, TteBitmap& out)> reader) {
  ScreenReaderOverride() = std::move(reader);
}

bool ScreenCaptureAvailable() {
  return ScreenReaderOverride() || QGuiApplication::platformName() == QLatin1String("xcb");
}

void GrabScreen(const TRect& r, TteBitmap& out) {
  out.Clear();
  if (!ScreenCaptureAvailable() || r.IsEmpty()) return;
  if (ScreenReaderOverride()) {
    ScreenReaderOverride()(r, out);
    return;
  }
  QScreen* screen = QGuiApplication::screenAt(QPoint(r.Left, r.Top));
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect g = screen->geometry();
  const QPixmap pixels = screen->grabWindow(0, r.Left - g.x(), r.Top - g.y(), r.Width(), r.Height());
  if (pixels.isNull()) return;
  QImage image = pixels.toImage().convertToFormat(QImage::Format_RGB32);
  // Parts beyond the screen's edge come back missing: the picture keeps the asked size.
  if (image.size() != QSize(r.Width(), r.Height())) {
    QImage sized(r.Width(), r.Height(), QImage::Format_RGB32);
    sized.fill(Qt::black);
    QPainter(&sized).drawImage(0, 0, image);
    image = sized;
  }
  out.Assign(image);
}

// The top-level surface a show transition plays on: over the window's place, above
// everything, taking no input; it repaints whenever the engine has drawn a frame.
class TTeEffectSurface : public QWidget {
 public:
  TTeEffectSurface(const QRect& global, const TteBitmap& first)
      : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                             Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // A name of its own: untitled, it would carry the application's name.
    setWindowTitle(QStringLiteral("transition"));
    picture_.Assign(first);
    setGeometry(global);
    connect(&EffectEngine(), &TteEffectEngine::FrameDrawn, this, [this](TCanvas* canvas) {
      if (canvas == &picture_.Canvas()) repaint();
    });
  }
  TCanvas& Canvas() { return picture_.Canvas(); }

  // Stays over window until it has painted itself (and 50 ms for that paint to
  // reach the screen), at most a second, and goes with the window.
  void HoldOver(QWidget* window) {
    window_ = window;
    window->installEventFilter(this);
    QTimer::singleShot(1000, this, [this] { deleteLater(); });
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter painter(this);
    for (const QRect& r : e->region()) DrawOpaque(painter, picture_, r);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Paint && window_->isVisible() && !going_) {
      going_ = true;
      QTimer::singleShot(50, this, [this] { deleteLater(); });
    } else if (watched == window_ && (event->type() == QEvent::Hide || event->type() == QEvent::Destroy)) {
      deleteLater();
    }
    return false;
  }

 private:
  TteBitmap picture_;
  QPointer<QWidget> window_;
  bool going_ = false;
};

void RenderWindowPicture(QWidget& window, const std::optional<QRegion>& shape, TteBitmap& out) {
  QImage image(window.size(), QImage::Format_ARGB32);
  image.fill(0xFF000000u);
  window.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  out.Assign(image);
  out.SetAlpha(255);
  if (shape && !shape->isEmpty())
    for (const QRect& outside : QRegion(0, 0, window.width(), window.height()) - *shape)
      out.FillRect(TRect::FromQRect(outside), kTeColorKey);
}

bool PlayShowTransition(QWidget& window, const TteAnimationRec& settings, const TteBitmap& newPicture) {
  const QRect r = window.geometry();
  if (r.isEmpty() || newPicture.Empty()) return false;
  TteBitmap oldPicture;
  GrabScreen(TRect::FromQRect(r), oldPicture);
  if (oldPicture.Empty()) return false;
  auto* surface = new TTeEffectSurface(r, oldPicture);
  QPointer<TTeEffectSurface> held(surface);
  surface->show();
  QPointer<QWidget> guard(&window);
  RunEffect(&surface->Canvas(), 0, 0, settings, newPicture, oldPicture, &window);
  if (!held) return true;
  if (guard) surface->HoldOver(&window);
  else surface->deleteLater();
  return true;
}

