#include <gtest/gtest.h>

#include "te_gravitation.h"

namespace {

std::string Text(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
         std::to_string(r.Bottom);
}

const TRect kWorkArea{0, 0, 1920, 1040};

// A window of 400 x 300 at (100, 100) dragged by (dx, dy) with snapping distance 20.
TEST(Gravitation, DraggedWindowsSnapToEdgesAndWindows) {
  struct Case {
    const char* What;
    TRect Start;
    int Dx, Dy;
    TteSnapParams Params;
    TRect Expected;
  };
  auto params = [](auto change) {
    TteSnapParams p;
    p.Area = kWorkArea;
    change(p);
    return p;
  };
  auto plain = params([](TteSnapParams&) {});
  const TRect start{100, 100, 500, 400};
  const TteSnapForm other{{600, 90, 900, 390}, true};
  const Case cases[] = {
      {"15 from the left edge lands on it", start, -85, 0, plain, {0, 100, 400, 400}},
      {"20 from the left edge stays", start, -80, 0, plain, {20, 100, 420, 400}},
      {"past the left edge comes back", start, -119, 0, plain, {0, 100, 400, 400}},
      {"near the right and bottom edges", start, 1405, 625, plain, {1520, 740, 1920, 1040}},
      {"near the top edge", start, 50, -95, plain, {150, 0, 550, 300}},
      {"snapping off", start, -85, 0, params([](TteSnapParams& p) { p.Enabled = false; }), {15, 100, 415, 400}},
      {"desktop off", start, -85, 0, params([](TteSnapParams& p) { p.SnapToDesktop = false; }), {15, 100, 415, 400}},
      {"the shadow hangs past the edge", start, 1410, 0,
       params([](TteSnapParams& p) { p.ShadowSize = 4; }), {1524, 100, 1924, 400}},
      {"a smaller distance", start, -92, 0, params([](TteSnapParams& p) { p.Size = 5; }), {8, 100, 408, 400}},
      // The window stands near the other one; one more step brings it within 20.
      {"left edge onto another's right edge, tops aligned", {915, 105, 1315, 405}, -5, -5,
       params([&](TteSnapParams& p) { p.SnapToForms = true; p.Others = {other}; }), {900, 90, 1300, 390}},
      {"right edge onto another's left edge, tops aligned", {185, 100, 585, 400}, 5, -5,
       params([&](TteSnapParams& p) { p.SnapToForms = true; p.Others = {other}; }), {200, 90, 600, 390}},
      {"top onto another's bottom, lefts aligned", {590, 380, 990, 680}, 20, 20,
       params([&](TteSnapParams& p) { p.SnapToForms = true; p.Others = {other}; }), {600, 390, 1000, 690}},
      {"another window too far from where the window is now", start, 90, -5,
       params([](TteSnapParams& p) { p.SnapToForms = true; p.Current = {100, 100, 500, 400}; p.Others = {{{1000, 90, 1300, 390}, true}}; }),
       {190, 95, 590, 395}},
  };
  for (const Case& c : cases) {
    TteSnapParams p = c.Params;
    if (p.Current.IsEmpty()) p.Current = c.Start;
    const TteSnapResult r = SnapBounds(c.Start.Offset(c.Dx, c.Dy), p);
    EXPECT_EQ(Text(r.Bounds), Text(c.Expected)) << c.What;
    EXPECT_TRUE(r.Carried.empty()) << c.What;
  }
}

// An owned form carries the windows that touch it, without snapping to them.
TEST(Gravitation, AnOwnedFormCarriesTheWindowsThatTouchIt) {
  TteSnapParams p;
  p.Area = kWorkArea;
  p.SnapToForms = true;
  p.OwnedForm = true;
  p.Current = {100, 100, 500, 400};
  p.Others = {{{500, 100, 700, 300}, true},    // touches at the right edge
              {{100, 400, 300, 600}, false},   // touches, but does not snap to forms
              {{505, 350, 700, 500}, true},    // near, not touching: snapped to
              {{500, 800, 700, 900}, true}};   // its left edge on the same line, far below: stays
  const TteSnapResult r = SnapBounds(p.Current.Offset(10, 40), p);
  // The right edge (510) snaps to the third window's left edge (505); its top and
  // bottom are too far from that window's to align.
  EXPECT_EQ(Text(r.Bounds), Text({105, 140, 505, 440}));
  EXPECT_EQ(r.Carried, std::vector<int>{0});
  EXPECT_EQ(r.CarryX, 5);
  EXPECT_EQ(r.CarryY, 40);
  p.BorderDrag = true;  // an outline drag carries nothing
  EXPECT_TRUE(SnapBounds(p.Current.Offset(10, 40), p).Carried.empty());
}

TEST(Gravitation, SnapAreaIsTheParentOrTheNearestMonitor) {
  const std::vector<TteSnapMonitor> monitors{
      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
      {{1920, 0, 3200, 1024}, {1920, 24, 3200, 1024}},
      {{-1280, 0, 0, 1024}, {-1280, 0, 0, 1000}},
  };
  const TRect parent{10, 20, 610, 420};
  struct Case {
    const char* What;
    TRect Window;
    bool StayOnTop;
    const TRect* Parent;
    TRect Expected;
  };
  const Case cases[] = {
      {"on the first", {100, 100, 500, 400}, false, nullptr, {0, 0, 1920, 1040}},
      {"mostly on the second", {1800, 100, 2200, 400}, false, nullptr, {1920, 24, 3200, 1024}},
      {"stay on top: the whole monitor", {1800, 100, 2200, 400}, true, nullptr, {1920, 0, 3200, 1024}},
      {"left of the primary", {-900, 500, -500, 800}, false, nullptr, {-1280, 0, 0, 1000}},
      {"on no monitor: the closest", {3300, 200, 3500, 300}, false, nullptr, {1920, 24, 3200, 1024}},
      {"a child window: its parent", {100, 100, 500, 400}, false, &parent, parent},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(GetSnapArea(c.Parent, monitors, c.Window, c.StayOnTop)), Text(c.Expected)) << c.What;
}

}  // namespace
