/*
 * GetSnapArea picks the rectangle a window snaps to, which callers pass in as Area. SnapBounds
 * starts from the proposed bounds of a drag step and shifts them toward the area's edges, then
 * toward the edges of nearby forms. All shifts are measured from the proposed rectangle without
 * its shadow and are added to the result. For an owned form it also reports how far the window
 * moves from its current place and which adjoining forms move with it.
 */
#include "te_gravitation.h"

#include <cstdlib>
#include <limits>

namespace {

int64_t Area(const TRect& r) { return r.IsEmpty() ? 0 : int64_t(r.Width()) * r.Height(); }

// Squared distance between two rectangles (0 when they meet).
int64_t Distance(const TRect& a, const TRect& b) {
  // The gap along x, 0 when the spans overlap: a with Right 100 and b with Left 130 gives 30.
  // int64_t keeps the subtraction from overflowing.
  const int64_t dx = std::max<int64_t>({0, int64_t(b.Left) - a.Right, int64_t(a.Left) - b.Right});
  const int64_t dy = std::max<int64_t>({0, int64_t(b.Top) - a.Bottom, int64_t(a.Top) - b.Bottom});
  return dx * dx + dy * dy;
}

bool Touches(const TRect& c, const TRect& o) {
  // Only compares edge coordinates, not nearness, so Adjoins adds a distance test.
  return c.Left == o.Right || c.Right == o.Left || c.Top == o.Bottom || c.Bottom == o.Top;
}

bool Meets(const TRect& a, const TRect& b) { return !IntersectRect(a, b).IsEmpty(); }

// Strict: with d = 20, edges 19 apart snap but edges 20 apart do not.
bool Near(int a, int b, int d) { return std::abs(a - b) < d; }

// o lies beside c: within d of it and with an edge on one of c's edge lines. An
// edge line shared with a window far away along it is no touch.
bool Adjoins(const TRect& c, const TRect& o, int d) { return Meets(Inset(o, -d), c) && Touches(c, o); }

}  // namespace

TRect GetSnapArea(const TRect* parentClient, const std::vector<TteSnapMonitor>& monitors,
                  const TRect& window, bool stayOnTop) {
  if (parentClient) return *parentClient;
  const TteSnapMonitor* best = nullptr;
  int64_t bestOverlap = 0, bestDistance = std::numeric_limits<int64_t>::max();
  for (const TteSnapMonitor& m : monitors) {
    const int64_t overlap = Area(IntersectRect(m.Geometry, window));
    const int64_t distance = Distance(m.Geometry, window);
    // Overlap must strictly grow, so the first monitor wins ties. Distance only counts while no
    // monitor overlaps: off screen with monitors 100 and 40 away, the second wins.
    if (overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && distance < bestDistance)) {
      best = &m;
      bestOverlap = overlap;
      bestDistance = distance;
    }
  }
  // No monitors and no parent give an empty rectangle.
  if (!best) return {};
  return stayOnTop ? best->Geometry : best->WorkArea;
}

TteSnapResult SnapBounds(const TRect& proposed, const TteSnapParams& s) {
  TteSnapResult result{proposed, {}, 0, 0};
  if (!s.Enabled) return result;
  TRect& q = result.Bounds;
  // The shadow lies outside what snaps.
  const TRect f{proposed.Left, proposed.Top, proposed.Right - s.ShadowSize, proposed.Bottom - s.ShadowSize};
  const int d = s.Size;
  auto move = [&q](int dx, int dy) { q = q.Offset(dx, dy); };

  if (s.SnapToDesktop) {
    const TRect& a = s.Area;
    // Left is tried before right, and top before bottom, so when both edges are near, the left or
    // top one wins.
    if (Near(f.Left, a.Left, d)) move(a.Left - f.Left, 0);
    else if (Near(f.Right, a.Right, d)) move(a.Right - f.Right, 0);
    if (Near(f.Top, a.Top, d)) move(0, a.Top - f.Top);
    else if (Near(f.Bottom, a.Bottom, d)) move(0, a.Bottom - f.Bottom);
  }

  if (s.SnapToForms) {
    const TRect& c = s.Current;
    for (const TteSnapForm& other : s.Others) {
      const TRect& o = other.Bounds;
      // An owned form carries the forms it touches along instead.
      if (s.OwnedForm && Adjoins(c, o, d)) continue;
      // Nearness is tested against the current rectangle, not the proposed one.
      if (!Meets(Inset(c, -d), o)) continue;
      auto alignVertically = [&] {
        if (Near(f.Top, o.Top, d)) move(0, o.Top - f.Top);
        else if (Near(f.Bottom, o.Bottom, d)) move(0, o.Bottom - f.Bottom);
      };
      auto alignHorizontally = [&] {
        if (Near(f.Left, o.Left, d)) move(o.Left - f.Left, 0);
        else if (Near(f.Right, o.Right, d)) move(o.Right - f.Right, 0);
      };
      // Puts the forms edge to edge, then lines up their tops or bottoms.
      if (Near(f.Left, o.Right, d)) {
        move(o.Right - f.Left, 0);
        alignVertically();
      } else if (Near(f.Right, o.Left, d)) {
        move(o.Left - f.Right, 0);
        alignVertically();
      }
      if (Near(f.Top, o.Bottom, d)) {
        move(0, o.Bottom - f.Top);
        alignHorizontally();
      } else if (Near(f.Bottom, o.Top, d)) {
        move(0, o.Top - f.Bottom);
        alignHorizontally();
      }
    }
  }

  // The carry is measured from the current rectangle, so it includes both the drag and the snap.
  // Only forms whose own SnapToForms is set are carried.
  if (s.OwnedForm && !s.BorderDrag) {
    result.CarryX = q.Left - s.Current.Left;
    result.CarryY = q.Top - s.Current.Top;
    for (size_t i = 0; i < s.Others.size(); ++i)
      if (s.Others[i].SnapToForms && Adjoins(s.Current, s.Others[i].Bounds, d)) result.Carried.push_back(int(i));
  }
  return result;
}
