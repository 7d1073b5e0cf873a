// The integer Bresenham walk, shared by the canvas's lines and the effects' masks.
#pragma once

#include <cstdint>
#include <cstdlib>

// Calls visit(x, y) for every point from (x0, y0) towards (x1, y1); the end point
// is visited only when withEnd is true (the platform's lines leave it out).
template <typename Visit>
void WalkLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, bool withEnd, Visit&& visit) {
  const int64_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    visit(x0, y0);
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
  if (withEnd) visit(x1, y1);
}
