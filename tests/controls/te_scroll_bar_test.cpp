// The skinned scroll bar: geometry and hit parts, line/page/thumb scrolling with
// their codes, the repeat timing, the wheel, and pixels against the theme's own parts.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <vector>

#include "app_error.h"
#include "te_scroll_bar.h"
#include "theme_kinds.h"

namespace {

TEST(ScrollGeometry, ButtonsTrackAndThumbByTable) {
  struct Case {
    int Length, Min, Max, Page, Position;
    int Button, Thumb, ThumbStart;
  };
  // A vertical bar 16 wide; the track is the length less two 16-pixel buttons.
  const Case cases[] = {
      {232, 0, 99, 10, 0, 16, 20, 16},     // round(200 x 10 / 100)
      {232, 0, 99, 10, 90, 16, 20, 196},   // the last page: thumb at the track end
      {232, 0, 99, 10, 45, 16, 20, 106},   // 16 + round(45 x 180 / 90)
      {232, 0, 100, 0, 50, 16, 16, 108},   // no page: the thumb metric; 16 + 50 x 184 / 100
      {232, 0, 999, 1, 0, 16, 10, 16},     // never below two thirds of the metric
      {46, 0, 100, 0, 0, 16, 0, 16},       // a 14-pixel track has no room for a thumb
      {20, 0, 100, 0, 0, 10, 0, 10},       // shorter than two buttons: half-length buttons
      {232, 5, 5, 0, 5, 16, 16, 16},       // an empty range keeps the thumb at the start
  };
  for (const Case& c : cases) {
    TTeScrollGeometry g;
    g.Bounds = {0, 0, 16, c.Length};
    g.Vertical = true;
    g.Min = c.Min;
    g.Max = c.Max;
    g.PageSize = c.Page;
    g.Position = c.Position;
    SCOPED_TRACE(testing::Message() << c.Length << " " << c.Min << ".." << c.Max << " page " << c.Page
                                    << " at " << c.Position);
    EXPECT_EQ(g.ButtonSize(), c.Button);
    EXPECT_EQ(g.ThumbSize(), c.Thumb);
    if (c.Thumb > 0) EXPECT_EQ(g.ThumbStart(), c.ThumbStart);
    else EXPECT_TRUE(g.ThumbRect().IsEmpty());
    if (c.Length < 32) {
      EXPECT_TRUE(g.TrackRect().IsEmpty());
    }
    // A thumb placed where the position puts it stands for that position again.
    if (c.Thumb > 0 && c.Page > 0) {
      EXPECT_EQ(g.PositionForThumbStart(g.ThumbStart()), c.Position);
    }
  }
}

TEST(ScrollGeometry, HitPartsAlongAHorizontalBarWithABorder) {
  TTeScrollGeometry g;
  g.Bounds = {0, 0, 200, 20};
  g.BorderWidth = 2;
  g.Min = 0;
  g.Max = 99;
  g.PageSize = 20;
  g.Position = 40;
  // Track 18..182 (164 long), thumb round(164 x 20 / 100) = 33 long at 18 + round(40 x 131 / 80) = 84.
  ASSERT_EQ(g.ThumbRect(), (TRect{84, 2, 117, 18}));
  const std::pair<TPoint, TTeScrollHit> cases[] = {
      {{1, 10}, kshNone},       {{2, 10}, kshFirstButton}, {{17, 10}, kshFirstButton},
      {{18, 10}, kshFirstPage}, {{84, 10}, kshThumb},      {{116, 10}, kshThumb},
      {{117, 10}, kshSecondPage}, {{182, 10}, kshSecondButton}, {{100, 19}, kshNone},
  };
  for (const auto& [p, hit] : cases) EXPECT_EQ(g.HitTest(p), hit) << p.X << "," << p.Y;
  g.ShowButtons = false;
  EXPECT_EQ(g.HitTest({5, 10}), kshFirstPage);
}

struct Recorder {
  std::vector<std::pair<int, int>> Scrolls;  // code, proposed position
  int Changes = 0;
  void Attach(TTeScrollBar& bar) {
    bar.OnScroll = [this](TTeScrollBar&, TTeScrollCode code, int& position) { Scrolls.push_back({code, position}); };
    bar.OnChange = [this](TTeScrollBar&) { ++Changes; };
  }
};

TEST(ScrollBar, SettersKeepRangePageAndPositionConsistent) {
  TTeScrollBar bar;
  Recorder r;
  r.Attach(bar);
  bar.SetPosition(80);
  EXPECT_EQ(r.Changes, 1);
  bar.SetMax(50);  // below the position: the position follows and OnChange fires
  EXPECT_EQ(bar.Position(), 50);
  EXPECT_EQ(r.Changes, 2);
  bar.SetPageSize(-3);
  EXPECT_EQ(bar.PageSize(), 0);
  bar.SetPageSize(500);
  EXPECT_EQ(bar.PageSize(), 51);
  bar.SetMin(70);
  EXPECT_EQ(bar.Min(), 50);
  EXPECT_EQ(bar.Position(), 50);
  bar.SetPosition(-4);
  EXPECT_EQ(bar.Position(), 50);
  EXPECT_TRUE(r.Scrolls.empty());
}

// A bar turned by code keeps the size it was given.
TEST(ScrollBar, TurningABarByCodeKeepsItsShape) {
  TTeScrollBar bar;
  bar.setGeometry(0, 0, 200, 16);
  bar.SetOrientation(ksoVertical);
  EXPECT_EQ(bar.size(), QSize(200, 16));
}

class ScrollBarMouse : public testing::Test {
 protected:
  void SetUp() override {
    bar.SetOrientation(ksoVertical);
    bar.setGeometry(0, 0, 16, 232);
    bar.SetParams(0, 99, 10, 50);
    rec.Attach(bar);
  }
  TTeScrollBar bar;
  Recorder rec;
};

TEST_F(ScrollBarMouse, HoldingAButtonStepsAtOnceThenAfterTheDelayThenAtTheRate) {
  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(8, 224));
  ASSERT_EQ(rec.Scrolls.size(), 1u);
  EXPECT_EQ(rec.Scrolls[0], std::make_pair(int(kscLineDown), 51));
  EXPECT_TRUE(bar.SecondButtonPressed());
  ASSERT_TRUE(bar.RepeatTimer() && bar.RepeatTimer()->isActive());
  EXPECT_EQ(bar.RepeatTimer()->interval(), KeyboardRepeatDelayMs());
  bar.RepeatTick();
  EXPECT_EQ(bar.Position(), 52);
  EXPECT_EQ(bar.RepeatTimer()->interval(), KeyboardRepeatIntervalMs());
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(8, 224));
  EXPECT_FALSE(bar.RepeatTimer()->isActive());
  EXPECT_EQ(rec.Scrolls.back(), std::make_pair(int(kscEndScroll), 52));
  EXPECT_EQ(KeyboardRepeatDelayMs(), KeyboardDelaySetting() * 200 + 200);
}

TEST_F(ScrollBarMouse, PagingStopsWhenTheThumbReachesTheMouse) {
  // Thumb 20 long at 16 + round(50 x 180 / 90) = 116; press far below it.
  QTest::mouseMove(&bar, QPoint(8, 200));
  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(8, 200));
  EXPECT_EQ(rec.Scrolls.back(), std::make_pair(int(kscPageDown), 60));
  for (int i = 0; i < 5; ++i) bar.RepeatTick();
  // 60 -> 70 -> 80 -> 90 (thumb 196..216 covers the mouse), then no further page.
  EXPECT_EQ(bar.Position(), 90);
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(8, 200));
  EXPECT_EQ(rec.Scrolls.back().first, int(kscEndScroll));
}

TEST_F(ScrollBarMouse, TheThumbDragsFromItsFirstPixelWithTrackThenPositionThenEnd) {
  const TRect thumb = bar.GetThumbRect();
  ASSERT_EQ(thumb.Top, 116);
  QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(8, thumb.Top));
  EXPECT_EQ(rec.Scrolls.back(), std::make_pair(int(kscTrack), 50));
  QTest::mouseMove(&bar, QPoint(8, thumb.Top - 45));  // 71: 9 x 25 / 45 ... round(90 x 55 / 180) = 28 (even)
  EXPECT_EQ(rec.Scrolls.back().first, int(kscTrack));
  EXPECT_EQ(bar.Position(), 28);
  EXPECT_EQ(bar.GetThumbRect().Top, 71);
  QTest::mouseMove(&bar, QPoint(8, 5));  // beyond the track: the thumb stops at its start
  EXPECT_EQ(bar.Position(), 0);
  QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(8, 5));
  ASSERT_GE(rec.Scrolls.size(), 2u);
  EXPECT_EQ(rec.Scrolls[rec.Scrolls.size() - 2].first, int(kscPosition));
  EXPECT_EQ(rec.Scrolls.back().first, int(kscEndScroll));
  EXPECT_FALSE(bar.Dragging());
}

TEST_F(ScrollBarMouse, TheHandlerDecidesThePositionAndAutoScrollStopsAtTheEnd) {
  bar.OnScroll = [](TTeScrollBar&, TTeScrollCode, int& position) { position = 97; };
  bar.Scroll(kscLineUp);
  EXPECT_EQ(bar.Position(), 97);
  rec.Attach(bar);
  bar.StartAutoLineDown();
  bar.RepeatTick();
  bar.RepeatTick();
  EXPECT_EQ(bar.Position(), 99);
  EXPECT_FALSE(bar.AutoLineDown());
  EXPECT_FALSE(bar.RepeatTimer()->isActive());
}

// An OnScroll handler that throws, in the press itself or in a repeat from the timer,
// reaches the application's error handler; nothing reaches Qt's event loop, and the
// repeat stops.
TEST_F(ScrollBarMouse, AThrowingHandlerReachesTheApplicationHandlerNotTheEventLoop) {
  QStringList reported;
  QEventLoop loop;
  SetApplicationErrorHandler([&](const QString& text) {
    reported << text;
    loop.quit();
  });
  struct Case {
    const char* Name;
    int ThrowingCall;  // the OnScroll call that throws: 1 the press, 2 the first repeat
  };
  for (const Case c : {Case{"press", 1}, Case{"repeat", 2}}) {
    SCOPED_TRACE(c.Name);
    reported.clear();
    int calls = 0;
    bar.OnScroll = [&](TTeScrollBar&, TTeScrollCode code, int&) {
      if (code == kscLineDown && ++calls == c.ThrowingCall) throw EAppError(QStringLiteral("scroll failed"));
    };
    bool escaped = false;
    try {
      QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(8, 224));
      if (reported.isEmpty()) {
        // The repeat comes from the timer, through the event loop; the guard only
        // ends a loop that would otherwise never end.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        guard.start(60000);
        loop.exec();
      }
    } catch (...) {
      escaped = true;
    }
    EXPECT_FALSE(escaped) << "an exception went through Qt's event handling";
    EXPECT_EQ(reported, QStringList{"scroll failed"});
    ASSERT_NE(bar.RepeatTimer(), nullptr);
    EXPECT_FALSE(bar.RepeatTimer()->isActive());
    bar.OnScroll = nullptr;
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(8, 224));
  }
  SetApplicationErrorHandler(nullptr);
}

TEST(WheelAccumulator, SmallDeltasAddUpAndNoLineSettingDividesByZero) {
  struct Case {
    std::vector<int> Deltas;
    int Lines;
    int Steps;  // summed
  };
  const Case cases[] = {
      {{120}, 3, 3},           {{-120}, 3, -3},       {{40, 40, 40}, 3, 3},
      {{30, 30}, 1, 0},        {{30, 30, 30, 30}, 1, 1}, {{120}, 0, 1},
      {{120}, 200, 200},       {{60, -60}, 1, 0},      {{8}, 15, 1},
  };
  for (const Case& c : cases) {
    TWheelAccumulator acc;
    int steps = 0;
    for (int d : c.Deltas) steps += acc.Add(d, c.Lines);
    EXPECT_EQ(steps, c.Steps) << "lines " << c.Lines << " first delta " << c.Deltas.front();
  }
}

TEST_F(ScrollBarMouse, TheWheelScrollsLinesAndKeepsPartNotches) {
  const auto wheel = [&](int delta) {
    QWheelEvent e(QPointF(8, 100), QPointF(8, 100), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&bar, &e);
  };
  const int lines = std::max(1, WheelScrollLines());
  wheel(-120);
  EXPECT_EQ(bar.Position(), 50 + lines);
  wheel(60);
  EXPECT_EQ(bar.Position(), 50 + lines - lines / 2);
}

// Every part the bar draws with a theme is the theme's own part, pixel for pixel.
TEST(ScrollBarPixels, PartsAreTheThemesOwnUnderEveryThemeKind) {
  for (const ThemeKind& kind : ThemeKinds()) {
    SCOPED_TRACE(kind.Name);
    TteTheme* theme = MakeCurrent(kind.Make());
    QApplication::processEvents();
    TTeScrollBar bar(Qt::Vertical, nullptr);
    bar.setGeometry(0, 0, 16, 150);
    bar.SetParams(0, 99, 10, 30);
    const QImage img = Grab(bar);
    auto ref = FaceBitmap(16, 150);
    TCanvas& c = ref->Canvas();
    const TTeScrollGeometry g = bar.Geometry();
    if (theme && theme->HasScrollBar(0, QStringLiteral("default"))) {
      if (theme->IsScrollBarTransparent(0, QStringLiteral("default")))
        FillRectColor(c, {0, 0, 16, 150}, GetSysColor(COLOR_BTNFACE));
      const QString o = QStringLiteral("default");
      theme->PaintScrollBarPart(0, c, ScrollPartInfo(g.FirstButtonRect(), kssNormal, kspUpButton), o);
      theme->PaintScrollBarPart(0, c, ScrollPartInfo(g.SecondButtonRect(), kssNormal, kspDownButton), o);
      theme->PaintScrollBarTrack(0, c, ScrollPartInfo(g.TrackRect(), kssNormal, kstVertTrack), o);
      theme->PaintScrollBarPart(0, c, ScrollPartInfo(g.ThumbRect(), kssNormal, kspVertThumb), o);
    } else {
      c.DrawFrameControl(g.FirstButtonRect(), DFC_SCROLL, DFCS_SCROLLUP);
      c.DrawFrameControl(g.SecondButtonRect(), DFC_SCROLL, DFCS_SCROLLDOWN);
      const TRect t = g.TrackRect();
      for (int y = t.Top; y < t.Bottom; ++y)
        for (int x = t.Left; x < t.Right; ++x)
          c.SetPixel(x, y, GetSysColor(((x + y) & 1) ? COLOR_BTNHIGHLIGHT : COLOR_SCROLLBAR));
      const TRect th = g.ThumbRect();
      FillRectColor(c, th, GetSysColor(COLOR_BTNFACE));
      DrawFrame3D(c, th, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
      DrawFrame3D(c, Inset(th, 1), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    }
    EXPECT_EQ(FirstDifference(img, *ref), "");
  }
  ThemeManager().ClearCurrentTheme();
}

}  // namespace
