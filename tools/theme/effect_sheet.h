// The effect contact sheet: every registered effect's frames at 0, 25, 50, 75 and
// 100 % on the two seeded sample pictures the golden checksums are taken over.
#pragma once

#include <QImage>

QImage RenderEffectSheet();
