// The two small seeded pictures the effects are shown and checked on: the effect
// contact sheet draws its frames from them and the golden frame checksums are
// taken over them, so what the sheet shows is what the checksums hold.
#pragma once

#include "te_bitmap.h"
#include "te_form_options.h"

inline constexpr int kEffectSampleWidth = 48, kEffectSampleHeight = 36;

// old: a cool diagonal gradient with light specks; new: warm bands with a pale
// disc and specks, its top-left and bottom-right corners keyed out the way a
// rounded window shape is.
void MakeEffectSamples(TteBitmap& oldPicture, TteBitmap& newPicture);

// The settings the samples are played with: the effect by name, two pixels a cell.
TteAnimationRec EffectSampleSettings(const QString& effect);

// FNV-1a over the pixels, row by row.
uint32_t PixelChecksum(const TteBitmap& bitmap);
