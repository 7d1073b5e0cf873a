#include <QCoreApplication>
#include <QTimer>
#include <cfenv>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

#include "te_effect_engine.h"

namespace {

constexpr TteColor kOld = 0xFF000000, kNew = 0xFFFFFFFF;

void Solid(TteBitmap& b, int w, int h, TteColor c) {
  b.SetSize(w, h);
  b.Fill(c);
}

// The frame as text: '#' the new picture, '.' the old one, '?' anything between.
std::string Picture(const TteBitmap& frame) {
  std::string s;
  for (int y = 0; y < frame.Height(); ++y) {
    if (y) s += '|';
    for (int x = 0; x < frame.Width(); ++x) {
      const TteColor c = frame.GetPixel(x, y);
      s += c == kNew ? '#' : c == kOld ? '.' : '?';
    }
  }
  return s;
}

TteAnimationRec Settings(const QString& effect, int time = 400) {
  TteAnimationRec s;
  s.SetEffect(effect);
  s.SetTime(time);
  return s;
}

TEST(EffectProgress, CountsTwentyMillisecondTicksInPercent) {
  struct Case {
    float Elapsed;
    int Time, Expected;
  };
  const Case cases[] = {
      {20.01f, 400, 5},    {200.01f, 400, 50}, {380.01f, 400, 95},
      {390.01f, 400, 98},  {396.01f, 400, 99},  {398.01f, 400, 100},  // 99.5 rounds up and ends it
      {20.01f, 9000, 0},   // long transitions start at 0 %
      {20.01f, 4001, 1},   {20.01f, 4003, 0},
      {0.01f, 0, 100},     {50, -5, 100},  // no time at all: finished at once
  };
  for (const Case& c : cases)
    EXPECT_EQ(EffectProgress(c.Elapsed, c.Time), c.Expected) << c.Elapsed << " of " << c.Time;
}

TEST(EffectRotation, TurnsGeneratedCellsIntoTheGrid) {
  // A 3 x 2 grid; quarter turns see it generated as 2 x 3.
  struct Case {
    TteRotation Rotation;
    int X, Y;
    TPoint Expected;
  };
  const Case cases[] = {
      {krNone, 2, 1, {2, 1}},      {krRotate180, 0, 0, {2, 1}}, {krRotate180, 2, 0, {0, 1}},
      {krRotate90, 0, 0, {0, 1}},  {krRotate90, 1, 0, {0, 0}},  {krRotate90, 0, 2, {2, 1}},
      {krRotate270, 0, 0, {2, 0}}, {krRotate270, 1, 0, {2, 1}}, {krRotate270, 0, 2, {0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TurnCell(c.Rotation, c.X, c.Y, 3, 2), c.Expected)
        << "rotation " << int(c.Rotation) << " cell " << c.X << "," << c.Y;
}

TEST(EffectFrame, RotationsAndTilesPlaceTheShape) {
  // 6 x 6 pictures at two pixels a cell make a 4 x 4 grid (one spare cell each way).
  struct Case {
    const char* Effect;
    TteRotation Rotation;
    int Tiles, Resolution, Size, P;
    const char* Expected;
  };
  const Case cases[] = {
      // SlideDown at 25 %: generated rows 0 and 1 of four.
      {"SlideDown", krNone, 1, 2, 6, 25, "######|######|######|######|......|......"},
      {"SlideDown", krRotate90, 1, 2, 6, 25, "####..|####..|####..|####..|####..|####.."},
      {"SlideDown", krRotate180, 1, 2, 6, 25, "......|......|......|......|######|######"},
      {"SlideDown", krRotate270, 1, 2, 6, 25, "....##|....##|....##|....##|....##|....##"},
      // Two tiles each way on 8 x 8 at one pixel a cell: 5 x 5 grids at 0 and 5.
      {"SlideDown", krNone, 2, 1, 8, 25, "########|########|........|........|........|########|########|........"},
      // The drawing kind slides the whole picture: in from the left, bottom, right, top.
      {"Slide", krNone, 1, 1, 6, 50, "###...|###...|###...|###...|###...|###..."},
      {"Slide", krRotate90, 1, 1, 6, 50, "......|......|......|######|######|######"},
      {"Slide", krRotate180, 1, 1, 6, 50, "...###|...###|...###|...###|...###|...###"},
      {"Slide", krRotate270, 1, 1, 6, 50, "######|######|######|......|......|......"},
      // Corner at 50 % on a 7 x 7 grid: a = b = 3, cells (i, j) up to 3 show cell
      // (i + 3, j + 3), which lies in the picture for i, j up to 2.
      {"Corner", krNone, 1, 1, 6, 50, "###...|###...|###...|......|......|......"},
      {"Corner", krRotate180, 1, 1, 6, 50, "......|......|......|...###|...###|...###"},
      // Two tiles each way on 8 x 8: tiles start at 0 and 5 and take their cells only
      // from inside themselves and the picture, so the right and lower tiles show one
      // column and one row.
      {"Corner", krNone, 2, 1, 8, 50, "###..#..|###..#..|###..#..|........|........|###..#..|........|........"},
  };
  for (const Case& c : cases) {
    TteBitmap oldPicture, newPicture;
    Solid(oldPicture, c.Size, c.Size, kOld);
    Solid(newPicture, c.Size, c.Size, kNew);
    TteAnimationRec s = Settings(c.Effect);
    s.SetRotation(c.Rotation);
    s.SetTileCount(c.Tiles);
    s.SetResolution(c.Resolution);
    TteEffectRun run;
    ASSERT_TRUE(run.Prepare(FindEffect(c.Effect), s, newPicture, oldPicture));
    run.Frame(c.P);
    EXPECT_EQ(Picture(run.Work()), c.Expected)
        << c.Effect << " rotation " << int(c.Rotation) << " tiles " << c.Tiles;
  }
}

TEST(EffectFrame, BitmapAnimationShowsLightCellsFirst) {
  TteBitmap oldPicture, newPicture;
  Solid(oldPicture, 4, 1, kOld);
  Solid(newPicture, 4, 1, kNew);
  // At two pixels a cell the grid is 3 x 1, the size of the threshold picture.
  QImage thresholds(3, 1, QImage::Format_ARGB32);
  thresholds.fill(qRgb(255, 255, 255));
  thresholds.setPixel(0, 0, qRgb(0, 0, 0));
  TteAnimationRec s = Settings(kBitmapEffect);
  s.SetBitmap(thresholds);
  s.SetResolution(2);
  TteEffectRun run;
  ASSERT_TRUE(run.Prepare(nullptr, s, newPicture, oldPicture));
  run.Frame(50);  // every cell at its threshold: black 0, white 255
  EXPECT_EQ(Picture(run.Work()), "..##");
  run.Frame(99);  // black cells at 250, nearly there
  EXPECT_EQ(Picture(run.Work()), "??##");
  run.Frame(5);  // white cells at 26, black ones not yet
  EXPECT_EQ(Picture(run.Work()), "..??");
}

// Every generator, on grids from one cell up, at every percentage: it writes only
// inside its grid and never divides by zero or overflows (floating-point traps on).
TEST(EffectGenerators, StayInTheirGridAtEveryProgress) {
  const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {13, 5}, {5, 13}, {49, 37}};
  constexpr size_t kGuard = 64;
  const TteProcList& list = EffectList();
  for (int i = 0; i < list.Count(); ++i) {
    const TteProcItem& item = list.Item(i);
    if (item.Kind == kEffectDraw) continue;
    for (const auto& size : sizes) {
      const int w = size[0], h = size[1];
      const size_t bytes = size_t(w) * h * (item.Kind == kEffectMove ? 6 : 1);
      std::vector<uint8_t> buffer(bytes + kGuard, 0xA5);
      for (int p = 0; p <= 100; ++p) {
        std::fill(buffer.begin(), buffer.begin() + ptrdiff_t(bytes), 0);
        feenableexcept(FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);
        if (item.Kind == kEffectMask)
          std::get<TteMaskProc>(item.Proc)(buffer.data(), w, h, p);
        else
          std::get<TteMoveProc>(item.Proc)(reinterpret_cast<int16_t*>(buffer.data()), w, h, p);
        fedisableexcept(FE_ALL_EXCEPT);
        for (size_t g = bytes; g < buffer.size(); ++g)
          ASSERT_EQ(buffer[g], 0xA5) << item.Name.toStdString() << " wrote past " << w << "x" << h
                                     << " at " << p << "%";
      }
    }
  }
}

TEST(EffectGenerators, PlainFadeEndsFullyOpaque) {
  std::vector<uint8_t> mask(12, 0);
  std::get<TteMaskProc>(FindEffect("Fade")->Proc)(mask.data(), 4, 3, 100);
  EXPECT_EQ(mask, std::vector<uint8_t>(12, 255));
}

// The pixel dissolve takes its cells in one shuffled order: round(w h p / 100)
// distinct cells at p, each of them still taken at every later percentage.
TEST(EffectGenerators, PixelTakesANestedShareOfCells) {
  const TteMaskProc pixel = std::get<TteMaskProc>(FindEffect("Pixel")->Proc);
  const int w = 37, h = 23;
  std::vector<uint8_t> previous(size_t(w) * h, 0);
  for (int p = 0; p <= 100; ++p) {
    std::vector<uint8_t> mask(size_t(w) * h, 0);
    pixel(mask.data(), w, h, p);
    size_t taken = 0;
    for (size_t i = 0; i < mask.size(); ++i) {
      taken += mask[i] == 255;
      EXPECT_TRUE(mask[i] == 0 || mask[i] == 255);
      if (previous[i]) {
        ASSERT_EQ(mask[i], 255) << "cell " << i << " dropped at " << p << "%";
      }
    }
    EXPECT_EQ(taken, size_t(std::lround(w * h * p / 100.0))) << p << "%";
    previous = mask;
  }
}

// ---- the engine's slots and timer

struct Target : QObject {
  TteBitmap Surface;
  Target() { Solid(Surface, 6, 6, 0xFF123456); }
};

class EffectEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Solid(oldPicture, 6, 6, kOld);
    Solid(newPicture, 6, 6, kNew);
  }
  void TearDown() override {
    for (int i = 0; i < kEffectSlotCount; ++i) engine.StopEffect(i);
  }
  TteEffectEngine engine;
  TteBitmap oldPicture, newPicture;
};

TEST_F(EffectEngineTest, FourHundredMillisecondsAreTwentyFramesEndingOnTheNewPicture) {
  Target target;
  const int slot = engine.StartEffect(&target.Surface.Canvas(), 0, 0, Settings("FadeIn"), newPicture, oldPicture);
  ASSERT_EQ(slot, 0);
  EXPECT_TRUE(engine.TimerActive());
  std::vector<int> seen;
  while (engine.Active(slot)) {
    engine.Tick();
    seen.push_back(engine.LastProgress(slot));
  }
  ASSERT_EQ(seen.size(), 20u);
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], int(i + 1) * 5);
  EXPECT_FALSE(engine.TimerActive());
  EXPECT_EQ(Picture(target.Surface), "######|######|######|######|######|######");
}

// A transition longer than four seconds starts at 0 %: the first frame is the old
// picture, and no effect divides by the progress there.
TEST_F(EffectEngineTest, ALongTransitionStartsOnTheOldPicture) {
  for (const char* effect : {"Pixel line", "SmoothDiagonal", "Plasma", "Interlace", "Push"}) {
    Target target;
    const int slot = engine.StartEffect(&target.Surface.Canvas(), 0, 0, Settings(effect, 9000), newPicture, oldPicture);
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    engine.Tick();
    fedisableexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(engine.LastProgress(slot), 0) << effect;
    EXPECT_EQ(Picture(target.Surface), "......|......|......|......|......|......") << effect;
    engine.StopEffect(slot);
  }
}

TEST_F(EffectEngineTest, RandomSelectionUsesTheEnginesOwnGenerator) {
  std::srand(7);
  const int expected = std::rand();
  std::srand(7);
  std::set<const TteProcItem*> chosen;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    engine.SeedRandom(seed);
    const int slot = engine.StartEffect(nullptr, 0, 0, Settings(kRandomEffect), newPicture, oldPicture);
    ASSERT_TRUE(engine.Active(slot));
    chosen.insert(engine.SlotEffect(slot));
    engine.StopEffect(slot);
  }
  // The seeded effects draw from generators of their own too.
  for (const char* effect : {"Pixel", "Stream"}) {
    TteEffectRun run;
    ASSERT_TRUE(run.Prepare(FindEffect(effect), Settings(effect), newPicture, oldPicture));
    run.Frame(50);
  }
  EXPECT_EQ(std::rand(), expected) << "the program's global generator was used";
  EXPECT_GT(chosen.size(), 3u);
  // The same seed, the same choice.
  engine.SeedRandom(5);
  const int a = engine.StartEffect(nullptr, 0, 0, Settings(kRandomEffect), newPicture, oldPicture);
  const TteProcItem* first = engine.SlotEffect(a);
  engine.StopEffect(a);
  engine.SeedRandom(5);
  const int b = engine.StartEffect(nullptr, 0, 0, Settings(kRandomEffect), newPicture, oldPicture);
  EXPECT_EQ(engine.SlotEffect(b), first);
}

TEST_F(EffectEngineTest, NothingRunsWithoutPicturesAKnownEffectOrAFreeSlot) {
  Target target;
  TteBitmap empty;
  const std::pair<const char*, const TteBitmap*> cases[] = {
      {"FadeIn", &empty},               // no pixels
      {"[ SLIDE ] - FadeIn", &newPicture},  // the wrong kind's prefix
      {"NoSuchEffect", &newPicture},
  };
  for (const auto& [effect, picture] : cases) {
    const int slot = engine.StartEffect(&target.Surface.Canvas(), 0, 0, Settings(effect), *picture, oldPicture);
    EXPECT_EQ(slot, 0) << effect;
    EXPECT_FALSE(engine.Active(slot)) << effect;
    EXPECT_FALSE(engine.TimerActive()) << effect;
    // RunEffect returns at once and draws nothing.
    engine.RunEffect(&target.Surface.Canvas(), 0, 0, Settings(effect), *picture, oldPicture);
    EXPECT_EQ(target.Surface.GetPixel(0, 0), 0xFF123456u) << effect;
  }
  for (int i = 0; i < kEffectSlotCount; ++i)
    ASSERT_EQ(engine.StartEffect(nullptr, 0, 0, Settings("Fade"), newPicture, oldPicture), i);
  EXPECT_EQ(engine.StartEffect(nullptr, 0, 0, Settings("Fade"), newPicture, oldPicture), -1);
}

TEST_F(EffectEngineTest, RunEffectPlaysToTheEndOnTheTimer) {
  Target target;
  engine.RunEffect(&target.Surface.Canvas(), 0, 0, Settings("Pixel", 60), newPicture, oldPicture);
  EXPECT_EQ(Picture(target.Surface), "######|######|######|######|######|######");
  EXPECT_FALSE(engine.TimerActive());
}

// The window that owns the canvas is destroyed while its transition runs (the
// waiting loop processes events): the transition stops and never draws again.
TEST_F(EffectEngineTest, ATransitionWhoseWindowIsDestroyedStops) {
  auto* target = new Target;
  const int slot = engine.StartEffect(&target->Surface.Canvas(), 0, 0, Settings("FadeIn"), newPicture, oldPicture, target);
  engine.Tick();
  EXPECT_EQ(engine.LastProgress(slot), 5);
  delete target;
  engine.Tick();
  EXPECT_FALSE(engine.Active(slot));
  EXPECT_EQ(engine.LastProgress(slot), 5);
  EXPECT_FALSE(engine.TimerActive());

  // The same from inside RunEffect's loop.
  auto* doomed = new Target;
  QTimer::singleShot(0, qApp, [doomed] { delete doomed; });
  engine.RunEffect(&doomed->Surface.Canvas(), 0, 0, Settings("FadeIn", 9000), newPicture, oldPicture, doomed);
  EXPECT_FALSE(engine.Active(0));
  EXPECT_FALSE(engine.TimerActive());
}

}  // namespace
