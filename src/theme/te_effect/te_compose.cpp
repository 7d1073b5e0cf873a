#include "te_compose.h"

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
