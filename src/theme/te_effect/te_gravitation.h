// Snapping of a dragged window to the edges of its area (the parent's client
// rectangle or the monitor's work area) and to the other skinned windows, and the
// windows an owned form carries along. Pure functions of rectangles, so that the
// frame asks them at every drag step and the tests call them directly.
#pragma once

#include <vector>

#include "rect.h"

struct TteSnapMonitor {
  TRect Geometry;
  TRect WorkArea;
};

// The area a window snaps to: the parent's client rectangle when it has a parent,
// else the monitor nearest to the window (the one it overlaps most, else the
// closest): its work area, or its whole area when the window stays on top.
// Empty when there is neither.
TRect GetSnapArea(const TRect* parentClient, const std::vector<TteSnapMonitor>& monitors,
                  const TRect& window, bool stayOnTop);

struct TteSnapForm {
  TRect Bounds;
  bool SnapToForms = false;  // its own option, for being carried along
};

struct TteSnapParams {
  bool Enabled = true;
  int Size = 20;  // the snapping distance
  bool SnapToDesktop = true;
  bool SnapToForms = false;
  bool OwnedForm = false;
  bool BorderDrag = false;  // an outline drag: nothing is carried along
  int ShadowSize = 0;       // 0 without a shadow
  TRect Area;               // GetSnapArea
  TRect Current;            // the window's rectangle now (or the outline's)
  std::vector<TteSnapForm> Others;  // the other visible skinned forms, in list order
};

struct TteSnapResult {
  TRect Bounds;
  // Others that move along (indexes into Others) and by how much.
  std::vector<int> Carried;
  int CarryX = 0, CarryY = 0;
};

TteSnapResult SnapBounds(const TRect& proposed, const TteSnapParams& params);
