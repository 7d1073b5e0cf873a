// Painted shadow and translucency of a window: with no layered windows to lean
// on, the window keeps a copy of the screen under itself (the captured
// background, in window coordinates) and composes its own pixels over it.
#pragma once

#include <QRect>
#include <QRegion>
#include <functional>
#include <optional>

#include "te_bitmap.h"
#include "te_form_options.h"

class QPainter;
class QWidget;

// The shadow's colour, 63 63 63 at alpha 128; its soft edge steps alpha down
// by 20, 70 and 120.
inline constexpr TteColor kShadowColor = 0x803F3F3F;

struct TteShadowGeometry {
  int Width = 0, Height = 0;  // the window, shadow included
  int FrameWidth = 0;         // the window less the shadow
  TRect Client;               // the frame's client rectangle
  int Size = 0;               // the shadow's width
};

// Paints the shadow bands beyond the client rectangle's right and bottom edges
// into the window-sized buffer, over the captured background (same coordinates).
// The frame is painted afterwards and covers everything inside the frame size.
void PaintShadow(TteBitmap& buffer, const TteShadowGeometry& g, const TteBitmap& background);

// The translucent frame: the four frame strips around the client rectangle get
// alpha value and the background is put under them.
void BlendFrame(TteBitmap& buffer, int frameWidth, int frameHeight, const TRect& client, uint8_t value,
                const TteBitmap& background);
// The translucent client background: a client-sized buffer gets alpha value and
// the background's part under the client rectangle is put under it.
void BlendClient(TteBitmap& clientBuffer, const TRect& client, uint8_t value, const TteBitmap& background);

// Reads screen pixels of a rectangle in screen coordinates into a bitmap of its
// size; leaves the bitmap empty where nothing can be read.
using TteScreenGrab = std::function<void(const TRect& r, TteBitmap& out)>;

// Takes a fresh copy of the screen under r. Only the parts of r that stored did
// not cover come from the screen (where the window now stands the screen shows
// the window itself); the rest comes from the previous copy. stored becomes r.
void CaptureBackground(TteBitmap& background, TRect& stored, const TRect& r, const TteScreenGrab& grab);

// ---- on the screen: reading it, and the show transition of a window

// Whether the screen's pixels can be read (X11; not Wayland nor offscreen): where
// they cannot, captured backgrounds, painted shadows, translucency and show
// transitions are off.
bool ScreenCaptureAvailable();
// The screen's pixels under r (global coordinates), opaque; out stays empty where
// they cannot be read.
void GrabScreen(const TRect& r, TteBitmap& out);
// Replaces the platform's screen reader (tests read a made-up screen this way);
// an empty function puts the platform's back.
void SetScreenReader(std::function<void(const TRect& r, TteBitmap& out)> reader);
// The window as it will show (with its children), into out; outside shape, when
// one is given, the key colour, which a transition leaves see-through.
void RenderWindowPicture(QWidget& window, const std::optional<QRegion>& shape, TteBitmap& out);
// Plays a show transition from the screen under the window's rectangle to
// newPicture on a surface over that rectangle, before the window shows (call it
// with the window placed and not yet on the screen); the last frame stays until
// the window has painted. False, and nothing done, where the screen cannot be read.
bool PlayShowTransition(QWidget& window, const TteAnimationRec& settings, const TteBitmap& newPicture);

// Hands the rectangle r of a finished bitmap to Qt: its alpha bytes there are
// set to 255 and it is drawn as an opaque RGB32 view of the bitmap's memory.
void DrawOpaque(QPainter& painter, TteBitmap& bitmap, const QRect& r);
