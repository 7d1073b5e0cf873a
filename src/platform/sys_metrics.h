// The desktop's metrics and input settings the controls size and time themselves by.
// Where the desktop has no such setting to ask, the classic default stands in.
#pragma once

// Metric indices (the platform's SM_ numbers).
enum TSysMetricIndex : int {
  SM_CXVSCROLL = 2, SM_CYHSCROLL = 3, SM_CYVTHUMB = 9, SM_CXHTHUMB = 10,
};

// The metric in pixels; 0 for an index without one.
int GetSystemMetrics(int index);

// The keyboard repeat settings: delay 0..3 (quarter seconds above a quarter second)
// and speed 0..31 (about 2.5 to 30 repeats a second). Auto-repeating controls time
// their first and later repeats by them.
int KeyboardDelaySetting();
int KeyboardSpeedSetting();
// (delay x 200 + 200) ms, and round(1000 / ((speed + 1) x 2.3)) ms.
int KeyboardRepeatDelayMs();
int KeyboardRepeatIntervalMs();

// Lines scrolled per wheel notch (Qt's setting, 3 by default; never negative).
int WheelScrollLines();

// Turns wheel deltas (120 a notch) into whole steps, linesPerNotch of them a notch
// (0 counts as 1). What is left below one step is kept for the next delta, so the
// small deltas of a touchpad add up; a turn of direction drops the rest.
class TWheelAccumulator {
 public:
  // Steps to move, positive for a positive (upward) delta.
  int Add(int delta, int linesPerNotch);
  void Reset() { rest_ = 0; }

 private:
  long long rest_ = 0;  // in delta x lines units
};
