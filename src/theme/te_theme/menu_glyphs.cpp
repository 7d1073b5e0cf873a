// The shared menu glyphs.
#include "menu_glyphs.h"

#include <vector>

#include "te_bitmap.h"
#include "theme_types.h"

// Gives both polylines the same colour, so the whole mark comes out in one colour.
void DrawCheckMarkLines(TCanvas& canvas, int32_t dx, int32_t dy, TColor color) {
  DrawCheckMarkLines(canvas, dx, dy, color, color);
}

void DrawCheckMarkLines(TCanvas& canvas, int32_t dx, int32_t dy, TColor first, TColor second) {
  // Both tables are offsets from (dx, dy): kFirst ends on its starting point (-2, -2) and so draws
  // a closed outline, while kSecond is an open five-point line.
  static constexpr TPoint kFirst[] = {{-2, -2}, {0, 0}, {4, -4}, {4, -3}, {0, 1}, {-2, -1}, {-2, -2}};
  static constexpr TPoint kSecond[] = {{-3, -2}, {-3, -1}, {0, 2}, {5, -3}, {5, -5}};
  auto line = [&](const auto& points, TColor color) {
    canvas.Pen = TPen{color, 1, TPenStyle::psSolid};
    // The tables are constexpr, so each call builds a shifted copy of the points. A fresh
    // one-pixel solid pen is set before each polyline, which is what lets the two take different
    // colours.
    std::vector<TPoint> moved;
    for (const TPoint& p : points) moved.push_back({p.X + dx, p.Y + dy});
    canvas.Polyline(moved);
  };
  line(kFirst, first);
  line(kSecond, second);
}

bool PaintMenuMarkGlyph(TCanvas& canvas, const TRect& r, uint8_t glyphKind) {
  switch (glyphKind) {
    case kgkCheck: {
      const TRect box = CenteredBox(r, 16, 16);
      // The midpoint is summed in 64 bits so that Left + Right cannot overflow before halving. For
      // a box from 10 to 26, cx is 18 and the mark's origin lands at x 16.
      const int32_t cx = int32_t((int64_t(box.Left) + box.Right) / 2);
      const int32_t cy = int32_t((int64_t(box.Top) + box.Bottom) / 2);
      DrawCheckMarkLines(canvas, cx - 2, cy + 1, canvas.Font.Color);
      return true;
    }
    case kgkRadio:
      // The radio dot is always black with corner radius 3, whatever the font colour.
      FillRoundRect(canvas, CenteredBox(r, 6, 6), 3, clBlack);
      return true;
    case kgkSubMenu:
      DrawMaskedFrameControl(canvas, CenteredBox(r, 16, 16), DFC_MENU, DFCS_MENUARROW,
                             canvas.Font.Color);
      return true;
    // Returning false lets a caller such as PaintItemGlyph handle the remaining glyph kinds
    // itself.
    default:
      return false;
  }
}
