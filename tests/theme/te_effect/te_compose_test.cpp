#include <gtest/gtest.h>

#include "te_compose.h"

namespace {

constexpr TteColor kWhite = 0xFFFFFFFF;

// A background whose every pixel tells where it was.
TteColor Marked(int x, int y) { return MakeTeColor(x * 8, y * 8, 77); }

void MarkedBackground(TteBitmap& b, int w, int h, int dx = 0, int dy = 0) {
  b.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Marked(x + dx, y + dy));
}

// A 16 x 12 frame with a 4-pixel shadow: the window is 20 x 16.
TteShadowGeometry ShadowedWindow() { return {20, 16, 16, {2, 3, 14, 10}, 4}; }

// The shadow of g painted over a white background into a buffer of the frame's colour.
void ShadowOverWhite(const TteShadowGeometry& g, TteBitmap& buffer) {
  TteBitmap background;
  background.SetSize(g.Width, g.Height);
  background.Fill(kWhite);
  buffer.SetSize(g.Width, g.Height);
  buffer.Fill(0xFF102030);
  PaintShadow(buffer, g, background);
}

// Over white, the shadow colour 63 at alpha a gives (255 (256 - a) + 63 a) / 256
// and alpha (255 * 256 + a (a - 255)) / 256, both rounded down.
TEST(Shadow, SoftBandsOverTheBackground) {
  const TteShadowGeometry g = ShadowedWindow();
  TteBitmap buffer;
  ShadowOverWhite(g, buffer);
  struct Case {
    int X, Y;
    TteColor Expected;
  };
  const Case cases[] = {
      // The right band, outermost column inwards: alpha 8, 58, 108, 128.
      {19, 8, 0xF7F9F9F9}, {18, 8, 0xD2D3D3D3}, {17, 8, 0xC0AEAEAE}, {16, 8, 0xBF9F9F9F},
      // The bottom band, outermost row inwards.
      {8, 15, 0xF7F9F9F9}, {8, 14, 0xD2D3D3D3}, {8, 13, 0xC0AEAEAE}, {8, 12, 0xBF9F9F9F},
      // Rounded outer corners: each step's corner pixel is a step lighter.
      {19, 4, 0xF7F9F9F9}, {18, 5, 0xF7F9F9F9}, {17, 6, 0xD2D3D3D3}, {16, 7, 0xBF9F9F9F},
      {19, 15, 0xF7F9F9F9}, {18, 14, 0xF7F9F9F9}, {17, 13, 0xD2D3D3D3}, {16, 12, 0xBF9F9F9F},
      {4, 15, 0xF7F9F9F9}, {5, 14, 0xF7F9F9F9}, {6, 13, 0xD2D3D3D3}, {7, 12, 0xBF9F9F9F},
      // The gaps above the right band and left of the bottom band show the background.
      {19, 0, kWhite}, {16, 3, kWhite}, {0, 15, kWhite}, {3, 12, kWhite},
      // Inside the frame, above the bands, nothing changes.
      {13, 2, 0xFF102030}, {1, 9, 0xFF102030},
  };
  for (const Case& c : cases)
    EXPECT_EQ(buffer.GetPixel(c.X, c.Y), c.Expected) << std::hex << c.X << "," << c.Y << ": 0x"
                                                     << buffer.GetPixel(c.X, c.Y);
}

TEST(Shadow, GapsShowTheBackgroundUnderTheSamePixel) {
  const TteShadowGeometry g = ShadowedWindow();
  TteBitmap background, buffer;
  MarkedBackground(background, g.Width, g.Height);
  buffer.SetSize(g.Width, g.Height);
  buffer.Fill(0xFF102030);
  PaintShadow(buffer, g, background);
  for (int y = 0; y < 4; ++y)
    for (int x = 14; x < 20; ++x) EXPECT_EQ(buffer.GetPixel(x, y), Marked(x, y)) << x << "," << y;
  for (int y = 10; y < 16; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(buffer.GetPixel(x, y), Marked(x, y)) << x << "," << y;
}

// At alpha 128 over white each channel becomes (255 + c) / 2 rounded down and
// alpha (255 * 256 - 128 * 127) / 256 = 191.
TEST(Blending, FrameStripsBecomeTranslucentOverTheBackground) {
  const TRect client{3, 4, 17, 12};
  TteBitmap background, buffer;
  background.SetSize(20, 16);
  background.Fill(kWhite);
  buffer.SetSize(20, 16);
  buffer.Fill(0xFF204080);
  BlendFrame(buffer, 20, 16, client, 128, background);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 20; ++x) {
      const TteColor expected = client.Contains(x, y) ? 0xFF204080 : 0xBF8F9FBF;
      ASSERT_EQ(buffer.GetPixel(x, y), expected) << x << "," << y;
    }
}

TEST(Blending, ClientBackgroundTakesTheBackgroundUnderTheClientRectangle) {
  const TRect client{5, 6, 9, 9};
  TteBitmap background, buffer;
  MarkedBackground(background, 20, 16);
  buffer.SetSize(client.Width(), client.Height());
  buffer.Fill(0xFF204080);
  BlendClient(buffer, client, 0, background);  // fully see-through: the background itself
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x)
      EXPECT_EQ(buffer.GetPixel(x, y), Marked(client.Left + x, client.Top + y)) << x << "," << y;
  buffer.Fill(0xFF204080);
  BlendClient(buffer, client, 255, background);  // opaque: unchanged
  EXPECT_EQ(buffer.GetPixel(1, 1), 0xFF204080u);
}

// A moved window copies from the screen only what it did not cover before; the
// part it covered comes from the previous copy, since the screen there shows the
// window itself.
TEST(CapturedBackground, AMoveReadsOnlyTheNewlyUncoveredStrips) {
  TteBitmap screen;
  MarkedBackground(screen, 30, 30);
  std::vector<TRect> reads;
  const TteScreenGrab grab = [&](const TRect& r, TteBitmap& out) {
    reads.push_back(r);
    out.SetSize(r.Width(), r.Height());
    screen.Draw(out, 0, 0, r);
  };
  TteBitmap background;
  TRect stored;
  CaptureBackground(background, stored, {4, 4, 14, 12}, grab);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0], (TRect{4, 4, 14, 12}));
  // The window now shows on the screen where it stands.
  screen.FillRect({4, 4, 14, 12}, 0xFFFF00FF);
  reads.clear();
  const TRect moved{7, 2, 17, 10};
  CaptureBackground(background, stored, moved, grab);
  EXPECT_EQ(stored, moved);
  const std::vector<TRect> strips{{14, 2, 17, 10}, {7, 2, 14, 4}};  // right of and above the overlap
  std::vector<TRect> sorted = reads;
  std::sort(sorted.begin(), sorted.end(), [](const TRect& a, const TRect& b) { return a.Left > b.Left; });
  EXPECT_EQ(sorted, strips);
  for (int y = 0; y < moved.Height(); ++y)
    for (int x = 0; x < moved.Width(); ++x)
      ASSERT_EQ(background.GetPixel(x, y), Marked(moved.Left + x, moved.Top + y)) << x << "," << y;
  reads.clear();
  CaptureBackground(background, stored, moved, grab);  // the same rectangle: nothing to do
  EXPECT_TRUE(reads.empty());
  // An empty rectangle (a window of no size) has nothing under it: the copy goes.
  CaptureBackground(background, stored, {7, 2, 7, 10}, grab);
  EXPECT_TRUE(reads.empty());
  EXPECT_TRUE(background.Empty());
  EXPECT_EQ(stored, (TRect{7, 2, 7, 10}));
  // Back at the old place everything is read again.
  CaptureBackground(background, stored, moved, grab);
  EXPECT_EQ(reads, std::vector<TRect>{moved});
}

// A band narrower than its four rings (a tiny window, a 2-pixel shadow under a
// frame without border): the rings that fall empty set no corner pixel, so every
// band pixel is composed over the background and the frame keeps its own pixels.
TEST(Shadow, RingsThatFallEmptyLeaveTheirCornerAlone) {
  const TteShadowGeometry g{6, 6, 4, {0, 0, 4, 4}, 2};
  TteBitmap buffer;
  ShadowOverWhite(g, buffer);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(buffer.GetPixel(x, y), 0xFF102030u) << "frame " << x << "," << y;
  // Outermost band pixels: alpha 8 over white; the inner ones alpha 58 over white.
  EXPECT_EQ(buffer.GetPixel(4, 3), 0xF7F9F9F9u);
  EXPECT_EQ(buffer.GetPixel(3, 4), 0xF7F9F9F9u);
  for (const auto& [x, y] : {std::pair{5, 2}, {4, 2}, {5, 3}, {2, 5}, {2, 4}, {3, 5}, {5, 5}})
    EXPECT_EQ(buffer.GetPixel(x, y) >> 24, 0xF7u) << "band " << x << "," << y;
}

}  // namespace
