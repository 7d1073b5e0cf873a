// The standard effects' generators, each a pure function of the grid size and the
// progress (kind 0 and 1) or of the pictures and the progress (kind 2).
#pragma once

class TteProcList;

// Registers the 58 standard effects in their order.
void RegisterStandardEffects(TteProcList& list);
