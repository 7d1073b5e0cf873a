// The control base: frame geometry and painting, the buffering modes, the shared
// surface, theme notifications and object bounds, hot and focus tracking, scroll bars
// and parent backgrounds.
#include <QApplication>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "recording_theme.h"
#include "te_combo_box.h"
#include "te_control.h"
#include "te_edit.h"
#include "te_group_box.h"
#include "te_label.h"
#include "te_list_box.h"
#include "te_progress_bar.h"
#include "te_scroll_bar.h"
#include "te_status_bar.h"
#include "theme_kinds.h"
#include "theme_manager.h"

namespace {

// TearDown clears the current theme, so a theme one test makes current is gone before the next
// test builds its controls.
class ControlBaseTest : public ::testing::Test {
 protected:
  void TearDown() override { ThemeManager().ClearCurrentTheme(); }
};

// A control that records the theme codes its own handler receives.
class RecordingControl : public TTeControl {
 public:
  using TTeControl::TTeControl;
  // The codes are kept in the order they were received, so the tests can compare the whole
  // sequence against what they expect.
  std::vector<int> Codes;
  int LinkChanges = 0;
  void ThemeChanged(int code, intptr_t lParam) override {
    Codes.push_back(code);
    // The code is passed on to the base class, so the control still reacts as usual while it
    // records.
    TTeControl::ThemeChanged(code, lParam);
  }
  void ThemeLinkChanged() override {
    ++LinkChanges;
    TTeControl::ThemeLinkChanged();
  }
};

// The test sets the theme of this link directly. It stays null until then, which lets a test check
// what a link with no theme falls back to.
struct FixedLink : TteCustomThemeLink {
  TteTheme* Theme = nullptr;
  TteTheme* GetTheme() const override { return Theme; }
};

// Traced for a 100 x 30 control: two bevels of width 2 on every side inset by 4, giving 4,4,96,26.
// A border of 1 adds one more pixel. A bevel of kbvNone takes no room, so both none gives no inset
// at all. The last case, with border 2 and bevels only on the left and bottom, gives left 2+1+1=4,
// top 2, right 98 and bottom 30-4=26.
TEST(FrameGeometry, ClientRectIsInsetByBorderAndEveryBevelOnItsSides) {
  struct Case {
    TTeFrameGeometry Frame;
    TRect Expected;
  };
  const Case cases[] = {
      {{0, kbvLowered, kbvLowered, kbsAllSides, 0}, {0, 0, 100, 30}},
      {{0, kbvLowered, kbvRaised, kbsAllSides, 2}, {4, 4, 96, 26}},
      {{1, kbvLowered, kbvRaised, kbsAllSides, 2}, {5, 5, 95, 25}},
      {{0, kbvNone, kbvRaised, kbsAllSides, 3}, {3, 3, 97, 27}},
      {{0, kbvNone, kbvNone, kbsAllSides, 3}, {0, 0, 100, 30}},
      {{2, kbvSpace, kbvBorder, kbsLeft | kbsBottom, 1}, {4, 2, 98, 26}},
  };
  for (const Case& c : cases) {
    const TRect r = FrameClientRect(c.Frame, 100, 30);
    EXPECT_EQ(r, c.Expected) << "border " << c.Frame.BorderWidth << " bevel width " << c.Frame.BevelWidth
                             << " sides " << int(c.Frame.BevelSides) << ": got " << r.Left << ","
                             << r.Top << "," << r.Right << "," << r.Bottom;
  }
}

// An empty rectangle, with width or height 0, passes; only a negative size fails.
bool NotNegative(const TRect& r) { return r.Width() >= 0 && r.Height() >= 0; }

// Controls too small for their borders get empty rectangles, never negative sizes: the
// frame's client, the progress area and fill, the scroll bar's parts and the group box.
TEST(FrameGeometry, ControlsTooSmallForTheirBordersGetEmptyRectanglesNeverNegative) {
  // Border 3 plus two bevels of 1 take 5 pixels on each side, that is 10 in all, so every size
  // here is too small for the frame.
  for (int w : {0, 1, 3, 6, 9})
    for (int h : {0, 1, 3, 6, 9}) {
      SCOPED_TRACE(testing::Message() << w << " x " << h);
      EXPECT_TRUE(NotNegative(FrameClientRect({3, kbvLowered, kbvRaised, kbsAllSides, 1}, w, h)));
      for (const TTeProgressOrientation o : {kpoHorizontal, kpoVertical}) {
        const TTeProgressGeometry p = ProgressGeometry(w, h, true, 2, o, 0.5);
        EXPECT_TRUE(NotNegative(p.Area));
        EXPECT_TRUE(NotNegative(p.Filled));
      }
      for (const bool vertical : {true, false}) {
        TTeScrollGeometry g;
        g.Bounds = {0, 0, w, h};
        g.Vertical = vertical;
        g.BorderWidth = 3;
        g.PageSize = 10;
        g.Position = 50;
        EXPECT_TRUE(NotNegative(g.TrackRect()));
        EXPECT_TRUE(NotNegative(g.FirstButtonRect()));
        EXPECT_TRUE(NotNegative(g.SecondButtonRect()));
        EXPECT_TRUE(NotNegative(g.ThumbRect()));
        EXPECT_TRUE(NotNegative(g.FirstPageRect()));
        EXPECT_TRUE(NotNegative(g.SecondPageRect()));
      }
      const TTeGroupBoxGeometry gb = GroupBoxGeometry(w, h, 12, {40, 14}, 0, false, 15);
      EXPECT_TRUE(NotNegative(gb.Frame));
      EXPECT_TRUE(NotNegative(gb.Client));
    }
}

// The same controls, and the others that place content inside their borders, paint at
// such sizes under every theme kind without harm.
TEST_F(ControlBaseTest, ControlsTooSmallForTheirBordersPaintUnderEveryThemeKind) {
  // Each theme kind is made current in turn. processEvents delivers its notifications to the
  // controls before they paint.
  for (const ThemeKind& kind : ThemeKinds()) {
    SCOPED_TRACE(kind.Name);
    MakeCurrent(kind.Make());
    QApplication::processEvents();
    for (const QSize size : {QSize(0, 0), QSize(1, 1), QSize(3, 2), QSize(5, 7)}) {
      QWidget form;
      std::vector<QWidget*> controls;
      auto* progress = new TTeProgressBar(&form);
      progress->SetPosition(50);
      controls.push_back(progress);
      auto* bar = new TTeScrollBar(&form);
      bar->SetBorderWidth(3);
      controls.push_back(bar);
      auto* group = new TTeGroupBox(&form);
      group->SetCaption("Output");
      controls.push_back(group);
      auto* list = new TTeListBox(&form);
      list->Items().Assign({"one", "two"});
      list->SetShowCheckBoxes(true);
      controls.push_back(list);
      auto* status = new TTeStatusBar(&form);
      status->AddPanel()->SetText("text");
      controls.push_back(status);
      auto* edit = new TTeEdit(&form);
      edit->SetAutoSize(false);
      edit->SetText("text");
      controls.push_back(edit);
      auto* combo = new TTeComboBox(&form);
      combo->SetAutoSize(false);
      controls.push_back(combo);
      auto* label = new TTeLabel(&form);
      label->SetAutoSize(false);
      label->SetCaption("label");
      controls.push_back(label);
      // grab paints the control off screen at its fixed size; the image is thrown away, because
      // the test only asks that painting completes.
      for (QWidget* c : controls) {
        c->setFixedSize(size);
        (void)c->grab();
      }
    }
  }
}

// A control that scrolls by moving its bar to a place of its own.
class ScrollingControl : public TTeControl {
 public:
  using TTeControl::TTeControl;
  std::vector<int> Codes;
  // Records the code and then moves the bar itself, to a place no ordinary line step would reach.
  void ScrollMessage(Qt::Orientation, int code, int) override {
    Codes.push_back(code);
    HorzScrollBar()->SetPosition(7);
  }
};

// A bar's scroll event reaches the control with its code; the control moves the bar,
// and the event takes the bar's position back. The bars are as thick as the thumb.
TEST_F(ControlBaseTest, ScrollEventsReachTheControlAndTakeTheBarsPositionBack) {
  ScrollingControl c;
  c.resize(200, 100);
  c.SetScrollBars(ksbHorizontal);
  TTeScrollBar* bar = c.HorzScrollBar();
  ASSERT_NE(bar, nullptr);
  // A line step would move the bar by one, but the expected position is 7: the control's own move
  // is the one the bar keeps.
  bar->Scroll(kscLineDown);
  EXPECT_EQ(c.Codes, std::vector<int>{kscLineDown});
  EXPECT_EQ(bar->Position(), 7);
  // The bar thickness is compared with the system's vertical thumb metric.
  EXPECT_EQ(c.GetScrollBarSize(), GetSystemMetrics(SM_CYVTHUMB));
}

TEST(FrameGeometry, BevelKindSetsBothCutsAndADirectCutClearsTheKind) {
  const std::pair<TTeBevelKind, TTeBevelCut> kinds[] = {
      {kbkSingle, kbvLowered}, {kbkTile, kbvLowered}, {kbkSoft, kbvLowered},
      {kbkBorder, kbvBorder},  {kbkFlat, kbvFlatBorder},
  };
  // kbvRaised is set on the inner cut first, so that each kind is seen to overwrite it; kbkBorder
  // and kbkFlat set a cut of their own instead of lowered.
  for (auto [kind, cut] : kinds) {
    TTeControl c;
    c.SetBevelInner(kbvRaised);
    c.SetBevelKind(kind);
    EXPECT_EQ(c.BevelInner(), cut) << "kind " << int(kind);
    EXPECT_EQ(c.BevelOuter(), cut) << "kind " << int(kind);
    c.SetBevelInner(kbvSpace);
    EXPECT_EQ(c.BevelKind(), kbkNone) << "kind " << int(kind) << " survived a direct cut";
  }
}

// A coordinate of -1 keeps the current one. With {-1,4,60,44} the left stays 10. With {-5,-5,8,9}
// left and top stay 10 and 20, and since a right of 8 and a bottom of 9 would then lie before
// them, the current 110 and 50 are kept as well. A null rectangle or a zero width gives no bounds.
TEST(FrameGeometry, ObjectBoundsKeepWhatTheThemeLeavesOpen) {
  const TRect current{10, 20, 110, 50};
  struct Case {
    TRect Bounds;
    std::optional<TRect> Expected;
  };
  const Case cases[] = {
      {kNullRect, std::nullopt},
      {{5, 5, 5, 40}, std::nullopt},           // no width
      {{1, 2, 61, 32}, TRect{1, 2, 61, 32}},   // taken as it stands
      {{-1, 4, 60, 44}, TRect{10, 4, 60, 44}}, // left kept
      {{-5, -5, 8, 9}, TRect{10, 20, 110, 50}}, // both kept; right and bottom would be reversed
  };
  for (const Case& c : cases) {
    const auto r = ObjectBoundsRect(current, c.Bounds);
    ASSERT_EQ(r.has_value(), c.Expected.has_value()) << c.Bounds.Left << "," << c.Bounds.Top;
    if (r) {
      EXPECT_EQ(*r, *c.Expected) << c.Bounds.Left << "," << c.Bounds.Top;
    }
  }
}

// Every buffering mode must give the same pixels: raised bevels, a border in Color
// and the background, across the pipeline's three targets.
TEST_F(ControlBaseTest, BufferingModesPaintTheSamePixels) {
  // As a child, so that the grab has an alpha channel the pixels must fill.
  std::vector<QImage> shots;
  // Each mode gets its own parent and control with identical settings, so that any difference in
  // pixels can only come from the buffering.
  for (TTePerformance mode : {kspNoBuffer, kspSharedBuffer, kspDoubleBuffer}) {
    QWidget parent;
    auto& c = *new TTeControl(&parent);
    c.resize(40, 24);
    c.SetBevelOuter(kbvRaised);
    c.SetBevelInner(kbvLowered);
    c.SetBevelWidth(1);
    c.SetBorderWidth(1);
    c.SetColor(RGB(200, 10, 10));
    c.SetPerformance(mode);
    shots.push_back(Grab(c));
  }
  // On the first shot, the outer raised bevel is light at the top left and dark at the bottom
  // right, the inner lowered bevel is the reverse one pixel in, and the 1-pixel border at 2,2 is
  // drawn in Color.
  const QImage& img = shots[0];
  EXPECT_EQ(img.pixel(0, 0), Rgb(SysColor(COLOR_BTNHIGHLIGHT)));     // outer raised, top-left
  EXPECT_EQ(img.pixel(39, 23), Rgb(SysColor(COLOR_3DDKSHADOW)));     // outer raised, bottom-right
  EXPECT_EQ(img.pixel(1, 1), Rgb(SysColor(COLOR_3DDKSHADOW)));       // inner lowered, top-left
  EXPECT_EQ(img.pixel(38, 22), Rgb(SysColor(COLOR_BTNFACE)));        // inner lowered, bottom-right
  EXPECT_EQ(img.pixel(2, 2), Rgb(RGB(200, 10, 10)));                 // border
  EXPECT_EQ(img.pixel(20, 12), Rgb(RGB(200, 10, 10)));               // background
  // The other two modes are compared as whole images, so that any pixel that differs fails.
  EXPECT_EQ(shots[1], shots[0]) << "shared surface differs from painting directly";
  EXPECT_EQ(shots[2], shots[0]) << "private buffer differs from painting directly";
}

// The shared surface was sized once from the screen; a larger control painted past
// its end. It grows now, and its memory goes when the last control does.
TEST_F(ControlBaseTest, SharedSurfaceGrowsForLargeControlsAndIsFreedWithTheLast) {
  // The size is 900 by 700 beyond the screen, so the shared bitmap has to grow to cover the
  // control.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const int w = screen.width() + 900, h = screen.height() + 700;
  {
    TTeControl big;
    big.SetPerformance(kspSharedBuffer);
    big.SetColor(RGB(0, 128, 255));
    big.resize(w, h);
    const QImage img = Grab(big);
    // The farthest pixel must carry the control's colour; it lies past any surface sized only from
    // the screen.
    EXPECT_EQ(img.pixel(w - 1, h - 1), Rgb(RGB(0, 128, 255)));
    EXPECT_GE(TTeSharedPaintSurface::Instance().Bitmap().Width(), w);
    EXPECT_GE(TTeSharedPaintSurface::Instance().Bitmap().Height(), h);
  }
  // Once the scope has destroyed the only user, the count must be zero and the bitmap released.
  EXPECT_EQ(TTeSharedPaintSurface::Instance().Users(), 0);
  EXPECT_TRUE(TTeSharedPaintSurface::Instance().Bitmap().Empty()) << "surface kept after the last control";
}

// Code 3 at registration was delivered during the base constructor, so only the
// base's handler saw it. It is posted now and reaches the finished control once.
TEST_F(ControlBaseTest, BecameCurrentAtConstructionReachesTheDerivedHandlerOnce) {
  // The theme is made current before the control exists, so the control meets it while it is being
  // registered.
  ThemeManager().SetCurrentTheme(std::make_unique<RecordingTheme>());
  RecordingControl c;
  // Nothing reaches the handler while the control is being constructed. Delivering the posted
  // events then brings code 3 exactly once.
  EXPECT_TRUE(c.Codes.empty());
  QCoreApplication::sendPostedEvents(&c);
  EXPECT_EQ(c.Codes, std::vector<int>{ktcBecameCurrent});
}

TEST_F(ControlBaseTest, ThemeChangesArriveAsEventsInTheManagersOrder) {
  // Posted construction events are drained first, so that only the changes below are recorded.
  RecordingControl c;
  QCoreApplication::sendPostedEvents(&c);
  ThemeManager().SetCurrentTheme(std::make_unique<RecordingTheme>());
  ThemeManager().SetCurrentTheme(std::make_unique<RecordingTheme>());
  ThemeManager().SetCurrentThemeHue(10);  // hidden: no code 5
  c.show();
  ThemeManager().SetCurrentThemeHue(20);
  ThemeManager().ClearCurrentTheme();
  // Setting a theme when there is none gives "became current", and setting another gives
  // "replaced". The shown control's hue change gives "look changed". Clearing gives "removed".
  // Every change except the look change is wrapped in Changing and Changed.
  const std::vector<int> expected{ktcChanging, ktcBecameCurrent, ktcChanged,
                                  ktcChanging, ktcReplaced,      ktcChanged,
                                  ktcLookChanged,
                                  ktcChanging, ktcRemoved,       ktcChanged};
  EXPECT_EQ(c.Codes, expected);
}

// The bounds 7,8,57,38 become the geometry 7,8 with size 50 x 30, both when the link is set and
// again after the geometry is reset to 20 x 20. A change to another link is ignored and counts
// nothing.
TEST_F(ControlBaseTest, OnlyTheOwnLinkChangeIsTakenAndAppliesBounds) {
  RecordingTheme linked;
  linked.BoundsObject = "panel";
  linked.Bounds = {7, 8, 57, 38};
  FixedLink own, other;
  own.Theme = &linked;
  RecordingControl c;
  c.setGeometry(0, 0, 20, 20);
  c.SetThemeObject("panel");
  c.SetThemeLink(&own);
  EXPECT_EQ(c.geometry(), QRect(7, 8, 50, 30)) << "bounds not applied when the link was set";
  c.setGeometry(0, 0, 20, 20);
  ThemeManager().NotifyLinkChanged(&other);
  EXPECT_EQ(c.LinkChanges, 0);
  ThemeManager().NotifyLinkChanged(&own);
  EXPECT_EQ(c.LinkChanges, 1);
  EXPECT_EQ(c.geometry(), QRect(7, 8, 50, 30));
}

// A link is used only while it has a theme; until then the control's theme is the manager's
// current one.
TEST_F(ControlBaseTest, ThemeOfAControlIsItsLinksWhenItHasOneElseTheCurrent) {
  auto current = std::make_unique<RecordingTheme>();
  TteTheme* currentTheme = current.get();
  ThemeManager().SetCurrentTheme(std::move(current));
  RecordingTheme linkTheme;
  FixedLink link;
  TTeControl c;
  EXPECT_EQ(c.Theme(), currentTheme);
  c.SetThemeLink(&link);
  EXPECT_EQ(c.Theme(), currentTheme) << "a link without a theme must fall back";
  link.Theme = &linkTheme;
  EXPECT_EQ(c.Theme(), &linkTheme);
}

// Traced: -1 keeps the left at 30, the top becomes 12, a right of 80 gives a width of 50, and a
// bottom of 40 gives a height of 28.
TEST_F(ControlBaseTest, BoundsFromTheCurrentThemeApplyOnceTheControlIsBuilt) {
  auto theme = std::make_unique<RecordingTheme>();
  theme->BoundsObject = "default";
  theme->Bounds = {-1, 12, 80, 40};
  ThemeManager().SetCurrentTheme(std::move(theme));
  TTeControl c;
  c.move(30, 0);
  QCoreApplication::sendPostedEvents(&c);
  EXPECT_EQ(c.geometry(), QRect(30, 12, 50, 28));
}

TEST_F(ControlBaseTest, MouseAndFocusTrackingAndHidingClearsFocus) {
  // Mouse first, on a window never shown, so that no real pointer interferes.
  TTeControl hot;
  int entered = 0, left = 0;
  // Each handler counts only when the sender is this control, so a call for any other widget would
  // leave the count unchanged.
  hot.OnMouseEnter = [&](QWidget& sender) { entered += &sender == &hot; };
  hot.OnMouseLeave = [&](QWidget& sender) { left += &sender == &hot; };
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&hot, &enter);
  EXPECT_TRUE(hot.MouseIn());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&hot, &leave);
  EXPECT_FALSE(hot.MouseIn());
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 1);

  QWidget window;
  window.resize(200, 100);
  auto* c = new TTeControl(&window);
  c->setFocusPolicy(Qt::StrongFocus);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  c->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return c->Focused(); }));
  // Hiding the control must clear Focused at once, with no wait for any focus event.
  c->hide();
  EXPECT_FALSE(c->Focused()) << "a hidden control still counts as focused";
}

// Traced for 120 x 80 with a border of 2: the inside is 2..118 by 2..78 and the bars are 16 thick.
// The horizontal bar sits at y 62 and ends at x 102, and the vertical one sits at x 102 and ends
// at y 62. The corner 102..118 by 62..78 belongs to neither bar, and the client rectangle stops
// where the bars begin.
TEST_F(ControlBaseTest, BothScrollBarsLeaveTheCornerToTheControlAndNeverOverlap) {
  TTeControl c;
  c.resize(120, 80);
  c.SetColor(RGB(0, 200, 0));
  c.SetBorderWidth(2);
  c.SetScrollBars(ksbBoth);
  ASSERT_TRUE(c.HorzScrollBar() && c.VertScrollBar());
  const QRect h = c.HorzScrollBar()->geometry(), v = c.VertScrollBar()->geometry();
  EXPECT_EQ(h, QRect(2, 62, 100, 16));
  EXPECT_EQ(v, QRect(102, 2, 16, 60));
  EXPECT_FALSE(h.intersects(v));
  EXPECT_EQ(c.ClientRect(), (TRect{2, 2, 102, 62}));
  // Both bars are hidden so that the grab at 110,70, inside the corner, shows what the control
  // itself painted there.
  c.HorzScrollBar()->hide();
  c.VertScrollBar()->hide();
  EXPECT_EQ(Grab(c).pixel(110, 70), Rgb(RGB(0, 200, 0))) << "corner square not painted";
  // Dropping the horizontal bar deletes it, and the vertical bar then takes the whole inner
  // height, 80-4=76.
  c.SetScrollBars(ksbVertical);
  EXPECT_EQ(c.HorzScrollBar(), nullptr);
  EXPECT_EQ(c.VertScrollBar()->geometry(), QRect(102, 2, 16, 76));
}

// A windowless control that shows only what lies under it.
class SeeThrough : public TTeGraphicControl {
 public:
  using TTeGraphicControl::TTeGraphicControl;
  // Paints nothing of its own, so its pixels are exactly what the parent's background painting
  // yields.
  void PaintControl(TCanvas& canvas) override { DrawParentBackground(this, canvas); }
};

// A parent that paints two halves in its own paint event.
class HalvesParent : public QWidget {
 public:
  // The blue fill starts at width()/2 and spans width()-width()/2, so for an odd width the halves
  // still cover every column.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(0, 0, width() / 2, height(), QColor(255, 0, 0));
    p.fillRect(width() / 2, 0, width() - width() / 2, height(), QColor(0, 0, 255));
  }
};

TEST_F(ControlBaseTest, ParentBackgroundIsWhatTheParentPaintsUnderTheControl) {
  HalvesParent parent;
  parent.resize(100, 40);
  auto* child = new SeeThrough(&parent);
  child->setGeometry(40, 10, 20, 10);  // straddles the middle at x = 50
  const QImage img = Grab(*child);
  // Child x 9 is parent x 49, the last red column; child x 10 is parent x 50, the first blue one.
  EXPECT_EQ(img.pixel(9, 5), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(10, 5), qRgb(0, 0, 255));
}

// A skinned parent gives its frame and Color as the background: the child at 0,0 sees the raised
// bevel's light edge at its corner and the parent's colour inside.
TEST_F(ControlBaseTest, ParentBackgroundOfASkinnedParentIsItsFrameAndBackground) {
  TTeControl parent;
  parent.resize(60, 40);
  parent.SetColor(RGB(9, 99, 199));
  parent.SetBevelOuter(kbvRaised);
  parent.SetBevelInner(kbvNone);
  parent.SetBevelWidth(1);
  auto* child = new SeeThrough(&parent);
  child->setGeometry(0, 0, 10, 10);
  const QImage img = Grab(*child);
  EXPECT_EQ(img.pixel(0, 0), Rgb(SysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(img.pixel(5, 5), Rgb(RGB(9, 99, 199)));
}

// Q_OBJECT gives each class its own staticMetaObject, which the painters are registered against;
// the moc file included at the end provides it.
class PaintedParent : public QWidget {
  Q_OBJECT
};
class MorePaintedParent : public PaintedParent {
  Q_OBJECT
};

// MorePaintedParent gets two painters and the first one registered, grey 2, must win. The plain
// parent has only its own painter, grey 1, though the more derived class also has painters.
TEST_F(ControlBaseTest, TheMostDerivedRegisteredPainterWinsAndTheEarlierOfTwoEqual) {
  const auto fill = [](QRgb rgb) {
    return [rgb](TCanvas& canvas, const TTeBackgroundPaintInfo& info) {
      FillRectColor(canvas, info.ControlRect, RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)));
    };
  };
  RegisterBackgroundPainter(&PaintedParent::staticMetaObject, fill(qRgb(1, 1, 1)));
  RegisterBackgroundPainter(&MorePaintedParent::staticMetaObject, fill(qRgb(2, 2, 2)));
  RegisterBackgroundPainter(&MorePaintedParent::staticMetaObject, fill(qRgb(3, 3, 3)));
  PaintedParent plain;
  MorePaintedParent derived;
  for (QWidget* parent : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&derived)}) {
    parent->resize(50, 50);
    auto* child = new SeeThrough(parent);
    child->setGeometry(20, 20, 8, 8);
  }
  EXPECT_EQ(Grab(*plain.findChild<SeeThrough*>()).pixel(4, 4), qRgb(1, 1, 1));
  EXPECT_EQ(Grab(*derived.findChild<SeeThrough*>()).pixel(4, 4), qRgb(2, 2, 2));
  // Both registrations this test made are removed before it ends.
  UnregisterBackgroundPainter(&PaintedParent::staticMetaObject);
  UnregisterBackgroundPainter(&MorePaintedParent::staticMetaObject);
}

}  // namespace

#include "control_base_test.moc"
