// Painted shadow and translucency of a window: with no layered windows to lean
// on, the window keeps a copy of the screen under itself (the captured
// background, in window coordinates) and composes its own pixels over it.
#pragma once

#include <functional>

#include "te_bitmap.h"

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
