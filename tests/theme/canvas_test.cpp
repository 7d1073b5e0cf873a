// TCanvas on a bitmap's pixels: shapes, clipping, origin, glyphs, and the untouched alpha byte.
#include "canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "round_even.h"
#include "te_bitmap.h"

namespace {

// Builds a w x h bitmap filled with one known colour, so that every test can find what a drawing
// changed by comparing pixels against that colour.
std::unique_ptr<TteBitmap> Filled(int w, int h, TteColor c) {
  auto b = std::make_unique<TteBitmap>();
  b->SetSize(w, h);
  b->Fill(c);
  return b;
}

// The pixels whose value differs from `background`, as a picture of '#' and '.'.
std::string Picture(const TteBitmap& b, TteColor background) {
  // Each row becomes one text line ended by '\n', so a 5 x 3 bitmap gives three lines of five
  // characters; the result does not depend on which colour was drawn.
  std::string out;
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) out += b.GetPixel(x, y) == background ? '.' : '#';
    out += '\n';
  }
  return out;
}

// Pen and brush get the same colour, so outline and fill look alike in a picture; a test that
// needs them apart sets Brush.Color again afterwards, as the rectangle test does.
void Solid(TCanvas& c, TColor color) {
  c.Pen.Style = TPenStyle::psSolid;
  c.Pen.Width = 1;
  c.Pen.Color = color;
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = color;
}

}  // namespace

// Every operation draws RGB(1,2,3) on a fresh 20 x 20 bitmap whose pixels are 0x12A0B0C0, whose
// top byte is 0x12; after drawing, each pixel must still carry 0x12 there and at least one pixel
// must differ.
TEST(Canvas, DrawingChangesColourButNeverTheAlphaByte) {
  const std::pair<const char*, std::function<void(TCanvas&)>> ops[] = {
      {"FillRect", [](TCanvas& c) { c.FillRect({0, 0, 20, 20}); }},
      {"Rectangle", [](TCanvas& c) { c.Rectangle({2, 2, 18, 18}); }},
      {"LineTo", [](TCanvas& c) { c.MoveTo(0, 0); c.LineTo(19, 13); }},
      {"Polygon", [](TCanvas& c) { c.Polygon({{1, 1}, {18, 4}, {6, 17}}); }},
      {"Ellipse", [](TCanvas& c) { c.Ellipse({0, 0, 20, 20}); }},
      {"RoundRect", [](TCanvas& c) { c.RoundRect({0, 0, 20, 20}, 6, 6); }},
      {"DrawText", [](TCanvas& c) { TRect r{0, 0, 20, 20}; c.DrawText("Hg", r, DT_SINGLELINE); }},
      {"FrameControl", [](TCanvas& c) { c.DrawFrameControl({0, 0, 20, 20}, DFC_CAPTION, 0); }},
      {"FocusRect", [](TCanvas& c) { c.DrawFocusRect({0, 0, 20, 20}); }},
      {"Dither", [](TCanvas& c) { FillDither(c, {0, 0, 20, 20}, clWhite, clBlack); }},
  };
  for (const auto& [name, op] : ops) {
    auto b = Filled(20, 20, 0x12A0B0C0u);
    Solid(b->Canvas(), RGB(1, 2, 3));
    // DrawText takes its colour from the font, not from the pen, so the font is set too.
    b->Canvas().Font.Color = RGB(1, 2, 3);
    op(b->Canvas());
    bool changed = false;
    // 400 is 20 x 20, so this loop checks every pixel of the bitmap.
    for (int i = 0; i < 400; ++i) {
      // ASSERT ends the whole test at the first bad pixel, so the operations after the failing one
      // are not run.
      ASSERT_EQ(b->Bits()[i] >> 24, 0x12u) << name << " touched the alpha of pixel " << i;
      changed |= b->Bits()[i] != 0x12A0B0C0u;
    }
    EXPECT_TRUE(changed) << name << " drew nothing";
  }
}

// A line covers its start point but not its end point, in either direction: (0,0)->(4,0) sets x
// 0..3, and (4,2)->(0,2) sets x 1..4. A zero-length line draws nothing. In every case the pen ends
// at the end point.
TEST(Canvas, LinesLeaveOutTheirEndPoint) {
  struct Case {
    TPoint from, to;
    const char* picture;
  } cases[] = {
      {{0, 0}, {4, 0}, "####.\n.....\n.....\n"},
      {{4, 2}, {0, 2}, ".....\n.....\n.####\n"},
      {{1, 0}, {1, 3}, ".#...\n.#...\n.#...\n"},
      {{0, 0}, {3, 3}, "#....\n.#...\n..#..\n"},
      {{2, 1}, {2, 1}, ".....\n.....\n.....\n"},
  };
  for (const Case& c : cases) {
    auto b = Filled(5, 3, 0);
    Solid(b->Canvas(), clWhite);
    b->Canvas().MoveTo(c.from.X, c.from.Y);
    b->Canvas().LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(Picture(*b, 0), c.picture);
    EXPECT_EQ(b->Canvas().PenPos(), c.to);
  }
}

// The corner (3,0) is the first segment's end point, but the second segment starts there and draws
// it; only the final point (3,2) stays unset.
TEST(Canvas, PolylineLeavesOutOnlyItsLastPoint) {
  auto b = Filled(4, 3, 0);
  Solid(b->Canvas(), clWhite);
  b->Canvas().Polyline({{0, 0}, {3, 0}, {3, 2}});
  EXPECT_EQ(Picture(*b, 0), "####\n...#\n....\n");
}

// With a pen, {0,0,4,4} covers pixels 0..3: the corner (3,3) gets the pen value and the interior
// (1,1) gets the brush value, while x 4 stays 0. With a clear pen only a 3 x 3 area is filled.
// FrameRect draws a one-pixel border in the brush colour.
TEST(Canvas, RectanglesExcludeRightAndBottom) {
  auto b = Filled(5, 4, 0);
  TCanvas& c = b->Canvas();
  Solid(c, RGB(0, 0, 1));
  c.Brush.Color = RGB(0, 0, 2);
  c.Rectangle({0, 0, 4, 4});
  EXPECT_EQ(b->GetPixel(3, 3), 1u);
  EXPECT_EQ(b->GetPixel(1, 1), 2u);
  EXPECT_EQ(b->GetPixel(4, 0), 0u);
  auto clearPen = Filled(4, 4, 0);
  clearPen->Canvas().Pen.Style = TPenStyle::psClear;
  clearPen->Canvas().Brush.Color = clWhite;
  clearPen->Canvas().Rectangle({0, 0, 4, 4});
  EXPECT_EQ(Picture(*clearPen, 0), "###.\n###.\n###.\n....\n") << "no pen fills one pixel less";
  auto framed = Filled(4, 3, 0);
  framed->Canvas().Brush.Color = clWhite;
  framed->Canvas().FrameRect({0, 0, 4, 3});
  EXPECT_EQ(Picture(*framed, 0), "####\n#..#\n####\n");
}

// With origin (10,0) a logical x is the device x plus 10. The clip {11..14} therefore covers
// device x 1..3, and the excluded pixel (12,1) is device (2,1). That is why the oversized fill
// leaves a ring with a hole.
TEST(Canvas, OriginAndClipBothApply) {
  auto b = Filled(6, 3, 0);
  TCanvas& c = b->Canvas();
  c.SetOrigin({10, 0});   // logical x 10 is device x 0
  c.SetClipRect({11, 0, 14, 3});
  c.ExcludeClipRect({12, 1, 13, 2});
  c.Brush.Color = clWhite;
  c.FillRect({0, 0, 100, 100});
  EXPECT_EQ(Picture(*b, 0), ".###..\n.#.#..\n.###..\n");
  // ClipBox gives the bounds of the clip in logical coordinates, and the excluded hole does not
  // change them.
  EXPECT_EQ(c.ClipBox(), (TRect{11, 0, 14, 3}));
  c.ResetClip();
  c.SetOrigin({});
  c.IntersectClipRect({5, 0, 6, 1});
  // Fill writes the pixels directly and leaves the canvas's new clip in place for the next
  // FillRect.
  b->Fill(0);
  c.FillRect({0, 0, 6, 3});
  EXPECT_EQ(Picture(*b, 0), ".....#\n......\n......\n");
}

// The background is opaque black. The focus rectangle inverts every other pixel along its border:
// x 0 and 2 on the top and bottom rows, and (3,1) on the right. An inverted pixel becomes
// 0xFFFFFFFF, and a second identical call restores the black.
TEST(Canvas, FocusRectInvertsEveryOtherPixelAndUndoesItself) {
  auto b = Filled(4, 3, 0xFF000000u);
  b->Canvas().DrawFocusRect({0, 0, 4, 3});
  EXPECT_EQ(Picture(*b, 0xFF000000u), "#.#.\n...#\n#.#.\n");
  EXPECT_EQ(b->GetPixel(0, 0), 0xFFFFFFFFu);
  b->Canvas().DrawFocusRect({0, 0, 4, 3});
  EXPECT_EQ(Picture(*b, 0xFF000000u), "....\n....\n....\n");
}

// Each kind and state is drawn into {2,2,18,16} on a grey 20 x 18 bitmap. The call must return
// true, every pixel outside that rectangle must stay grey, and at least one pixel inside must be
// 0. An unknown kind, 99, must return false.
TEST(Canvas, FrameControlsDrawTheirGlyphsInsideTheRectangle) {
  struct Case {
    uint32_t kind, state;
  } cases[] = {
      {DFC_CAPTION, DFCS_CAPTIONCLOSE}, {DFC_CAPTION, DFCS_CAPTIONMIN},
      {DFC_CAPTION, DFCS_CAPTIONMAX},   {DFC_CAPTION, DFCS_CAPTIONRESTORE},
      {DFC_CAPTION, DFCS_CAPTIONHELP},  {DFC_SCROLL, DFCS_SCROLLUP},
      {DFC_SCROLL, DFCS_SCROLLDOWN},    {DFC_SCROLL, DFCS_SCROLLLEFT},
      {DFC_SCROLL, DFCS_SCROLLRIGHT},   {DFC_SCROLL, DFCS_SCROLLCOMBOBOX},
      {DFC_MENU, DFCS_MENUARROW},       {DFC_MENU, DFCS_MENUCHECK},
      {DFC_MENU, DFCS_MENUBULLET},      {DFC_MENU, DFCS_MENUARROWRIGHT},
      {DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED},
      {DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED},
  };
  for (const Case& c : cases) {
    auto b = Filled(20, 18, 0x00808080u);
    ASSERT_TRUE(b->Canvas().DrawFrameControl({2, 2, 18, 16}, c.kind, c.state))
        << c.kind << "/" << c.state;
    int black = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 20; ++x) {
        // The bounds are half-open, matching the exclusive right and bottom of the rectangle.
        const bool inside = x >= 2 && x < 18 && y >= 2 && y < 16;
        if (!inside) {
          EXPECT_EQ(b->GetPixel(x, y), 0x00808080u) << c.kind << "/" << c.state;
        }
        // A bool adds 0 or 1, so this counts the pixels inside the rectangle that are 0.
        black += inside && b->GetPixel(x, y) == 0;
      }
    EXPECT_GT(black, 0) << c.kind << "/" << c.state << " has no black glyph";
  }
  auto b = Filled(4, 4, 0);
  EXPECT_FALSE(b->Canvas().DrawFrameControl({0, 0, 4, 4}, 99, 0));
}

TEST(Canvas, ArrowGlyphsPointTheirWay) {
  // The row (or column) of the triangle nearest the tip is the narrowest.
  auto widthAt = [](const TteBitmap& b, int line, bool row) {
    int n = 0;
    for (int i = 0; i < 16; ++i) n += (row ? b.GetPixel(i, line) : b.GetPixel(line, i)) == 0;
    return n;
  };
  // Scans all 16 lines and returns the count for the first line and for the last line whose count
  // is nonzero.
  auto firstLast = [&](uint32_t glyph, bool rows) {
    auto b = Filled(16, 16, 0);
    b->Canvas().DrawFrameControl({0, 0, 16, 16}, DFC_MENU, glyph);
    int first = -1, last = -1;
    for (int i = 0; i < 16; ++i)
      if (widthAt(*b, i, rows) > 0) {
        if (first < 0) first = i;
        last = i;
      }
    return std::pair{widthAt(*b, first, rows), widthAt(*b, last, rows)};
  };
  // Both calls pass false, so the first and last non-empty columns are compared.
  auto [left, right] = firstLast(DFCS_MENUARROW, false);
  EXPECT_GT(left, right) << "the sub-menu arrow points right";
  auto [l2, r2] = firstLast(DFCS_MENUARROWRIGHT, false);
  EXPECT_LT(l2, r2);
}

TEST(Canvas, TextMeasuringAndLayout) {
  auto b = Filled(200, 100, 0);
  TCanvas& c = b->Canvas();
  c.Font.setPixelSize(12);
  // The height of one line, used as the unit for the expected multi-line heights.
  const int lineHeight = c.TextHeight("Xy");
  // With DT_CALCRECT, DrawText writes the measured size back into r and returns the height, so r
  // is reset before each measurement.
  TRect r{0, 0, 200, 0};
  EXPECT_EQ(c.DrawText("&File", r, DT_CALCRECT | DT_SINGLELINE), lineHeight);
  EXPECT_EQ(r.Width(), c.TextWidth("File")) << "the prefix ampersand takes no room";
  r = {0, 0, 200, 0};
  c.DrawText("a&&b", r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.Width(), c.TextWidth("a&b"));
  r = {0, 0, 200, 0};
  // Both \n and \r\n end a line, so this makes three lines, and the widest line, "three", sets the
  // width.
  EXPECT_EQ(c.DrawText("one\ntwo\r\nthree", r, DT_CALCRECT), 3 * lineHeight);
  EXPECT_EQ(r.Width(), c.TextWidth("three"));
  // One pixel narrower than the whole string, so the text must wrap at the blank into two lines.
  r = {0, 0, c.TextWidth("word word") - 1, 0};
  c.DrawText("word word", r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.Height(), 2 * lineHeight) << "breaks at the blank";
}

TEST(Canvas, TextStaysInsideItsRectangleUnlessNoClip) {
  // A clear brush leaves the white background around the glyphs. The rectangle is 10 px wide, and
  // only columns 10..59 are checked in both passes.
  auto b = Filled(60, 20, 0xFFFFFFFFu);
  TCanvas& c = b->Canvas();
  c.Font.setPixelSize(14);
  c.Brush.Style = TBrushStyle::bsClear;
  TRect r{0, 0, 10, 20};
  c.DrawText("WWWWWW", r, DT_SINGLELINE);
  for (int y = 0; y < 20; ++y)
    for (int x = 10; x < 60; ++x) ASSERT_EQ(b->GetPixel(x, y), 0xFFFFFFFFu) << x << "," << y;
  r = {0, 0, 10, 20};
  c.DrawText("WWWWWW", r, DT_SINGLELINE | DT_NOCLIP);
  bool beyond = false;
  for (int y = 0; y < 20; ++y)
    for (int x = 10; x < 60; ++x) beyond |= b->GetPixel(x, y) != 0xFFFFFFFFu;
  EXPECT_TRUE(beyond);
}

// The inner block destroys the painter, which ends painting, before the image is read. Pixel (1,1)
// becomes opaque red, while (3,3) lies outside the half-open fill and stays 0.
TEST(Canvas, PainterCanvasDrawsThroughTheGivenPainter) {
  QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
  img.fill(0);
  {
    QPainter painter(&img);
    TCanvas c(&painter);
    c.Brush.Color = RGB(255, 0, 0);
    c.FillRect({1, 1, 3, 3});
    EXPECT_TRUE(c.Grab({0, 0, 4, 4}).isNull()) << "a painter's device is not read back";
  }
  EXPECT_EQ(img.pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(img.pixel(3, 3), 0u);
}

// A default canvas has no target: drawing calls do nothing, and GetPixel reports clNone.
TEST(Canvas, EmptyCanvasIgnoresEverything) {
  TCanvas c;
  c.FillRect({0, 0, 10, 10});
  c.LineTo(5, 5);
  TRect r{0, 0, 10, 10};
  c.DrawText("x", r, 0);
  EXPECT_EQ(c.GetPixel(0, 0), clNone);
}

namespace {

// Runs draw on a canvas over a 32-bit image of w x h (grey), straight into its
// pixels or through a painter on it, with origin and clip as given; the image.
QImage DrawnOnImage(bool throughPainter, const std::function<void(TCanvas&)>& draw, TPoint origin,
                    const std::optional<QRegion>& clip) {
  // The image is always 40 x 30, filled with grey 90. As RGB32 its pixels read back as opaque.
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(qRgb(90, 90, 90));
  // The painter is declared before the canvas, so it is destroyed after it.
  QPainter painter;
  TCanvas canvas;
  if (throughPainter) {
    painter.begin(&image);
    canvas.SetPainter(&painter);
  } else {
    canvas.SetImage(&image);
  }
  canvas.SetOrigin(origin);
  if (clip) canvas.SetClipRegion(*clip);
  draw(canvas);
  // Painting is ended only if it was begun, so every painted pixel is in the image before it is
  // returned.
  if (painter.isActive()) painter.end();
  return image;
}

}  // namespace

// Shapes drawn straight into an image's pixels land exactly where the same shapes
// drawn through a painter (on a layer, then laid on) land, under origin and clip.
TEST(Canvas, ShapesStraightIntoAnImageMatchTheSameThroughAPainter) {
  const auto pen = [](TCanvas& c, TPenStyle style, int width, TBrushStyle brush) {
    c.Pen = {RGB(200, 10, 10), width, style};
    c.Brush.Style = brush;
    c.Brush.Color = RGB(10, 200, 10);
  };
  // The operations include coordinates outside the image, reversed and dashed lines, wide pens,
  // and a rectangle narrower than twice its pen.
  const std::pair<const char*, std::function<void(TCanvas&)>> ops[] = {
      {"lines along the axes", [&](TCanvas& c) {
         pen(c, TPenStyle::psSolid, 1, TBrushStyle::bsSolid);
         c.MoveTo(1, 2); c.LineTo(38, 2); c.LineTo(38, 27); c.LineTo(3, 27); c.LineTo(3, 1);
       }},
      {"diagonal line", [&](TCanvas& c) { pen(c, TPenStyle::psSolid, 1, TBrushStyle::bsSolid); c.MoveTo(-5, -3); c.LineTo(45, 29); }},
      {"dashed polyline", [&](TCanvas& c) {
         pen(c, TPenStyle::psDashDot, 1, TBrushStyle::bsSolid);
         c.Polyline({{0, 5}, {39, 5}, {20, 29}, {20, 0}});
       }},
      {"dotted reversed lines", [&](TCanvas& c) {
         pen(c, TPenStyle::psDot, 1, TBrushStyle::bsSolid);
         c.MoveTo(39, 10); c.LineTo(0, 10); c.MoveTo(15, 29); c.LineTo(15, 0);
       }},
      {"rectangle", [&](TCanvas& c) { pen(c, TPenStyle::psSolid, 1, TBrushStyle::bsSolid); c.Rectangle({2, 3, 30, 25}); }},
      {"wide pen rectangle, clear brush", [&](TCanvas& c) { pen(c, TPenStyle::psSolid, 3, TBrushStyle::bsClear); c.Rectangle({2, 3, 30, 25}); }},
      {"thin rectangle, wide pen", [&](TCanvas& c) { pen(c, TPenStyle::psSolid, 4, TBrushStyle::bsSolid); c.Rectangle({5, 5, 11, 30}); }},
      {"dashed rectangle", [&](TCanvas& c) { pen(c, TPenStyle::psDash, 2, TBrushStyle::bsSolid); c.Rectangle({1, 1, 39, 29}); }},
      {"fill and frame", [&](TCanvas& c) {
         pen(c, TPenStyle::psSolid, 1, TBrushStyle::bsSolid);
         c.FillRect({-4, 4, 20, 50});
         c.Brush.Color = RGB(1, 2, 250);
         c.FrameRect({10, 2, 35, 20});
       }},
  };
  // A 30 x 24 clip with a 9 x 7 hole, so clipping is tested inside the region as well as at its
  // edges.
  QRegion holed(QRect(4, 2, 30, 24));
  holed -= QRegion(QRect(12, 8, 9, 7));
  // The four settings are: no origin and no clip, a shifted origin, a clip only, and both
  // together.
  const std::pair<TPoint, std::optional<QRegion>> settings[] = {
      {{0, 0}, std::nullopt}, {{3, -2}, std::nullopt}, {{0, 0}, holed}, {{-2, 5}, holed}};
  for (const auto& [name, op] : ops)
    for (const auto& [origin, clip] : settings) {
      const QImage direct = DrawnOnImage(false, op, origin, clip);
      EXPECT_EQ(direct, DrawnOnImage(true, op, origin, clip))
          << name << ", origin " << origin.X << "," << origin.Y << (clip ? ", clipped" : "");
      // Only at origin (0,0) must each operation also differ from drawing nothing under the same
      // clip.
      if (origin == TPoint{}) {
        EXPECT_NE(direct, DrawnOnImage(false, [](TCanvas&) {}, origin, clip)) << name << " drew nothing";
      }
    }
}

// Text is drawn once and its pixels laid on again: what is laid on is what the text,
// its font, colours and place make, and a part of it where only a part may be drawn.
TEST(Canvas, TextDrawnAgainIsTheTextAsAskedFor) {
  // Draws centred text on a fresh 90 x 24 light-grey bitmap with a 13 px black font and a clear
  // brush, and returns a copy of all 2160 pixels.
  const auto draw = [](const std::function<void(TCanvas&)>& change, const QString& text = "&Save List",
                       std::optional<TRect> clip = {}) {
    auto b = Filled(90, 24, 0xFFF0F0F0u);
    TCanvas& c = b->Canvas();
    c.Font.setPixelSize(13);
    c.Font.Color = RGB(0, 0, 0);
    c.Brush.Style = TBrushStyle::bsClear;
    if (clip) c.SetClipRect(*clip);
    change(c);
    TRect r{2, 2, 88, 22};
    c.DrawText(text, r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    return std::vector<TteColor>(b->Bits(), b->Bits() + 90 * 24);
  };
  const auto same = [](TCanvas&) {};
  const std::vector<TteColor> base = draw(same);
  // Each variant must differ from the base and must give the same pixels when drawn twice.
  // "prefix" moves the underlined letter.
  const std::pair<const char*, std::function<std::vector<TteColor>()>> others[] = {
      {"colour", [&] { return draw([](TCanvas& c) { c.Font.Color = RGB(200, 0, 0); }); }},
      {"font size", [&] { return draw([](TCanvas& c) { c.Font.setPixelSize(15); }); }},
      {"bold", [&] { return draw([](TCanvas& c) { c.Font.setBold(true); }); }},
      {"opaque background", [&] { return draw([](TCanvas& c) { c.Brush.Style = TBrushStyle::bsSolid; }); }},
      {"text", [&] { return draw(same, "&Load List"); }},
      {"prefix", [&] { return draw(same, "Save &List"); }},
      {"origin", [&] { return draw([](TCanvas& c) { c.SetOrigin({1, 0}); }); }},
  };
  for (const auto& [name, drawOther] : others) {
    const std::vector<TteColor> other = drawOther();
    EXPECT_NE(other, base) << name << " changed nothing";
    EXPECT_EQ(drawOther(), other) << name << " drawn again differs";
  }
  // The base drawn after all the variants must still equal the first base.
  EXPECT_EQ(draw(same), base) << "the first text drawn again differs";
  // Under a clip the kept pixels are exactly the full text's within the clip.
  const TRect clip{30, 0, 60, 24};
  // Inside x 30..59 the pixels must equal the full text; everywhere else they must be the
  // background.
  const std::vector<TteColor> part = draw(same, "&Save List", clip);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 90; ++x)
      ASSERT_EQ(part[size_t(y * 90 + x)], clip.Contains(x, y) ? base[size_t(y * 90 + x)] : 0xFFF0F0F0u)
          << x << "," << y;
  // A full draw that follows a clipped one must not be cut by the earlier clip.
  EXPECT_EQ(draw(same), base) << "the full text after a clipped one";
}

// Under the default rounding mode, std::nearbyint rounds halves to even: 2.5 gives 2, and 0x1p52 -
// 0.5 gives 0x1p52. 0.49999999999999994, the largest double below 0.5, must give 0.
TEST(Rounding, HalvesGoToTheEvenNeighbourAsNearbyintDoes) {
  const double inf = std::numeric_limits<double>::infinity();
  const double values[] = {0.0,  -0.0,  0.5,   1.5,   2.5,   -0.5,       -1.5,       -2.5,      0.49999999999999994,
                           127.5, 128.5, 254.5, 255.0, 0.3,   -0.3,       12.75,      -12.75,    0x1p52 - 0.5,
                           0x1p52, 0x1p53 + 2, -0x1p52 + 0.5, 1e300, -1e300, inf, -inf};
  for (const double v : values) {
    const double expected = std::nearbyint(v);
    EXPECT_EQ(RoundHalfEven(v), expected) << v;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is checked apart: -0.3 must give -0.0.
    EXPECT_EQ(std::signbit(RoundHalfEven(v)), std::signbit(expected)) << v;
  }
  // i / 8.0 runs from -250 to 250 in exact steps of 0.125, which includes every half in that
  // range.
  for (int i = -2000; i <= 2000; ++i) EXPECT_EQ(RoundHalfEven(i / 8.0), std::nearbyint(i / 8.0)) << i;
  // NaN never compares equal, so it is checked with isnan.
  EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""))));
}
