#include "te_effect_procs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "te_bitmap.h"
#include "te_effect_list.h"
#include "te_effect_random.h"
#include "te_form_options.h"
#include "line_walk.h"

namespace {

int Round(double v) { return int(std::lround(v)); }

// A w x h grid of opacities; cells outside it are skipped.
struct Grid {
  uint8_t* Cells;
  int W, H;

  void Set(int x, int y, uint8_t v) {
    if (x >= 0 && y >= 0 && x < W && y < H) Cells[size_t(y) * W + x] = v;
  }
  // The cells of the rectangle from (x0, y0) to (x1, y1), both corners included.
  void Fill(int x0, int y0, int x1, int y1, uint8_t v) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, W - 1);
    y1 = std::min(y1, H - 1);
    for (int y = y0; y <= y1; ++y)
      if (x0 <= x1) std::memset(Cells + size_t(y) * W + x0, v, size_t(x1 - x0 + 1));
  }
  void Row(int y, uint8_t v) { Fill(0, y, W - 1, y, v); }
  // The integer Bresenham walk, both end points included.
  void Line(int x0, int y0, int x1, int y1, uint8_t v) {
    if (x0 == x1 || y0 == y1) {
      Fill(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), v);
      return;
    }
    WalkLine(x0, y0, x1, y1, true, [&](int64_t x, int64_t y) { Set(int(x), int(y), v); });
  }
  // The midpoint circle walk: the outline of radius r around (cx, cy).
  void Circle(int cx, int cy, int r, uint8_t v) {
    if (r < 0) return;
    // A circle wholly outside the grid sets nothing; skip its walk.
    if (cx + r < 0 || cy + r < 0 || cx - r >= W || cy - r >= H) return;
    int x = r, y = 0, err = 1 - r;
    while (x >= y) {
      Set(cx + x, cy + y, v);
      Set(cx + y, cy + x, v);
      Set(cx - y, cy + x, v);
      Set(cx - x, cy + y, v);
      Set(cx - x, cy - y, v);
      Set(cx - y, cy - x, v);
      Set(cx + y, cy - x, v);
      Set(cx + x, cy - y, v);
      ++y;
      if (err < 0) {
        err += 2 * y + 1;
      } else {
        --x;
        err += 2 * (y - x) + 1;
      }
    }
  }
  void RectOutline(int x0, int y0, int x1, int y1, uint8_t v) {
    Fill(x0, y0, x1, y0, v);
    Fill(x0, y1, x1, y1, v);
    Fill(x0, y0, x0, y1, v);
    Fill(x1, y0, x1, y1, v);
  }
};

// The measures every shape uses: the centre cell, the diagonal, the longer side
// and the steps that keep a shape in the grid's aspect.
struct Metrics {
  int Cx, Cy, D, L;
  double Fx, Fy;
  explicit Metrics(const Grid& g)
      : Cx(g.W / 2), Cy(g.H / 2), D(Round(std::sqrt(double(g.W) * g.W + double(g.H) * g.H))),
        L(std::max(g.W, g.H)) {
    if (g.H < g.W) {
      Fx = 1;
      Fy = double(g.H) / g.W;
    } else {
      Fx = double(g.W) / g.H;
      Fy = 1;
    }
  }
  int X(int k) const { return Round(k * Fx); }
  int Y(int k) const { return Round(k * Fy); }
};

enum class Style { Slide, Fade, Smooth };

// Slide and Fade give every reached cell one value.
uint8_t FlatValue(Style style, int p) { return style == Style::Slide ? 255 : uint8_t(MulDiv(p, 255, 100)); }

// Smooth: line k of n is opaque at the start and fades to 0 at the leading edge.
uint8_t SmoothValue(int p, int k, int n) {
  if (p >= 100) return 255;
  const double s = n == 0 ? 2.0 * p : 2.0 * p / n;
  return uint8_t(std::clamp(MulDiv(Round(2.0 * p - k * s), 255, 100), 0, 255));
}

// A shape is drawn as lines or rings 0 .. n, each with the value its style gives.
template <typename Draw>
void Strokes(Style style, int p, int n, Draw draw) {
  const uint8_t flat = FlatValue(style, p);
  for (int k = 0; k <= n; ++k) draw(k, style == Style::Smooth ? SmoothValue(p, k, n) : flat);
}

void Down(Grid& g, int p, Style style) {
  const int n = style == Style::Smooth ? MulDiv(Round(1.5 * g.H), p, 100) : MulDiv(p, g.H - 1, 100);
  Strokes(style, p, n, [&](int k, uint8_t v) { g.Row(k, v); });
}

// Rows from the top and bottom edges towards the middle (In) or from the middle out.
template <bool In>
void Rows(Grid& g, int p, Style style) {
  const Metrics m(g);
  const int n = style == Style::Smooth ? MulDiv(Round(0.8 * g.H), p, 100) : MulDiv(p, m.Cy, 100);
  Strokes(style, p, n, [&](int k, uint8_t v) {
    if (k > m.Cy) return;
    g.Row(In ? g.H - 1 - k : m.Cy - k, v);
    g.Row(In ? k : m.Cy + k, v);
  });
}

void Diagonal(Grid& g, int p, Style style) {
  const Metrics m(g);
  if (style == Style::Smooth) {
    Strokes(style, p, MulDiv(Round(2.5 * m.D), p, 100),
            [&](int k, uint8_t v) { g.Line(0, m.Y(k), m.X(k), 0, v); });
    return;
  }
  // x runs to 2a and y to 2b, one step per line, so the last line joins
  // (0, 2b) and (2a, 0).
  const int a = MulDiv(g.W - 1, p, 100), b = MulDiv(g.H - 1, p, 100);
  Strokes(style, p, std::max(2 * a, 2 * b),
          [&](int k, uint8_t v) { g.Line(0, std::min(k, 2 * b), std::min(k, 2 * a), 0, v); });
}

// Lines parallel to the main diagonal, from the bottom-left and top-right corners in.
void DiagonalIn(Grid& g, int p, Style style) {
  const Metrics m(g);
  const int n = style == Style::Smooth ? 2 * MulDiv(m.D, p, 100) : MulDiv(p, m.L, 100);
  Strokes(style, p, n, [&](int k, uint8_t v) {
    if (k >= m.L) return;
    g.Line(0, g.H - 1 - m.Y(k), m.X(k), g.H - 1, v);
    g.Line(g.W - m.X(k), 0, g.W - 1, m.Y(k), v);
  });
}

void DiagonalOut(Grid& g, int p, Style style) {
  const Metrics m(g);
  if (style == Style::Smooth) {
    // The other diagonal first, then lines towards the top-left and bottom-right corners.
    Strokes(style, p, 2 * MulDiv(m.D, p, 100), [&](int k, uint8_t v) {
      if (k >= m.L) return;
      g.Line(0, g.H - 1 - m.Y(k), g.W - m.X(k), 0, v);
      g.Line(m.X(k), g.H - 1, g.W - 1, m.Y(k), v);
    });
    return;
  }
  // The main diagonal first, then lines beside it towards the other two corners.
  Strokes(style, p, MulDiv(p, m.L, 100), [&](int k, uint8_t v) {
    g.Line(m.X(k), 0, g.W - 1, g.H - 1 - m.Y(k), v);
    g.Line(0, m.Y(k), g.W - 1 - m.X(k), g.H - 1, v);
  });
}

// The outline of a plus sign around (cx, cy) reaching x and y from the centre,
// its arms half as thick as long.
void PlusOutline(Grid& g, int cx, int cy, int x, int y, uint8_t v) {
  const int tx = x / 4, ty = y / 4;
  const int px[12] = {cx - tx, cx + tx, cx + tx, cx + x, cx + x, cx + tx,
                      cx + tx, cx - tx, cx - tx, cx - x, cx - x, cx - tx};
  const int py[12] = {cy - y,  cy - y,  cy - ty, cy - ty, cy + ty, cy + ty,
                      cy + y,  cy + y,  cy + ty, cy + ty, cy - ty, cy - ty};
  for (int i = 0; i < 12; ++i) g.Line(px[i], py[i], px[(i + 1) % 12], py[(i + 1) % 12], v);
}

void CrossOut(Grid& g, int p, Style style) {
  const Metrics m(g);
  if (style == Style::Smooth) {
    Strokes(style, p, MulDiv(p, Round(2.5 * m.L), 100) / 2,
            [&](int k, uint8_t v) { PlusOutline(g, m.Cx, m.Cy, m.X(k), m.Y(k), v); });
    return;
  }
  const int a = MulDiv(p, 2 * g.W, 100), b = MulDiv(p, 2 * g.H, 100);
  const uint8_t v = FlatValue(style, p);
  g.Fill(m.Cx - a / 4, m.Cy - b, m.Cx + a / 4, m.Cy + b, v);
  g.Fill(m.Cx - a, m.Cy - b / 4, m.Cx + a, m.Cy + b / 4, v);
}

void RectOut(Grid& g, int p, Style style) {
  const Metrics m(g);
  const int n = MulDiv(p, style == Style::Smooth ? Round(2.5 * m.L) : m.L, 100) / 2;
  Strokes(style, p, n, [&](int k, uint8_t v) {
    g.RectOutline(m.Cx - m.X(k), m.Cy - m.Y(k), m.Cx + m.X(k), m.Cy + m.Y(k), v);
  });
}

void DiamondOut(Grid& g, int p, Style style) {
  const Metrics m(g);
  const int n = style == Style::Smooth ? MulDiv(p, Round(2.5 * m.L), 100) / 2 : MulDiv(p, m.L, 100);
  Strokes(style, p, n, [&](int k, uint8_t v) {
    const int x = m.X(k), y = m.Y(k);
    g.Line(m.Cx - x, m.Cy, m.Cx, m.Cy - y, v);
    g.Line(m.Cx, m.Cy - y, m.Cx + x, m.Cy, v);
    g.Line(m.Cx + x, m.Cy, m.Cx, m.Cy + y, v);
    g.Line(m.Cx, m.Cy + y, m.Cx - x, m.Cy, v);
  });
}

void CircleOut(Grid& g, int p, Style style) {
  const Metrics m(g);
  const int n = style == Style::Smooth ? MulDiv(Round(0.9 * m.D), p, 100) : MulDiv(m.D, p, 100) / 2;
  Strokes(style, p, n, [&](int k, uint8_t v) { g.Circle(m.Cx, m.Cy, k, v); });
}

// Circles closing in from the outside (Slide and Fade; the Smooth one is a complement).
void CircleIn(Grid& g, int p, Style style) {
  const Metrics m(g);
  const int outer = m.D / 2;
  const uint8_t v = FlatValue(style, p);
  for (int r = outer - MulDiv(m.D, p, 100) / 2; r <= outer; ++r) g.Circle(m.Cx, m.Cy, r, v);
}

// Circles around the bottom-left cell.
void CircleCorner(Grid& g, int p, Style style) {
  const Metrics m(g);
  const int n = style == Style::Smooth ? MulDiv(Round(1.5 * m.D), p, 100) : MulDiv(m.D, p, 100);
  Strokes(style, p, n, [&](int k, uint8_t v) { g.Circle(0, g.H - 1, k, v); });
}

// A ray turning counter-clockwise about the bottom-left cell, up the right edge
// and then along the top edge.
void Rotate(Grid& g, int p, Style style) {
  const bool smooth = style == Style::Smooth;
  const int n = MulDiv(smooth ? 2 * (g.W + g.H) : g.W + g.H, p, 100);
  Strokes(style, p, n, [&](int k, uint8_t v) {
    if (k < g.H)
      g.Line(0, g.H - 1, g.W - 1, g.H - k, v);
    else
      g.Line(0, g.H - 1, smooth ? g.W + g.H - k : g.W + k - n, 0, v);
  });
}

using Shape = void (*)(Grid&, int, Style);

template <Shape S, Style St>
void MaskProc(uint8_t* mask, int w, int h, int p) {
  Grid g{mask, w, h};
  S(g, p, St);
}

// The In forms: the matching Out shape at 100 - p, turned inside out.
template <Shape Out, Style St>
void ComplementProc(uint8_t* mask, int w, int h, int p) {
  Grid g{mask, w, h};
  const size_t count = size_t(w) * h;
  if (St == Style::Smooth) {
    Out(g, 100 - p, Style::Smooth);
    for (size_t i = 0; i < count; ++i) mask[i] = uint8_t(255 - mask[i]);
    return;
  }
  // The cells the shape reaches are marked 255 (a Slide), the mask is zeroed.
  Out(g, 100 - p, Style::Slide);
  const uint8_t rest = FlatValue(St, p);
  for (size_t i = 0; i < count; ++i) mask[i] = mask[i] ? 0 : rest;
}

void FadeProc(uint8_t* mask, int w, int h, int p) {
  std::memset(mask, Round(p / 100.0 * 255), size_t(w) * h);
}

// The order in which the pixel effects take the cells: one shuffle with the
// generator seeded by the cell count, so every frame of a transition (and every
// transition on the same grid) takes the same cells in the same order, and the
// cells of a lower percentage stay taken. Kept for the last grid size, since every
// frame asks again.
const std::vector<uint32_t>& PixelOrder(int w, int h) {
  thread_local std::vector<uint32_t> order;
  thread_local int64_t orderSize = -1;
  const int64_t count = int64_t(w) * h;
  if (orderSize != count) {
    order.resize(size_t(count));
    std::iota(order.begin(), order.end(), 0u);
    TteRandom random{uint64_t(count)};
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random.Below(uint32_t(i))]);
    orderSize = count;
  }
  return order;
}

enum class PixelStyle { Solid, Fade, Line };

template <PixelStyle St>
void PixelProc(uint8_t* mask, int w, int h, int p) {
  // Nothing is taken at 0 %, and the line's wave divides by p.
  if (p <= 0) return;
  const std::vector<uint32_t>& order = PixelOrder(w, h);
  const size_t taken = std::min(order.size(), size_t(std::lround(double(w) * h * p / 100.0)));
  if (St == PixelStyle::Solid) {
    for (size_t i = 0; i < taken; ++i) mask[order[i]] = 255;
    return;
  }
  // The value depends on the column only: mark the cells, then give each marked
  // cell its column's value in one pass in memory order.
  for (size_t i = 0; i < taken; ++i) mask[order[i]] = 1;
  std::vector<uint8_t> column(size_t(w), uint8_t(Round(p / 100.0 * 255)));
  if (St == PixelStyle::Line)
    for (int x = 0; x < w; ++x) {
      // A wave moving from the left edge to the right.
      const int o = std::max(0, Round(2.0 * p - x * 0.1 * w / p));
      column[size_t(x)] = uint8_t(std::min(255, Round(o / 100.0 * 255)));
    }
  for (int y = 0; y < h; ++y) {
    uint8_t* row = mask + size_t(y) * w;
    for (int x = 0; x < w; ++x)
      if (row[x]) row[x] = column[size_t(x)];
  }
}

void StreamProc(uint8_t* mask, int w, int h, int p) {
  Grid g{mask, w, h};
  TteRandom random{uint64_t(int64_t(w) * h)};
  std::vector<int> head(static_cast<size_t>(w)), limit(static_cast<size_t>(w), h - 1);
  for (int& s : head) s = -int(random.Below(80));
  // Eight smoothing passes, each in place from left to right.
  for (int j = 1; j <= 8; ++j)
    for (int c = j; c <= w - 1 - j; ++c)
      head[size_t(c)] = (head[size_t(c) - 1] + 2 * head[size_t(c)] + head[size_t(c) + 1]) / 4;
  const int steps = MulDiv(h + 79, p, 100) + 1;
  for (int step = 0; step < steps; ++step)
    for (int c = 0; c < w; ++c) {
      int& y = head[size_t(c)];
      if (y >= 0) g.Set(c, y, 255);
      if (++y > limit[size_t(c)]) {
        y = 0;
        --limit[size_t(c)];
      }
    }
}

struct PlasmaTables {
  std::array<int, 512> Sn, Cs, Ramp;
  PlasmaTables() {
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 512; ++k) {
      Sn[size_t(k)] = (int(std::trunc(256 * std::sin(2 * pi * k / 512))) + 256) & 511;
      Cs[size_t(k)] = (int(std::trunc(256 * std::cos(2 * pi * k / 512))) + 256) & 511;
    }
    // Linear between thirteen stops spread over the 512 entries.
    static constexpr int kStops[13] = {255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    for (int i = 0; i < 512; ++i) {
      const double t = i * 12.0 / 511;
      const int seg = std::min(int(t), 11);
      Ramp[size_t(i)] = Round(kStops[seg] + (kStops[seg + 1] - kStops[seg]) * (t - seg));
    }
  }
};

void PlasmaProc(uint8_t* mask, int w, int h, int p) {
  static const PlasmaTables t;
  const int level = MulDiv(2 * p, 255, 100);
  for (int y = 0; y < h; ++y) {
    const int sy = t.Sn[size_t(y & 511)], cy = t.Cs[size_t(y & 511)];
    uint8_t* row = mask + size_t(y) * w;
    for (int x = 0; x < w; ++x)
      row[x] = uint8_t(std::clamp(level - t.Ramp[size_t((t.Sn[size_t((x + sy) & 511)] + cy) & 511)], 0, 255));
  }
}

void SetMove(int16_t* cells, int w, int h, int i, int j, int sx, int sy) {
  if (i < 0 || j < 0 || i >= w || j >= h) return;
  int16_t* e = cells + (size_t(j) * w + i) * 3;
  e[0] = 255;
  e[1] = int16_t(sx);
  e[2] = int16_t(sy);
}

// Even rows slide in from the left, odd rows from the right.
void InterlaceProc(int16_t* cells, int w, int h, int p) {
  const int o = MulDiv(100 - p, w, 100);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) SetMove(cells, w, h, i, j, j % 2 == 0 ? i + o : i - o, j);
}

// The new picture slides in from the top-left corner.
void CornerProc(int16_t* cells, int w, int h, int p) {
  const int a = MulDiv(w - 1, p, 100), b = MulDiv(h - 1, p, 100);
  for (int j = 0; j <= b; ++j)
    for (int i = 0; i <= a; ++i) SetMove(cells, w, h, i, j, w + i - a - 1, h + j - b - 1);
}

// Where the new picture stands at p: coming in from the left, bottom, right or top.
TPoint SlideOffset(const TteBitmap& picture, TteRotation rotation, int p) {
  const int qx = MulDiv(picture.Width(), p, 100), qy = MulDiv(picture.Height(), p, 100);
  switch (rotation) {
    case krRotate90: return {0, picture.Height() - qy};
    case krRotate180: return {picture.Width() - qx, 0};
    case krRotate270: return {0, qy - picture.Height()};
    case krNone: break;
  }
  return {qx - picture.Width(), 0};
}

void SlideProc(TteBitmap& work, const TteBitmap& newPicture, const TteAnimationRec& settings, int p) {
  const TPoint at = SlideOffset(newPicture, settings.Rotation(), p);
  newPicture.Draw(work, at.X, at.Y);
}

void PushProc(TteBitmap& work, const TteBitmap& newPicture, const TteAnimationRec& settings, int p) {
  const TPoint at = SlideOffset(newPicture, settings.Rotation(), p);
  // The old picture moves by as much as the new one has come in.
  const TPoint start = SlideOffset(newPicture, settings.Rotation(), 0);
  work.Draw(work, at.X - start.X, at.Y - start.Y);
  newPicture.Draw(work, at.X, at.Y);
}

}  // namespace

void RegisterStandardEffects(TteProcList& list) {
  struct Entry {
    const char* Name;
    uint8_t Kind;
    TteEffectProc Proc;
  };
  using enum Style;
  const Entry entries[] = {
      {"SmoothDiagonal", kEffectMask, &MaskProc<Diagonal, Smooth>},
      {"SmoothDiagonalIn", kEffectMask, &MaskProc<DiagonalIn, Smooth>},
      {"SmoothDiagonalOut", kEffectMask, &MaskProc<DiagonalOut, Smooth>},
      {"SmoothDown", kEffectMask, &MaskProc<Down, Smooth>},
      {"SmoothIn", kEffectMask, &MaskProc<Rows<true>, Smooth>},
      {"SmoothOut", kEffectMask, &MaskProc<Rows<false>, Smooth>},
      {"SmoothCrossOut", kEffectMask, &MaskProc<CrossOut, Smooth>},
      {"SmoothCrossIn", kEffectMask, &ComplementProc<CrossOut, Smooth>},
      {"SmoothRectIn", kEffectMask, &ComplementProc<RectOut, Smooth>},
      {"SmoothRectOut", kEffectMask, &MaskProc<RectOut, Smooth>},
      {"SlideDiagonal", kEffectMask, &MaskProc<Diagonal, Slide>},
      {"SlideDiagonalIn", kEffectMask, &MaskProc<DiagonalIn, Slide>},
      {"SlideDiagonalOut", kEffectMask, &MaskProc<DiagonalOut, Slide>},
      {"SlideDown", kEffectMask, &MaskProc<Down, Slide>},
      {"SlideIn", kEffectMask, &MaskProc<Rows<true>, Slide>},
      {"SlideOut", kEffectMask, &MaskProc<Rows<false>, Slide>},
      {"SlideCrossOut", kEffectMask, &MaskProc<CrossOut, Slide>},
      {"SlideCrossIn", kEffectMask, &ComplementProc<CrossOut, Slide>},
      {"SlideRectOut", kEffectMask, &MaskProc<RectOut, Slide>},
      {"SlideRectIn", kEffectMask, &ComplementProc<RectOut, Slide>},
      {"Fade", kEffectMask, &FadeProc},
      {"FadeDiagonal", kEffectMask, &MaskProc<Diagonal, Fade>},
      {"FadeDiagonalIn", kEffectMask, &MaskProc<DiagonalIn, Fade>},
      {"FadeDiagonalOut", kEffectMask, &MaskProc<DiagonalOut, Fade>},
      {"FadeDown", kEffectMask, &MaskProc<Down, Fade>},
      {"FadeIn", kEffectMask, &MaskProc<Rows<true>, Fade>},
      {"FadeOut", kEffectMask, &MaskProc<Rows<false>, Fade>},
      {"FadeCrossOut", kEffectMask, &MaskProc<CrossOut, Fade>},
      {"FadeCrossIn", kEffectMask, &ComplementProc<CrossOut, Fade>},
      {"FadeRectOut", kEffectMask, &MaskProc<RectOut, Fade>},
      {"FadeRectIn", kEffectMask, &ComplementProc<RectOut, Fade>},
      {"Pixel", kEffectMask, &PixelProc<PixelStyle::Solid>},
      {"Pixel fade", kEffectMask, &PixelProc<PixelStyle::Fade>},
      {"Pixel line", kEffectMask, &PixelProc<PixelStyle::Line>},
      {"CircleSlideOut", kEffectMask, &MaskProc<CircleOut, Slide>},
      {"CircleFadeOut", kEffectMask, &MaskProc<CircleOut, Fade>},
      {"CircleSmoothOut", kEffectMask, &MaskProc<CircleOut, Smooth>},
      {"CircleSlideIn", kEffectMask, &MaskProc<CircleIn, Slide>},
      {"CircleFadeIn", kEffectMask, &MaskProc<CircleIn, Fade>},
      {"CircleSmoothIn", kEffectMask, &ComplementProc<CircleOut, Smooth>},
      {"CircleSlide", kEffectMask, &MaskProc<CircleCorner, Slide>},
      {"CircleFade", kEffectMask, &MaskProc<CircleCorner, Fade>},
      {"CircleSmooth", kEffectMask, &MaskProc<CircleCorner, Smooth>},
      {"DiamondSlideIn", kEffectMask, &ComplementProc<DiamondOut, Slide>},
      {"DiamondFadeIn", kEffectMask, &ComplementProc<DiamondOut, Fade>},
      {"DiamondSmoothIn", kEffectMask, &ComplementProc<DiamondOut, Smooth>},
      {"DiamondSlideOut", kEffectMask, &MaskProc<DiamondOut, Slide>},
      {"DiamondFadeOut", kEffectMask, &MaskProc<DiamondOut, Fade>},
      {"DiamondSmoothOut", kEffectMask, &MaskProc<DiamondOut, Smooth>},
      {"RotateSlide", kEffectMask, &MaskProc<Rotate, Slide>},
      {"RotateFade", kEffectMask, &MaskProc<Rotate, Fade>},
      {"RotateSmooth", kEffectMask, &MaskProc<Rotate, Smooth>},
      {"Stream", kEffectMask, &StreamProc},
      {"Plasma", kEffectMask, &PlasmaProc},
      {"Interlace", kEffectMove, &InterlaceProc},
      {"Corner", kEffectMove, &CornerProc},
      {"Slide", kEffectDraw, &SlideProc},
      {"Push", kEffectDraw, &PushProc},
  };
  for (const Entry& e : entries) list.Register(QString::fromLatin1(e.Name), e.Kind, e.Proc);
}
