// The skinned progress bar.
#include "te_progress_bar.h"

#include <algorithm>

#include "round_even.h"

// Gives 0 when min is negative, the range is empty or the position lies outside it; otherwise it
// is the share of the range covered, so min 10, max 30, position 15 gives 0.25.
double ProgressFraction(int min, int max, int position) {
  if (min < 0 || min == max || position < min || position > max) return 0.0;
  return (double(position) - min) / (double(max) - min);
}

TTeProgressGeometry ProgressGeometry(int width, int height, bool showBorder, int borderWidth,
                                     TTeProgressOrientation orientation, double fraction) {
  TTeProgressGeometry g;
  // The track is the whole control, inset by 2 for the border when it is shown and then by the
  // border width, never of negative size.
  g.Area = NoNegativeSize(Inset(Inset(TRect{0, 0, width, height}, showBorder ? 2 : 0), borderWidth));
  g.Filled = g.Area;
  // A horizontal bar fills from the left and a vertical one from the bottom, so fraction 0.25 of a
  // 100-pixel-wide area ends the fill 25 pixels from its left edge.
  if (orientation == kpoHorizontal)
    g.Filled.Right = g.Area.Left + RoundEven(fraction * g.Area.Width());
  else
    g.Filled.Top = g.Area.Bottom - RoundEven(fraction * g.Area.Height());
  return g;
}

TTeProgressBar::TTeProgressBar(QWidget* parent) : TTeControl(parent) {
  SetPerformance(kspDoubleBuffer);
  resize(140, 16);
}

void TTeProgressBar::Changed(double oldFraction) {
  // Paints only when the shown fraction moved, and paints at once rather than queuing an update.
  if (Fraction() != oldFraction) repaint();
}

void TTeProgressBar::SetMin(int min) {
  const double old = Fraction();
  min_ = min;
  position_ = ClampedPosition();
  Changed(old);
}

void TTeProgressBar::SetMax(int max) {
  const double old = Fraction();
  max_ = max;
  position_ = ClampedPosition();
  // The step is kept no larger than the maximum.
  step_ = std::min(step_, max_);
  Changed(old);
}

int TTeProgressBar::ClampedPosition() const {
  // Min and Max are set one at a time and never move each other: a range that is
  // upside down for a moment shows nothing.
  return min_ > max_ ? min_ : std::clamp(requested_, min_, max_);
}

void TTeProgressBar::SetPosition(int position) {
  // A position outside the range shows as its end; the value asked for is kept, so a
  // range that narrows and widens again gives it back.
  const double old = Fraction();
  requested_ = position;
  position_ = ClampedPosition();
  Changed(old);
}

void TTeProgressBar::SetStep(int step) { step_ = std::min(step, max_); }

void TTeProgressBar::SetOrientation(TTeProgressOrientation orientation) {
  if (orientation_ == orientation) return;
  orientation_ = orientation;
  update();
}

void TTeProgressBar::SetShowBorder(bool show) {
  if (showBorder_ == show) return;
  showBorder_ = show;
  update();
}

void TTeProgressBar::SetSmooth(bool smooth) {
  if (smooth_ == smooth) return;
  smooth_ = smooth;
  update();
}

TTeProgressGeometry TTeProgressBar::Geometry() const {
  return ProgressGeometry(width(), height(), showBorder_, BorderWidth(), orientation_, Fraction());
}

void TTeProgressBar::ThemeChanged(int code, intptr_t) {
  // The theme's changing and changed codes are ignored; any other code repaints.
  if (code != ktcChanging && code != ktcChanged) update();
}

void TTeProgressBar::PaintBackground(TCanvas& canvas) {
  const TRect whole{0, 0, width(), height()};
  const TTeProgressGeometry g = Geometry();
  const bool horizontal = orientation_ == kpoHorizontal;
  // With a themed progress bar the theme draws the frame and the fill; otherwise system colours
  // draw a flat bar.
  if (ThemeHasProgressBar(0, ThemeObject(), ThemeLink())) {
    TteTheme* theme = Theme();
    // A transparent theme part shows the parent behind it, so the parent is painted first.
    if (theme->IsProgressBarTransparent(0, ThemeObject())) DrawParentBackground(this, canvas);
    else FillRectColor(canvas, whole, ColorToRGB(Color()));
    theme->PaintProgressBar(0, canvas, ProgressInfo(whole, horizontal ? kppHorzFrame : kppVertFrame),
                            ThemeObject());
    // An empty fill leaves only the frame.
    if (g.Filled.IsEmpty()) return;
    const uint8_t part = horizontal ? (smooth_ ? kppHorzSolid : kppHorzBar)
                                    : (smooth_ ? kppVertSolid : kppVertBar);
    theme->PaintProgressBar(0, canvas, ProgressInfo(g.Filled, part), ThemeObject());
    return;
  }
  FillRectColor(canvas, whole, ColorToRGB(Color()));
  if (showBorder_) DrawFrame3D(canvas, whole, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  const double fraction = Fraction();
  const TColor bar = GetSysColor(COLOR_HIGHLIGHT);
  if (smooth_) {
    FillRectColor(canvas, g.Filled, bar);
    return;
  }
  // Below one percent the chunked bar draws nothing, although the count would give one chunk.
  if (fraction < 0.01 || g.Area.IsEmpty()) return;
  // Chunks of 0.64 x the bar's thickness, two pixels apart, each clipped to the area.
  const int thickness = horizontal ? g.Area.Height() : g.Area.Width();
  const int length = horizontal ? g.Area.Width() : g.Area.Height();
  const int chunk = std::max(1, RoundEven(0.64 * thickness));
  const int pitch = chunk + 2;
  // For a 100x12 area: chunk RoundEven(7.68) = 8, pitch 10, 100 / 10 = 10 whole pitches, so
  // fraction 0.5 gives 5 + 1 = 6 chunks.
  const int count = RoundEven(fraction * (length / pitch)) + 1;
  for (int i = 0; i < count; ++i) {
    TRect c = horizontal ? TRect{g.Area.Left + i * pitch, g.Area.Top, g.Area.Left + i * pitch + chunk, g.Area.Bottom}
                         : TRect{g.Area.Left, g.Area.Bottom - i * pitch - chunk, g.Area.Right, g.Area.Bottom - i * pitch};
    // Chunks past the area's end are cut to the area or dropped when nothing is left.
    c = IntersectRect(c, g.Area);
    if (!c.IsEmpty()) FillRectColor(canvas, c, bar);
  }
}
