// TTeScrollBar: the skinned scroll bar, a windowless control with its own buttons,
// track, thumb, auto-repeat and scroll notifications. TTeInplaceScrollBar and
// TTeSubScrollBar lay such bars over the Qt scroll bars of a scroll area.
#pragma once

#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <functional>

#include "sys_metrics.h"
#include "te_control.h"

class QAbstractScrollArea;
class QScrollBar;

enum TTeScrollOrientation : uint8_t { ksoHorizontal = 0, ksoVertical = 1 };

// The standard scroll codes; a control forwards them unchanged.
enum TTeScrollCode : uint8_t {
  kscLineUp = 0, kscLineDown = 1, kscPageUp = 2, kscPageDown = 3, kscPosition = 4,
  kscTrack = 5, kscTop = 6, kscBottom = 7, kscEndScroll = 8,
};

// The parts a point can lie on, for hit tests.
enum TTeScrollHit : uint8_t {
  kshNone = 0, kshFirstButton, kshSecondButton, kshFirstPage, kshThumb, kshSecondPage,
};

// The bar's geometry as a value: what the bar computes from its settings and size.
struct TTeScrollGeometry {
  TRect Bounds;          // the whole bar
  bool Vertical = false;
  int BorderWidth = 0;
  bool ShowButtons = true;
  int Min = 0, Max = 100, PageSize = 0, Position = 0;
  int ThumbMetric = 16;  // the desktop's scroll-thumb size

  int Length() const;  // inside the border, along the bar
  int ButtonSize() const;
  TRect TrackRect() const;
  int ThumbSize() const;
  int Range() const;
  int ThumbStart() const;  // along the bar, in the bar's coordinates
  TRect FirstButtonRect() const;
  TRect SecondButtonRect() const;
  TRect ThumbRect() const;
  TRect FirstPageRect() const;
  TRect SecondPageRect() const;
  // The position a thumb starting at start (along the bar) stands for.
  int PositionForThumbStart(int start) const;
  TTeScrollHit HitTest(TPoint p) const;
};

class TTeScrollBar : public TTeGraphicControl {
  Q_OBJECT
 public:
  explicit TTeScrollBar(QWidget* parent = nullptr);
  // The bar a control owns: oriented, with its thickness along the other side.
  TTeScrollBar(Qt::Orientation orientation, QWidget* parent);
  ~TTeScrollBar() override;

  TTeScrollOrientation Orientation() const { return orientation_; }
  void SetOrientation(TTeScrollOrientation orientation);
  bool ShowButtons() const { return showButtons_; }
  void SetShowButtons(bool show);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int PageSize() const { return pageSize_; }
  int Position() const { return position_; }
  int SmallChange() const { return smallChange_; }
  int LargeChange() const { return largeChange_; }
  // Max is never below Min and pulls Position and PageSize along; Min likewise.
  void SetMin(int min);
  void SetMax(int max);
  // Negative sizes are ignored; at most Max - Min + 1.
  void SetPageSize(int size);
  // Clamped into Min..Max; a change repaints and fires OnChange.
  void SetPosition(int position);
  // Range, page and position at once, with one repaint.
  void SetParams(int min, int max, int pageSize, int position);
  void SetSmallChange(int change) { smallChange_ = change; }
  void SetLargeChange(int change) { largeChange_ = change; }

  std::function<void(TTeScrollBar& sender)> OnChange;
  // Before a position is applied: the code and the proposed position, which the
  // handler may change.
  std::function<void(TTeScrollBar& sender, TTeScrollCode code, int& position)> OnScroll;

  TTeScrollGeometry Geometry() const;
  TTeScrollHit HitTest(TPoint p) const { return Geometry().HitTest(p); }

  // One step of the given code from the current position (line and page steps, top
  // and bottom), through OnScroll.
  void Scroll(TTeScrollCode code);
  // Line scrolling that repeats until stopped or until the end is reached; starting
  // one direction stops the other.
  void StartAutoLineUp();
  void StartAutoLineDown();
  void StopAutoScroll();
  bool AutoLineUp() const { return autoUp_; }
  bool AutoLineDown() const { return autoDown_; }

  // The repeat timer (null until first used). RepeatTick is what its timeout does:
  // the keyboard's repeat rate from now on, and one step.
  QTimer* RepeatTimer() const { return timer_; }
  void RepeatTick();
  bool Dragging() const { return dragOffset_ >= 0; }

  QSize sizeHint() const override;

  // ---- overridable, in the original slot order
  virtual void PaintFirstButton(TCanvas& canvas);
  virtual void PaintSecondButton(TCanvas& canvas);
  virtual void PaintTrack(TCanvas& canvas);
  virtual void PaintThumb(TCanvas& canvas);
  void PaintBackground(TCanvas& canvas) override;
  virtual void PaintBorder(TCanvas& canvas);
  virtual int GetButtonSize() const { return Geometry().ButtonSize(); }
  virtual int GetThumbSize() const { return Geometry().ThumbSize(); }
  virtual TRect GetFirstButtonRect() const { return Geometry().FirstButtonRect(); }
  virtual TRect GetSecondButtonRect() const { return Geometry().SecondButtonRect(); }
  virtual TRect GetThumbRect() const;
  virtual TRect GetTrackRect() const { return Geometry().TrackRect(); }
  virtual TRect GetFirstPageRect() const;
  virtual TRect GetSecondPageRect() const;
  virtual bool IsOnFirstButton(TPoint p) const { return showButtons_ && GetFirstButtonRect().Contains(p.X, p.Y); }
  virtual bool IsOnSecondButton(TPoint p) const { return showButtons_ && GetSecondButtonRect().Contains(p.X, p.Y); }
  virtual bool IsOnThumb(TPoint p) const { return GetThumbRect().Contains(p.X, p.Y); }
  virtual bool IsOnFirstPage(TPoint p) const { return GetFirstPageRect().Contains(p.X, p.Y); }
  virtual bool IsOnSecondPage(TPoint p) const { return GetSecondPageRect().Contains(p.X, p.Y); }

  void PaintControl(TCanvas& canvas) override;

  // Hot and pressed parts, for tests and painting.
  bool FirstButtonHot() const { return hotFirst_; }
  bool SecondButtonHot() const { return hotSecond_; }
  bool ThumbHot() const { return hotThumb_; }
  bool FirstButtonPressed() const { return pressedFirst_; }
  bool SecondButtonPressed() const { return pressedSecond_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void MouseLeave() override;

 private:
  // Applies what OnScroll leaves of position for code.
  void Notify(TTeScrollCode code, int position);
  int Clamp(int position) const;
  bool UpdateHot(TPoint p);
  void StartTimer();
  // One step of the repeat; false when it failed (the repeat has stopped).
  bool RepeatStep();
  void Changed();

  TTeScrollOrientation orientation_ = ksoHorizontal;
  bool showButtons_ = true;
  int min_ = 0, max_ = 100, pageSize_ = 0, position_ = 0;
  int smallChange_ = 1, largeChange_ = 1;
  // Thumb start (along the bar) while dragging; the offset of the grab within it.
  int dragOffset_ = -1;
  int dragThumbStart_ = 0;
  TPoint lastMouse_{-1, -1};
  bool hotThumb_ = false, hotFirst_ = false, hotSecond_ = false, hotFirstPage_ = false,
       hotSecondPage_ = false;
  bool pressedFirst_ = false, pressedSecond_ = false, pressedFirstPage_ = false,
       pressedSecondPage_ = false;
  bool autoUp_ = false, autoDown_ = false;
  QTimer* timer_ = nullptr;
  TWheelAccumulator wheel_;
};

// A windowed bar over one Qt scroll bar of a scroll area: it places itself exactly
// over it, hides with it, copies its range, page, position and enabled state, and
// turns its own scrolling into the Qt bar's actions.
class TTeInplaceScrollBar : public TTeControl {
  Q_OBJECT
 public:
  TTeInplaceScrollBar(QAbstractScrollArea* covered, Qt::Orientation orientation, TTeScrollBar* bar);

  TTeScrollBar* Bar() const { return bar_; }
  QScrollBar* Covered() const;
  Qt::Orientation Orientation() const { return orientation_; }
  // Follows the covered bar's place, visibility and values.
  void Synchronize();
  // After every scroll the bar drove.
  std::function<void(Qt::Orientation orientation)> OnScrolled;

 protected:
  void PaintContent(TCanvas&) override {}
  void ScrollTo(TTeScrollCode code, int position);

 private:
  QPointer<QAbstractScrollArea> area_;
  Qt::Orientation orientation_;
  TTeScrollBar* bar_;
  bool scrolling_ = false;
};

// The pair of in-place bars over a scroll area. The bars are made through factory
// (plain TTeScrollBars when it is empty); each is a child of the Qt bar it covers.
// Qt's own bars of the area (under the in-place ones) take the desktop's scroll-bar
// thickness.
void UseDesktopScrollBarExtent(QAbstractScrollArea& area);

class TTeSubScrollBar : public QObject {
  Q_OBJECT
 public:
  using Factory = std::function<TTeScrollBar*(Qt::Orientation orientation, QWidget* parent)>;
  explicit TTeSubScrollBar(QAbstractScrollArea* covered, const Factory& factory = {});
  ~TTeSubScrollBar() override;

  TTeInplaceScrollBar* Vertical() const { return vert_; }
  TTeInplaceScrollBar* Horizontal() const { return horz_; }
  void Synchronize();
  // Stops following the area (its bars stay where they are).
  void Detach();
  void SetThemeLink(TteCustomThemeLink* link);
  std::function<void(Qt::Orientation orientation)> OnScrolled;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QAbstractScrollArea> area_;
  std::vector<QPointer<QScrollBar>> covered_;
  QPointer<TTeInplaceScrollBar> vert_;
  QPointer<TTeInplaceScrollBar> horz_;
  bool syncQueued_ = false;
};
