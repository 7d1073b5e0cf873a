/*
 * Fixed classic values answer the metric and keyboard queries; the wheel setting comes from Qt,
 * and wheel deltas are turned into whole steps.
 */
#include "sys_metrics.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 16;
    default:
      return 0;
  }
}

int KeyboardDelaySetting() { return 1; }

int KeyboardSpeedSetting() { return 31; }

int KeyboardRepeatDelayMs() { return KeyboardDelaySetting() * 200 + 200; }

int KeyboardRepeatIntervalMs() {
  // Speed 31 gives 1000 / 73.6, about 13.6, so 14 ms.
  return int(std::lround(1000.0 / ((KeyboardSpeedSetting() + 1) * 2.3)));
}

int WheelScrollLines() {
  if (!qGuiApp) return 3;
  return std::max(0, QGuiApplication::styleHints()->wheelScrollLines());
}

int TWheelAccumulator::Add(int delta, int linesPerNotch) {
  const long long lines = std::max(1, linesPerNotch);
  if ((delta > 0 && rest_ < 0) || (delta < 0 && rest_ > 0)) rest_ = 0;
  const long long total = rest_ + (long long)delta * lines;
  // Division truncates toward zero, so delta -50 at 3 lines gives -150: one step of -1, rest -30.
  const long long steps = total / 120;
  rest_ = total - steps * 120;
  return int(steps);
}
