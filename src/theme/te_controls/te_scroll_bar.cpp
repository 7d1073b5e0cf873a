// The skinned scroll bar and the in-place bars over a scroll area's Qt bars.
#include "te_scroll_bar.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app_error.h"
#include "round_even.h"
#include "te_theme.h"
#include "theme_types.h"

// ---- geometry

int TTeScrollGeometry::Length() const {
  // Clamped at 0 so that a border wider than half the bar gives an empty length rather than a
  // negative one.
  return std::max(0, (Vertical ? Bounds.Height() : Bounds.Width()) - 2 * BorderWidth);
}

int TTeScrollGeometry::ButtonSize() const {
  // When the length can't hold two full buttons, each gets half of it: a length of 20 with a
  // metric of 16 gives buttons of 10.
  const int length = Length();
  return length < 2 * ThumbMetric ? length / 2 : ThumbMetric;
}

TRect TTeScrollGeometry::TrackRect() const {
  // The track is the area inside the border, shortened along the bar by one button at each end
  // when buttons are shown.
  TRect r = NoNegativeSize(Inset(Bounds, BorderWidth));
  if (ShowButtons) {
    const int b = ButtonSize();
    if (Vertical) {
      r.Top += b;
      r.Bottom -= b;
    } else {
      r.Left += b;
      r.Right -= b;
    }
  }
  return NoNegativeSize(r);
}

namespace {

// Both helpers read the track along the bar's direction, so the same thumb arithmetic serves
// either orientation.
int TrackStart(const TTeScrollGeometry& g, const TRect& track) { return g.Vertical ? track.Top : track.Left; }
int TrackLength(const TTeScrollGeometry& g, const TRect& track) {
  return std::max(0, g.Vertical ? track.Height() : track.Width());
}

}  // namespace

int TTeScrollGeometry::ThumbSize() const {
  const int length = TrackLength(*this, TrackRect());
  // With no page the thumb has the fixed desktop size; with a page it is scaled to the share of
  // the range that the page covers.
  int size = ThumbMetric;
  if (PageSize > 0) {
    // The span counts both ends: Min 0 and Max 99 give 100 values.
    const double span = double(Max) - Min + 1;
    // For example, a track of 100, a page of 10 and a span of 100 give 10; with a metric of 16 the
    // floor is (16/3)*2 = 10, so the size stays 10.
    size = std::max(RoundEven(length * double(PageSize) / span), (ThumbMetric / 3) * 2);
  }
  // A thumb that would fill the track is dropped, which leaves ThumbRect empty, keeps HitTest from
  // ever finding the thumb and makes the pages meet.
  return size >= length ? 0 : size;
}

int TTeScrollGeometry::Range() const {
  // With a page, the last position the thumb can reach is the last first-visible value: Min 0, Max
  // 99 and page 10 give 90; without a page it is Max - Min.
  return PageSize > 0 ? Max - Min - PageSize + 1 : Max - Min;
}

int TTeScrollGeometry::ThumbStart() const {
  const TRect track = TrackRect();
  const int start = TrackStart(*this, track), length = TrackLength(*this, track);
  const int thumb = ThumbSize();
  const int range = Range();
  // Covers the case where the page holds the whole range: nothing can move, so the thumb rests at
  // the track start.
  if (range < 1) return start;
  // Positions past the last first-visible value, which SetPosition allows because it clamps only
  // to Max, pin the thumb to the track's end.
  if (Position > Max - PageSize + 1) return start + length - thumb;
  // Linear map of Position onto the free track: a track of 100, a thumb of 10, a range of 90 and
  // Position 45 put the thumb 45 pixels in.
  return start + RoundEven((double(Position) - Min) * (length - thumb) / range);
}

// Inverse of ThumbStart, used while dragging; it turns a pixel offset back into a position.
int TTeScrollGeometry::PositionForThumbStart(int p) const {
  const TRect track = TrackRect();
  const int start = TrackStart(*this, track);
  const int free = TrackLength(*this, track) - ThumbSize();
  // Without free track, every thumb start stands for Min.
  if (free <= 0) return Min;
  // Same example reversed: a free track of 90, an offset of 45 and a range of 90 give position 45.
  const int position = RoundEven(double(Range()) * (p - start) / free + Min);
  // With no page the last position is Max itself.
  return std::clamp(position, Min, std::max(Min, std::min(Max, Max - PageSize + 1)));
}

TRect TTeScrollGeometry::FirstButtonRect() const {
  // Button rects are computed whether or not buttons are shown; callers check ShowButtons.
  const TRect r = NoNegativeSize(Inset(Bounds, BorderWidth));
  const int b = ButtonSize();
  return Vertical ? TRect{r.Left, r.Top, r.Right, r.Top + b} : TRect{r.Left, r.Top, r.Left + b, r.Bottom};
}

TRect TTeScrollGeometry::SecondButtonRect() const {
  const TRect r = NoNegativeSize(Inset(Bounds, BorderWidth));
  const int b = ButtonSize();
  return Vertical ? TRect{r.Left, r.Bottom - b, r.Right, r.Bottom}
                  : TRect{r.Right - b, r.Top, r.Right, r.Bottom};
}

namespace {

// The part of the track from a to b along the bar.
TRect Along(const TTeScrollGeometry& g, const TRect& track, int a, int b) {
  // a and b are offsets along the bar; the other side spans the track's full thickness.
  return g.Vertical ? TRect{track.Left, a, track.Right, b} : TRect{a, track.Top, b, track.Bottom};
}

}  // namespace

// Returns an empty rect when there is no thumb, so hit tests and painting skip it.
TRect TTeScrollGeometry::ThumbRect() const {
  const int size = ThumbSize();
  if (size <= 0) return {};
  const int start = ThumbStart();
  return Along(*this, TrackRect(), start, start + size);
}

TRect TTeScrollGeometry::FirstPageRect() const {
  const TRect track = TrackRect();
  return Along(*this, track, TrackStart(*this, track), ThumbStart());
}

TRect TTeScrollGeometry::SecondPageRect() const {
  const TRect track = TrackRect();
  // The second page runs from the thumb's far edge to the track's end.
  return Along(*this, track, ThumbStart() + ThumbSize(), TrackStart(*this, track) + TrackLength(*this, track));
}

TTeScrollHit TTeScrollGeometry::HitTest(TPoint p) const {
  // Buttons are tested first and only when shown, since their rects exist even when hidden; the
  // thumb is tested before the pages it lies between.
  if (ShowButtons && FirstButtonRect().Contains(p.X, p.Y)) return kshFirstButton;
  if (ShowButtons && SecondButtonRect().Contains(p.X, p.Y)) return kshSecondButton;
  if (ThumbRect().Contains(p.X, p.Y)) return kshThumb;
  if (FirstPageRect().Contains(p.X, p.Y)) return kshFirstPage;
  if (SecondPageRect().Contains(p.X, p.Y)) return kshSecondPage;
  return kshNone;
}

// ---- the bar

TTeScrollBar::TTeScrollBar(QWidget* parent) : TTeGraphicControl(parent) {
  // Tracking is on so that hot parts follow the mouse without a button being held.
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  SetPerformance(kspDoubleBuffer);
  // The default horizontal shape is 121 long and one desktop thumb thick.
  resize(121, GetSystemMetrics(SM_CYVTHUMB));
}

TTeScrollBar::TTeScrollBar(Qt::Orientation orientation, QWidget* parent) : TTeScrollBar(parent) {
  orientation_ = orientation == Qt::Vertical ? ksoVertical : ksoHorizontal;
  // An oriented vertical bar swaps the default shape so its thickness lies across.
  if (orientation_ == ksoVertical) resize(height(), width());
}

TTeScrollBar::~TTeScrollBar() = default;

QSize TTeScrollBar::sizeHint() const {
  // The thickness is the desktop thumb size plus the border on both sides.
  const int thickness = GetSystemMetrics(SM_CYVTHUMB) + 2 * BorderWidth();
  return orientation_ == ksoVertical ? QSize(thickness, 121) : QSize(121, thickness);
}

TTeScrollGeometry TTeScrollBar::Geometry() const {
  TTeScrollGeometry g;
  g.Bounds = {0, 0, width(), height()};
  g.Vertical = orientation_ == ksoVertical;
  g.BorderWidth = BorderWidth();
  g.ShowButtons = showButtons_;
  g.Min = min_;
  g.Max = max_;
  g.PageSize = pageSize_;
  g.Position = position_;
  // The metric is read from the desktop on every call, so geometry follows a changed system
  // setting at the next paint.
  g.ThumbMetric = GetSystemMetrics(SM_CYVTHUMB);
  return g;
}

void TTeScrollBar::SetOrientation(TTeScrollOrientation orientation) {
  if (orientation_ == orientation) return;
  orientation_ = orientation;
  // The shape stays: a bar turned by code keeps the size it was given (only a form
  // designer would turn it with its direction).
  update();
}

void TTeScrollBar::SetShowButtons(bool show) {
  if (showButtons_ == show) return;
  showButtons_ = show;
  update();
}

void TTeScrollBar::Changed() {
  update();
  if (OnChange) OnChange(*this);
}

void TTeScrollBar::SetMin(int min) {
  // Min can't pass Max and the page can't exceed the new span. A position forced up fires
  // OnChange; otherwise only a repaint is needed.
  min_ = std::min(min, max_);
  pageSize_ = std::min(pageSize_, max_ - min_ + 1);
  if (position_ < min_) {
    position_ = min_;
    Changed();
  } else {
    update();
  }
}

void TTeScrollBar::SetMax(int max) {
  // Mirrors SetMin: Max can't go below Min, and a position forced down fires OnChange.
  max_ = std::max(max, min_);
  pageSize_ = std::min(pageSize_, max_ - min_ + 1);
  if (position_ > max_) {
    position_ = max_;
    Changed();
  } else {
    update();
  }
}

void TTeScrollBar::SetPageSize(int size) {
  if (size < 0) return;
  // A page larger than the span is cut to the span; the position is left as it is.
  size = std::min(size, max_ - min_ + 1);
  if (pageSize_ == size) return;
  pageSize_ = size;
  update();
}

// Only Min..Max, not the last first-visible value, bounds the position.
int TTeScrollBar::Clamp(int position) const { return std::clamp(position, min_, max_); }

void TTeScrollBar::SetPosition(int position) {
  position = Clamp(position);
  // Setting the same position does nothing, so OnChange fires only on a real move.
  if (position_ == position) return;
  position_ = position;
  Changed();
}

void TTeScrollBar::SetParams(int min, int max, int pageSize, int position) {
  // Max is raised to Min rather than Min lowered, and the page and position are normalised against
  // the new range before the comparison below.
  max = std::max(max, min);
  pageSize = std::clamp(pageSize, 0, max - min + 1);
  position = std::clamp(position, min, max);
  // When nothing changes after normalising, there is no repaint; OnChange fires only when the
  // position itself moved.
  if (min == min_ && max == max_ && pageSize == pageSize_ && position == position_) return;
  const bool moved = position != position_;
  min_ = min;
  max_ = max;
  pageSize_ = pageSize;
  position_ = position;
  if (moved) Changed();
  else update();
}

void TTeScrollBar::Notify(TTeScrollCode code, int position) {
  // OnScroll takes the position by reference and may replace it; SetPosition then clamps what it
  // leaves.
  if (OnScroll) OnScroll(*this, code, position);
  SetPosition(position);
}

void TTeScrollBar::Scroll(TTeScrollCode code) {
  int target = position_;
  // Without a page, page steps fall back to LargeChange.
  const int page = pageSize_ < 1 ? largeChange_ : pageSize_;
  // Codes without a case here (track, position, end scroll) pass the current position through
  // unchanged.
  switch (code) {
    case kscLineUp: target = position_ - smallChange_; break;
    case kscLineDown: target = position_ + smallChange_; break;
    case kscPageUp: target = position_ - page; break;
    case kscPageDown: target = position_ + page; break;
    case kscTop: target = min_; break;
    case kscBottom: target = max_; break;
    default: break;
  }
  Notify(code, Clamp(target));
  // Automatic line scrolling ends with the bar's end.
  if (code == kscLineUp && position_ <= min_) autoUp_ = false;
  // Checked after Notify, because OnScroll may have moved the position somewhere else than the
  // target.
  if (code == kscLineDown && position_ >= max_) autoDown_ = false;
}

void TTeScrollBar::StartAutoLineUp() {
  autoDown_ = false;
  autoUp_ = true;
  StartTimer();
}

void TTeScrollBar::StartAutoLineDown() {
  autoUp_ = false;
  autoDown_ = true;
  StartTimer();
}

void TTeScrollBar::StopAutoScroll() {
  autoUp_ = autoDown_ = false;
  // A held mouse press keeps the timer running even when auto scrolling stops.
  if (timer_ && !pressedFirst_ && !pressedSecond_ && !pressedFirstPage_ && !pressedSecondPage_) timer_->stop();
}

void TTeScrollBar::StartTimer() {
  // The timer is created on first use and owned by the bar, with its timeout bound to RepeatTick.
  if (!timer_) {
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &TTeScrollBar::RepeatTick);
  }
  // One step happens at once; the timer waits the keyboard delay only if that step didn't fail.
  if (RepeatStep() && timer_) timer_->start(KeyboardRepeatDelayMs());
}

void TTeScrollBar::RepeatTick() {
  // After the first repeat the keyboard's repeat rate holds.
  if (timer_) timer_->setInterval(KeyboardRepeatIntervalMs());
  RepeatStep();
}

bool TTeScrollBar::RepeatStep() {
  // Up wins when both directions are set, so a press on the first button beats automatic
  // line-down.
  const bool up = pressedFirst_ || autoUp_;
  const bool down = !up && (pressedSecond_ || autoDown_);
  try {
    if (up) {
      Scroll(kscLineUp);
    } else if (down) {
      Scroll(kscLineDown);
    } else {
      // Paging stops once the thumb has reached the mouse.
      UpdateHot(lastMouse_);
      // hotFirstPage_ and hotSecondPage_ are false over the thumb, so page repeats end when the
      // moved thumb reaches the mouse.
      if (pressedFirstPage_ && hotFirstPage_) Scroll(kscPageUp);
      else if (pressedSecondPage_ && hotSecondPage_) Scroll(kscPageDown);
    }
  } catch (...) {
    // The step runs from a timer too, where nothing may unwind into Qt: the repeat
    // stops and the application's handler reports what went wrong.
    if (timer_) timer_->stop();
    HandleCurrentException();
    return false;
  }
  // The timer stops once no press or auto scroll is left to drive it.
  if (timer_ && !autoUp_ && !autoDown_ && !pressedFirst_ && !pressedSecond_ && !pressedFirstPage_ &&
      !pressedSecondPage_)
    timer_->stop();
  return true;
}

TRect TTeScrollBar::GetThumbRect() const {
  const TTeScrollGeometry g = Geometry();
  // While dragging, the thumb is drawn at the pixel under the mouse rather than at the place
  // derived from the position, so it moves smoothly between positions.
  if (dragOffset_ < 0) return g.ThumbRect();
  const int size = g.ThumbSize();
  if (size <= 0) return {};
  const TRect track = g.TrackRect();
  return g.Vertical ? TRect{track.Left, dragThumbStart_, track.Right, dragThumbStart_ + size}
                    : TRect{dragThumbStart_, track.Top, dragThumbStart_ + size, track.Bottom};
}

TRect TTeScrollBar::GetFirstPageRect() const {
  const TRect track = GetTrackRect(), thumb = GetThumbRect();
  // Without a thumb the track is split by the geometry; otherwise the pages end at the thumb as
  // drawn, including during a drag.
  if (thumb.IsEmpty()) return Geometry().FirstPageRect();
  return orientation_ == ksoVertical ? TRect{track.Left, track.Top, track.Right, thumb.Top}
                                     : TRect{track.Left, track.Top, thumb.Left, track.Bottom};
}

TRect TTeScrollBar::GetSecondPageRect() const {
  const TRect track = GetTrackRect(), thumb = GetThumbRect();
  if (thumb.IsEmpty()) return Geometry().SecondPageRect();
  return orientation_ == ksoVertical ? TRect{track.Left, thumb.Bottom, track.Right, track.Bottom}
                                     : TRect{thumb.Right, track.Top, track.Right, track.Bottom};
}

bool TTeScrollBar::UpdateHot(TPoint p) {
  const bool inside = rect().contains(p.X, p.Y);
  // The pages are never hot over the thumb; the return value tells callers whether a repaint is
  // needed.
  const bool thumb = inside && IsOnThumb(p);
  const bool first = inside && showButtons_ && IsOnFirstButton(p);
  const bool second = inside && showButtons_ && IsOnSecondButton(p);
  const bool firstPage = inside && !thumb && IsOnFirstPage(p);
  const bool secondPage = inside && !thumb && IsOnSecondPage(p);
  const bool changed = thumb != hotThumb_ || first != hotFirst_ || second != hotSecond_ ||
                       firstPage != hotFirstPage_ || secondPage != hotSecondPage_;
  hotThumb_ = thumb;
  hotFirst_ = first;
  hotSecond_ = second;
  hotFirstPage_ = firstPage;
  hotSecondPage_ = secondPage;
  return changed;
}

void TTeScrollBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return TTeGraphicControl::mousePressEvent(event);
  // The press is recorded and hot parts are updated even on a disabled bar; only the pressing
  // itself is refused.
  const TPoint p{event->position().toPoint().x(), event->position().toPoint().y()};
  lastMouse_ = p;
  UpdateHot(p);
  if (!isEnabled()) return;
  if (IsOnThumb(p)) {
    const TRect thumb = GetThumbRect();
    const int start = orientation_ == ksoVertical ? thumb.Top : thumb.Left;
    // dragOffset_ keeps where in the thumb it was grabbed, so the thumb doesn't jump to put its
    // start under the mouse.
    dragOffset_ = (orientation_ == ksoVertical ? p.Y : p.X) - start;
    dragThumbStart_ = start;
    // A drag begins with a track notification at the current position.
    Notify(kscTrack, position_);
    update();
    return;
  }
  // Only one part is pressed, in this order of priority; a press elsewhere starts no repeat.
  pressedFirst_ = IsOnFirstButton(p);
  pressedSecond_ = !pressedFirst_ && IsOnSecondButton(p);
  pressedFirstPage_ = !pressedFirst_ && !pressedSecond_ && IsOnFirstPage(p);
  pressedSecondPage_ = !pressedFirst_ && !pressedSecond_ && !pressedFirstPage_ && IsOnSecondPage(p);
  if (pressedFirst_ || pressedSecond_ || pressedFirstPage_ || pressedSecondPage_) {
    update();
    StartTimer();
  }
}

void TTeScrollBar::mouseMoveEvent(QMouseEvent* event) {
  const TPoint p{event->position().toPoint().x(), event->position().toPoint().y()};
  lastMouse_ = p;
  if (dragOffset_ >= 0) {
    const TTeScrollGeometry g = Geometry();
    const TRect track = g.TrackRect();
    const int trackStart = g.Vertical ? track.Top : track.Left;
    const int trackEnd = g.Vertical ? track.Bottom : track.Right;
    const int along = g.Vertical ? p.Y : p.X;
    // The thumb start stays within the track: between the track start and the last start where the
    // whole thumb still fits.
    dragThumbStart_ = std::clamp(along - dragOffset_, trackStart, std::max(trackStart, trackEnd - g.ThumbSize()));
    // The position follows the thumb through OnScroll, which may adjust it.
    Notify(kscTrack, g.PositionForThumbStart(dragThumbStart_));
    update();
  }
  if (UpdateHot(p)) update();
}

void TTeScrollBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return TTeGraphicControl::mouseReleaseEvent(event);
  const bool dragged = dragOffset_ >= 0;
  const bool pressed = pressedFirst_ || pressedSecond_ || pressedFirstPage_ || pressedSecondPage_;
  // A finished drag reports its final position, then every drag or press ends with one end-scroll
  // notification.
  if (dragged) Notify(kscPosition, position_);
  dragOffset_ = -1;
  pressedFirst_ = pressedSecond_ = pressedFirstPage_ = pressedSecondPage_ = false;
  // The timer keeps running while StartAutoLineUp or StartAutoLineDown is in force.
  if (timer_ && !autoUp_ && !autoDown_) timer_->stop();
  if (dragged || pressed) Notify(kscEndScroll, position_);
  UpdateHot(lastMouse_);
  update();
}

void TTeScrollBar::wheelEvent(QWheelEvent* event) {
  const QPoint d = event->angleDelta();
  // The vertical delta is used when present, else the horizontal one, so a sideways wheel also
  // scrolls.
  const int delta = d.y() != 0 ? d.y() : d.x();
  const int steps = wheel_.Add(delta, WheelScrollLines());
  // Positive steps scroll up one line each; the accumulator decides how many whole steps the delta
  // makes.
  for (int i = 0; i < std::abs(steps); ++i) Scroll(steps > 0 ? kscLineUp : kscLineDown);
  // One end-scroll closes the batch, and only when a step happened.
  if (steps != 0) Notify(kscEndScroll, position_);
  event->accept();
}

void TTeScrollBar::MouseLeave() {
  TTeGraphicControl::MouseLeave();
  // Repaints only when some part was hot.
  if (hotThumb_ || hotFirst_ || hotSecond_ || hotFirstPage_ || hotSecondPage_) {
    hotThumb_ = hotFirst_ = hotSecond_ = hotFirstPage_ = hotSecondPage_ = false;
    update();
  }
}

// ---- painting

namespace {

bool Themed(const TTeScrollBar& bar) { return ThemeHasScrollBar(0, bar.ThemeObject(), bar.ThemeLink()); }

uint8_t PartState(bool enabled, bool pressed, bool hot) {
  // The states rank disabled, then pressed, then hot, then normal.
  return !enabled ? kssDisabled : pressed ? kssPressed : hot ? kssHot : kssNormal;
}

}  // namespace

void TTeScrollBar::PaintControl(TCanvas& canvas) {
  // Each later part is painted over the earlier ones, with the thumb on top.
  PaintBackground(canvas);
  PaintBorder(canvas);
  if (showButtons_) {
    PaintFirstButton(canvas);
    PaintSecondButton(canvas);
  }
  PaintTrack(canvas);
  PaintThumb(canvas);
}

void TTeScrollBar::PaintBackground(TCanvas& canvas) {
  const TRect whole{0, 0, width(), height()};
  // A transparent themed bar shows its parent's background; otherwise the bar's color fills it.
  if (Themed(*this) && Theme()->IsScrollBarTransparent(0, ThemeObject())) DrawParentBackground(this, canvas);
  else FillRectColor(canvas, whole, ColorToRGB(Color()));
}

void TTeScrollBar::PaintBorder(TCanvas& canvas) {
  // Themed bars draw no border; the classic border is BorderWidth nested one-pixel 3D frames,
  // stopping early if the rect empties.
  if (Themed(*this)) return;
  TRect r{0, 0, width(), height()};
  for (int i = 0; i < BorderWidth() && !r.IsEmpty(); ++i) {
    DrawFrame3D(canvas, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    r = Inset(r, 1);
  }
}

namespace {

void PaintButton(TTeScrollBar& bar, TCanvas& canvas, const TRect& r, bool first, bool pressed, bool hot) {
  if (r.IsEmpty()) return;
  const bool vertical = bar.Orientation() == ksoVertical;
  if (Themed(bar)) {
    // The first button is up or left and the second down or right, depending on the orientation.
    const uint8_t part = first ? (vertical ? kspUpButton : kspLeftButton) : (vertical ? kspDownButton : kspRightButton);
    bar.Theme()->PaintScrollBarPart(0, canvas, ScrollPartInfo(r, PartState(bar.isEnabled(), pressed, hot), part),
                                    bar.ThemeObject());
    return;
  }
  uint32_t state = first ? (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) : (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT);
  // A classic pressed button is drawn both pushed and flat.
  if (pressed) state |= DFCS_PUSHED | DFCS_FLAT;
  if (!bar.isEnabled()) state |= DFCS_INACTIVE;
  canvas.DrawFrameControl(r, DFC_SCROLL, state);
}

}  // namespace

void TTeScrollBar::PaintFirstButton(TCanvas& canvas) {
  PaintButton(*this, canvas, GetFirstButtonRect(), true, pressedFirst_, hotFirst_);
}

void TTeScrollBar::PaintSecondButton(TCanvas& canvas) {
  PaintButton(*this, canvas, GetSecondButtonRect(), false, pressedSecond_, hotSecond_);
}

void TTeScrollBar::PaintTrack(TCanvas& canvas) {
  const TRect track = GetTrackRect();
  if (track.IsEmpty()) return;
  if (Themed(*this)) {
    Theme()->PaintScrollBarTrack(
        0, canvas, ScrollPartInfo(track, isEnabled() ? kssNormal : kssDisabled,
                                  orientation_ == ksoVertical ? kstVertTrack : kstHorzTrack),
        ThemeObject());
    return;
  }
  // The classic checker of scroll-bar and highlight pixels, in phase with the bar.
  const QRgb a = QColor(GetRValue(GetSysColor(COLOR_SCROLLBAR)), GetGValue(GetSysColor(COLOR_SCROLLBAR)),
                        GetBValue(GetSysColor(COLOR_SCROLLBAR))).rgb();
  const QRgb b = QColor(GetRValue(GetSysColor(COLOR_BTNHIGHLIGHT)), GetGValue(GetSysColor(COLOR_BTNHIGHLIGHT)),
                        GetBValue(GetSysColor(COLOR_BTNHIGHLIGHT))).rgb();
  // One image pixel per track pixel; source and destination have the same size.
  QImage checker(track.Width(), track.Height(), QImage::Format_RGB32);
  for (int y = 0; y < checker.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(checker.scanLine(y));
    // The phase uses the track's offset in the bar, so moving the track along doesn't shift the
    // pattern.
    for (int x = 0; x < checker.width(); ++x) line[x] = ((x + track.Left + y + track.Top) & 1) ? b : a;
  }
  canvas.StretchCopy(track, checker, {0, 0, track.Width(), track.Height()});
}

void TTeScrollBar::PaintThumb(TCanvas& canvas) {
  const TRect r = GetThumbRect();
  // A disabled bar shows no thumb at all.
  if (r.IsEmpty() || !isEnabled()) return;
  const bool dragging = dragOffset_ >= 0;
  if (Themed(*this)) {
    Theme()->PaintScrollBarPart(
        0, canvas,
        ScrollPartInfo(r, PartState(true, dragging, hotThumb_), orientation_ == ksoVertical ? kspVertThumb : kspHorzThumb),
        ThemeObject());
    return;
  }
  // A classic thumb being dragged is drawn flat with a shadow outline; otherwise it gets two
  // nested raised frames.
  FillRectColor(canvas, r, GetSysColor(COLOR_BTNFACE));
  if (dragging) {
    DrawRect(canvas, r, GetSysColor(COLOR_BTNSHADOW));
    return;
  }
  DrawFrame3D(canvas, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
  DrawFrame3D(canvas, Inset(r, 1), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

// ---- in-place bars

TTeInplaceScrollBar::TTeInplaceScrollBar(QAbstractScrollArea* covered, Qt::Orientation orientation,
                                         TTeScrollBar* bar)
    : TTeControl(orientation == Qt::Vertical ? covered->verticalScrollBar() : covered->horizontalScrollBar()),
      area_(covered), orientation_(orientation), bar_(bar) {
  // The wrapper is a child of the covered Qt bar, and the skinned bar becomes its borderless,
  // double-buffered child.
  setFocusPolicy(Qt::NoFocus);
  bar_->setParent(this);
  bar_->SetOrientation(orientation == Qt::Vertical ? ksoVertical : ksoHorizontal);
  bar_->SetPerformance(kspDoubleBuffer);
  bar_->SetBorderWidth(0);
  bar_->show();
  // Each scroll is carried out on the Qt bar first; the skinned bar then takes whatever value the
  // Qt bar accepted.
  bar_->OnScroll = [this](TTeScrollBar&, TTeScrollCode code, int& position) {
    ScrollTo(code, position);
    if (QScrollBar* q = Covered()) position = q->value();
  };
  // Hidden until Synchronize finds the covered bar visible.
  hide();
}

QScrollBar* TTeInplaceScrollBar::Covered() const {
  // Null once the area is gone, which makes ScrollTo and Synchronize do nothing.
  if (!area_) return nullptr;
  return orientation_ == Qt::Vertical ? area_->verticalScrollBar() : area_->horizontalScrollBar();
}

void TTeInplaceScrollBar::ScrollTo(TTeScrollCode code, int position) {
  QScrollBar* q = Covered();
  if (!q) return;
  // The Qt bar's valueChanged signal reaches Synchronize during the action; scrolling_ makes it
  // keep the skinned bar's own position then.
  scrolling_ = true;
  switch (code) {
    case kscLineUp: q->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case kscLineDown: q->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case kscPageUp: q->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case kscPageDown: q->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
    case kscTop: q->triggerAction(QAbstractSlider::SliderToMinimum); break;
    case kscBottom: q->triggerAction(QAbstractSlider::SliderToMaximum); break;
    case kscTrack:
    // Track and position codes set the value directly, the other codes map to the Qt bar's own
    // step actions.
    case kscPosition: q->setValue(position); break;
    case kscEndScroll: break;
  }
  scrolling_ = false;
  // End-scroll moves nothing, so it doesn't report a scroll.
  if (code != kscEndScroll && OnScrolled) OnScrolled(orientation_);
}

void TTeInplaceScrollBar::Synchronize() {
  QScrollBar* q = Covered();
  // The wrapper hides whenever the covered bar isn't shown within the area.
  if (!q || !area_ || !q->isVisibleTo(area_)) {
    hide();
    return;
  }
  // A child of the Qt bar that covers it: it goes where the bar goes, and nothing
  // the area stacks can come between them.
  if (parentWidget() != q) setParent(q);
  if (geometry() != q->rect()) setGeometry(q->rect());
  if (bar_->geometry() != rect()) bar_->setGeometry(rect());
  bar_->setEnabled(q->isEnabled());
  // The Qt bar's maximum is the last first-visible value; ours is the last value.
  const int page = q->pageStep();
  // For example, a Qt range of 0..90 with a page of 10 becomes 0..99, and the skinned bar's Range
  // gives back 99 - 0 - 10 + 1 = 90.
  const int max = page > 0 ? q->maximum() + page - 1 : q->maximum();
  bar_->SetParams(q->minimum(), max, std::max(0, page), scrolling_ ? bar_->Position() : q->value());
  bar_->SetSmallChange(q->singleStep());
  // The large change is kept at 1 or more even when the Qt page is 0.
  bar_->SetLargeChange(std::max(1, page));
  if (isHidden()) show();
}

namespace {

class TScrollBarMetricStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    // Only the scroll-bar thickness is replaced, by the desktop's vertical scroll-bar width; every
    // other metric is left to the base style.
    if (metric == PM_ScrollBarExtent) return GetSystemMetrics(SM_CXVSCROLL);
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

void UseDesktopScrollBarExtent(QAbstractScrollArea& area) {
  auto* metrics = new TScrollBarMetricStyle();
  // The area owns the style, and both of its bars share this one instance.
  metrics->setParent(&area);
  area.verticalScrollBar()->setStyle(metrics);
  area.horizontalScrollBar()->setStyle(metrics);
}

TTeSubScrollBar::TTeSubScrollBar(QAbstractScrollArea* covered, const Factory& factory)
    : QObject(covered), area_(covered) {
  const auto make = [&](Qt::Orientation o) {
    QWidget* owner = covered;
    // Without a factory each bar is a plain oriented TTeScrollBar.
    TTeScrollBar* bar = factory ? factory(o, owner) : new TTeScrollBar(o, owner);
    auto* inplace = new TTeInplaceScrollBar(covered, o, bar);
    inplace->OnScrolled = [this](Qt::Orientation orientation) {
      if (OnScrolled) OnScrolled(orientation);
    };
    QScrollBar* q = inplace->Covered();
    // The Qt bar is stored as a QPointer so that Detach can still reach it, or skip it, after the
    // area is torn down.
    covered_.push_back(q);
    q->installEventFilter(this);
    // Range and value changes on the Qt bar resync only the in-place bar that covers it.
    connect(q, &QAbstractSlider::rangeChanged, this, [inplace] { inplace->Synchronize(); });
    connect(q, &QAbstractSlider::valueChanged, this, [inplace] { inplace->Synchronize(); });
    return inplace;
  };
  vert_ = make(Qt::Vertical);
  horz_ = make(Qt::Horizontal);
  covered->installEventFilter(this);
  // The area is watched as well, and one initial Synchronize places both bars.
  Synchronize();
}

TTeSubScrollBar::~TTeSubScrollBar() { Detach(); }

void TTeSubScrollBar::Detach() {
  // A second call does nothing because area_ is already cleared.
  if (!area_) return;
  area_->removeEventFilter(this);
  // The bars as they were watched: when the area is being destroyed, its own
  // accessors may already point at freed bars.
  for (const QPointer<QScrollBar>& q : covered_) {
    if (!q) continue;
    q->removeEventFilter(this);
    // This removes the signal connections made in the constructor, whose context object is this.
    disconnect(q, nullptr, this, nullptr);
  }
  covered_.clear();
  area_ = nullptr;
}

void TTeSubScrollBar::Synchronize() {
  if (!area_) return;
  // vert_ and horz_ are QPointers, so a bar destroyed elsewhere is skipped.
  if (vert_) vert_->Synchronize();
  if (horz_) horz_->Synchronize();
}

void TTeSubScrollBar::SetThemeLink(TteCustomThemeLink* link) {
  if (vert_) vert_->Bar()->SetThemeLink(link);
  if (horz_) horz_->Bar()->SetThemeLink(link);
}

bool TTeSubScrollBar::eventFilter(QObject* watched, QEvent* event) {
  return GuardEvent([&]() -> bool {
    // After Detach the filter ignores everything; events are never consumed.
    if (!area_) return false;
    switch (event->type()) {
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::EnabledChange:
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
        // The area's own resize comes before it lays out its bars; theirs follow.
        if (watched != area_.data() || event->type() != QEvent::Resize) Synchronize();
        else if (!syncQueued_) {
          // The flag merges several area resizes before the queued call into a single Synchronize.
          syncQueued_ = true;
          QMetaObject::invokeMethod(
              this, [this] {
                syncQueued_ = false;
                Synchronize();
              },
              Qt::QueuedConnection);
        }
        break;
      default:
        break;
    }
    return false;
  });
}
