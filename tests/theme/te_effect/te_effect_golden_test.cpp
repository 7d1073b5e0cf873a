// Every effect's frames at a quarter, a half and three quarters, on the two
// seeded sample pictures, against checksums taken once from frames checked by
// eye on the contact sheet (sonolift-theme effects OUT.png). The first and last
// frames are compared pixel for pixel.
#include <gtest/gtest.h>

#include "te_effect_engine.h"
#include "te_effect_samples.h"

namespace {

struct Golden {
  const char* Name;
  uint32_t At25, At50, At75;
};

const Golden kGolden[] = {
#include "te_effect_golden.inc"
};

class EffectGolden : public ::testing::Test {
 protected:
  void SetUp() override { MakeEffectSamples(oldPicture, newPicture); }
  TteBitmap oldPicture, newPicture;
};

TEST_F(EffectGolden, FramesMatchTheCheckedChecksums) {
  const TteProcList& list = EffectList();
  ASSERT_EQ(std::size(kGolden), size_t(list.Count()));
  for (int i = 0; i < list.Count(); ++i) {
    const Golden& g = kGolden[i];
    const TteProcItem& item = list.Item(i);
    ASSERT_EQ(item.PlainName(), QLatin1String(g.Name)) << "effect " << i;
    TteEffectRun run;
    ASSERT_TRUE(run.Prepare(&item, EffectSampleSettings(item.Name), newPicture, oldPicture));
    const std::pair<int, uint32_t> frames[] = {{25, g.At25}, {50, g.At50}, {75, g.At75}};
    for (const auto& [p, expected] : frames) {
      run.Frame(p);
      EXPECT_EQ(PixelChecksum(run.Work()), expected)
          << g.Name << " at " << p << "%: 0x" << std::hex << PixelChecksum(run.Work());
    }
  }
}

TEST_F(EffectGolden, EveryEffectStartsOnTheOldPictureAndEndsOnTheNewOne) {
  const TteProcList& list = EffectList();
  for (int i = 0; i < list.Count(); ++i) {
    const TteProcItem& item = list.Item(i);
    TteEffectRun run;
    ASSERT_TRUE(run.Prepare(&item, EffectSampleSettings(item.Name), newPicture, oldPicture));
    run.Frame(0);
    for (int y = 0; y < oldPicture.Height(); ++y)
      for (int x = 0; x < oldPicture.Width(); ++x)
        ASSERT_EQ(run.Work().GetPixel(x, y), oldPicture.GetPixel(x, y))
            << item.Name.toStdString() << " at 0% differs at " << x << "," << y;
    run.Frame(100);
    for (int y = 0; y < oldPicture.Height(); ++y)
      for (int x = 0; x < oldPicture.Width(); ++x) {
        // Keyed pixels of the new picture leave the old one showing.
        const TteColor n = newPicture.GetPixel(x, y);
        const TteColor expected = IsKeyPixel(n) ? oldPicture.GetPixel(x, y) : n;
        ASSERT_EQ(run.Work().GetPixel(x, y), expected)
            << item.Name.toStdString() << " at 100% differs at " << x << "," << y;
      }
  }
}

}  // namespace
