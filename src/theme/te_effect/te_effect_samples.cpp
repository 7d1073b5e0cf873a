/*
 * Builds the two fixed sample pictures, the settings they are played with, and a checksum over a
 * picture's pixels. MakeEffectSamples sizes both bitmaps, paints them pixel by pixel, then adds
 * seeded specks and keys out two corners. The specks come from TteRandom with fixed seeds, so
 * every run gives the same pixels and checksums taken over them repeat.
 */
#include "te_effect_samples.h"

#include "te_effect_random.h"

namespace {

// Places 24 specks at positions drawn from the seeded generator, so a seed always gives the same
// positions; two draws may land on one pixel.
void Specks(TteBitmap& b, uint64_t seed, TteColor color) {
  TteRandom random{seed};
  for (int i = 0; i < 24; ++i) {
    const int x = int(random.Below(uint32_t(b.Width()))), y = int(random.Below(uint32_t(b.Height())));
    b.SetPixel(x, y, color);
  }
}

}  // namespace

void MakeEffectSamples(TteBitmap& oldPicture, TteBitmap& newPicture) {
  const int w = kEffectSampleWidth, h = kEffectSampleHeight;
  oldPicture.SetSize(w, h);
  newPicture.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // t goes from 0 at the top-left to 255 at the bottom-right: with 48x36, (47 + 35) * 255 / 82
      // = 255.
      const int t = (x + y) * 255 / (w + h - 2);
      oldPicture.SetPixel(x, y, MakeTeColor(20, 40 + t / 2, 90 + t * 2 / 3));
      const bool band = (y / 6) % 2 == 0;
      const int dx = x - w / 2, dy = y - h / 2;
      // A disc of radius 10 around the centre (24, 18).
      const bool disc = dx * dx + dy * dy <= 10 * 10;
      newPicture.SetPixel(x, y, disc   ? MakeTeColor(250, 235, 190)
                                : band ? MakeTeColor(230, 120, 30)
                                       : MakeTeColor(200, 60, 40));
    }
  Specks(oldPicture, 1, MakeTeColor(200, 230, 255));
  Specks(newPicture, 2, MakeTeColor(40, 20, 10));
  // Keyed corners: three pixels in a step, as a rounded shape leaves them.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3 - i; ++j) {
      // The step keys three, two, then one pixel per row, six per corner; the OR makes the key
      // colour fully opaque.
      newPicture.SetPixel(i, j, kTeColorKey | 0xFF000000u);
      newPicture.SetPixel(w - 1 - i, h - 1 - j, kTeColorKey | 0xFF000000u);
    }
}

TteAnimationRec EffectSampleSettings(const QString& effect) {
  TteAnimationRec settings;
  settings.SetEffect(effect);
  settings.SetEnabled(true);
  settings.SetResolution(2);
  return settings;
}

uint32_t PixelChecksum(const TteBitmap& bitmap) {
  uint32_t hash = 2166136261u;
  const int64_t count = int64_t(bitmap.Width()) * bitmap.Height();
  const auto* bytes = reinterpret_cast<const uint8_t*>(bitmap.Bits());
  // Reads four bytes for each pixel of the bitmap.
  for (int64_t i = 0; i < count * 4; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}
