// The status bar: panel layout by priorities, embedded controls, panel clicks.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "app_error.h"
#include "te_form.h"
#include "te_progress_bar.h"
#include "te_status_bar.h"
#include "theme_manager.h"

namespace {

std::vector<TTeStatusPanelMeasure> Panels(std::initializer_list<TTeStatusPanelMeasure> list) { return list; }

TEST(StatusLayout, PanelsThatFitKeepTheirWidths) {
  // A 405-pixel bar with border 2: the progress panel and the 300-pixel text panel.
  const auto places = LayoutStatusPanels(Panels({{100, 10000, 100, 0}, {300, 10000, 100, 0}}), {2, 2, 403, 20});
  ASSERT_TRUE(places[0].Visible && places[1].Visible);
  EXPECT_EQ(places[0].Rect, (TRect{2, 2, 102, 20}));
  EXPECT_EQ(places[1].Rect, (TRect{102, 2, 402, 20}));
}

TEST(StatusLayout, TooNarrowHidesTheLowestViewPriorityFirstButNeverOneOf100OrTheLast) {
  struct Case {
    int Available;
    std::vector<TTeStatusPanelMeasure> In;
    std::vector<bool> Visible;
  };
  const Case cases[] = {
      {250, {{100, 10000, 100, 0}, {100, 10000, 50, 0}, {100, 10000, 20, 0}}, {true, true, false}},
      {150, {{100, 10000, 100, 0}, {100, 10000, 50, 0}, {100, 10000, 20, 0}}, {true, false, false}},
      {150, {{100, 10000, 20, 0}, {100, 10000, 100, 0}, {100, 10000, 50, 0}}, {false, true, false}},
      {100, {{300, 10000, 10, 0}}, {true}},
      {100, {{60, 10000, 100, 0}, {60, 10000, 100, 0}}, {true, true}},
      {300, {{60, 10000, 0, 0}, {60, 10000, 100, 0}}, {false, true}},
  };
  for (const Case& c : cases) {
    const auto places = LayoutStatusPanels(c.In, {0, 0, c.Available, 20});
    std::vector<bool> visible;
    for (const auto& p : places) visible.push_back(p.Visible);
    EXPECT_EQ(visible, c.Visible) << "available " << c.Available;
  }
}

TEST(StatusLayout, LeftoverGoesToTheHighestStretchUpToItsMaximum) {
  const auto places = LayoutStatusPanels(
      Panels({{100, 10000, 100, 0}, {100, 130, 100, 90}, {50, 10000, 100, 40}}), {0, 0, 400, 20});
  // 150 left: the 90 panel takes 30 up to its maximum of 130, the 40 panel the other 120
  // and, stretching and last, reaches the right edge.
  EXPECT_EQ(places[0].Rect, (TRect{0, 0, 100, 20}));
  EXPECT_EQ(places[1].Rect, (TRect{100, 0, 230, 20}));
  EXPECT_EQ(places[2].Rect, (TRect{230, 0, 400, 20}));
}

TEST(StatusLayout, ImageAndTextSitByAlignmentAndLayout) {
  const TRect panel{100, 2, 300, 20};
  struct Case {
    TAlignment Alignment;
    TTeStatusGliphLayout Layout;
    int TextWidth;
    TRect Image, Text;
  };
  const Case cases[] = {
      {taLeftJustify, sglGlyphLeft, 50, {102, 3, 118, 19}, {122, 4, 172, 18}},
      {taLeftJustify, sglGlyphRight, 50, {156, 3, 172, 19}, {102, 4, 152, 18}},
      {taRightJustify, sglGlyphLeft, 50, {228, 3, 244, 19}, {248, 4, 298, 18}},
      {taCenter, sglGlyphLeft, 50, {165, 3, 181, 19}, {185, 4, 235, 18}},
      // The text keeps its own width (it was shortened with an ellipsis to the panel).
      {taLeftJustify, sglGlyphLeft, 500, {102, 3, 118, 19}, {122, 4, 622, 18}},
  };
  for (const Case& c : cases) {
    const TTeStatusPanelContent p =
        StatusPanelContent(panel, 2, 4, {16, 16}, c.TextWidth, 14, c.Alignment, c.Layout);
    EXPECT_EQ(p.Image, c.Image) << "alignment " << int(c.Alignment) << " layout " << int(c.Layout);
    EXPECT_EQ(p.Text, c.Text) << "alignment " << int(c.Alignment) << " layout " << int(c.Layout);
  }
}

// A panel narrower than its two margins: the text keeps its width and is centred in
// the (negative) room between them, halves rounding toward zero.
TEST(StatusLayout, APanelNarrowerThanItsMarginsCentresTheTextAtItsOwnWidth) {
  struct Case {
    TRect Panel;
    int TextWidth;
    TRect Text;
  };
  const Case cases[] = {
      {{10, 0, 13, 20}, 5, {9, 3, 14, 17}},   // room -1: 12 + (-1 - 5) / 2
      {{10, 0, 14, 20}, 5, {10, 3, 15, 17}},  // room 0: 12 + (0 - 5) / 2
      {{10, 0, 10, 20}, 4, {8, 3, 12, 17}},   // no width at all: 12 + (-4 - 4) / 2
  };
  for (const Case& c : cases) {
    const TTeStatusPanelContent p = StatusPanelContent(c.Panel, 2, 4, {}, c.TextWidth, 14, taCenter, sglGlyphLeft);
    EXPECT_EQ(p.Text, c.Text) << "panel " << c.Panel.Left << ".." << c.Panel.Right;
    EXPECT_TRUE(p.Image.IsEmpty());
  }
}

// After the narrow step has sorted the panels by view priority, the width left over is
// still handed out among equal stretch priorities in the panels' own order.
TEST(StatusLayout, EqualStretchPrioritiesStretchInThePanelsOrder) {
  // 300 wide in 250: the 10 panel goes; 50 left, first to the first panel (up to its
  // 110), the other 40 to the second, which as the last visible one reaches the end.
  const auto places = LayoutStatusPanels(
      Panels({{100, 110, 50, 10}, {100, 10000, 100, 10}, {100, 10000, 10, 0}}), {0, 0, 250, 20});
  ASSERT_TRUE(places[0].Visible && places[1].Visible);
  EXPECT_FALSE(places[2].Visible);
  EXPECT_EQ(places[0].Rect, (TRect{0, 0, 110, 20}));
  EXPECT_EQ(places[1].Rect, (TRect{110, 0, 250, 20}));
}

TEST(StatusBar, APanelShowsItsImageOnlyForAValidIndex) {
  ThemeManager().ClearCurrentTheme();
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(qRgb(0, 0, 255));
  TteImageList list{&strip, 16, false};
  TTeStatusBar bar;
  bar.resize(200, 22);
  bar.SetSizeGrip(false);
  bar.SetImages(&list);
  TTeStatusPanel* p = bar.AddPanel();
  p->SetWidth(100);
  p->SetImageIndex(1);
  const auto blueAt = [&](int x) { return bar.grab().toImage().pixel(x, 11) == qRgb(0, 0, 255); };
  EXPECT_TRUE(blueAt(4 + 8)) << "image missing at margin 2 inside the panel";
  p->SetImageIndex(2);
  EXPECT_FALSE(blueAt(4 + 8));
}

TEST(StatusBar, EmbeddedControlsFollowTheirPanelAndOwnParentsAreRefused) {
  QWidget form;
  auto* bar = new TTeStatusBar(&form);
  bar->resize(405, 22);
  TTeStatusPanel* progressPanel = bar->AddPanel();
  progressPanel->SetWidth(100);
  TTeStatusPanel* text = bar->AddPanel();
  text->SetWidth(300);
  auto* progress = new TTeProgressBar;
  progressPanel->SetControl(progress);
  EXPECT_EQ(progress->parentWidget(), bar);
  EXPECT_EQ(progress->geometry(), QRect(3, 3, 100 - 4, 16));  // panel inset 1, 2 more on the right
  EXPECT_EQ(bar->GetPanelRect(1), (TRect{102, 2, 402, 20}));
  text->SetControl(progress);  // moves from the first panel
  EXPECT_EQ(progressPanel->Control(), nullptr);
  try {
    text->SetControl(&form);
    FAIL() << "embedding the bar's own parent was accepted";
  } catch (const EAppError& e) {
    EXPECT_EQ(e.Message(), "Can't insert own parent");
  }
  text->SetViewPriority(0);
  EXPECT_FALSE(text->Visible());
  EXPECT_TRUE(progress->isHidden()) << "the control of a hidden panel still shows";
}

TEST(StatusBar, AChildGetsItsOwnPanelWhichGoesWhenTheChildMovesAway) {
  QWidget form;
  TTeStatusBar bar(&form);
  bar.resize(405, 22);
  auto* progress = new TTeProgressBar(&bar);
  ASSERT_EQ(bar.PanelCount(), 1);
  EXPECT_EQ(bar.Panel(0)->Control(), progress);
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(progress->geometry(), QRect(3, 3, 50 - 4, 16)) << "not placed in its panel";
  progress->setParent(&form);
  EXPECT_EQ(bar.PanelCount(), 0) << "the panel of a control moved away stays";
  auto* gone = new TTeProgressBar(&bar);
  delete gone;
  ASSERT_EQ(bar.PanelCount(), 1) << "a destroyed control must leave its panel, emptied";
  EXPECT_EQ(bar.Panel(0)->Control(), nullptr);
}

TEST(StatusBar, AClickIsAPressAndReleaseOverTheSamePanel) {
  TTeStatusBar bar;
  bar.resize(405, 22);
  bar.AddPanel()->SetWidth(100);
  bar.AddPanel()->SetWidth(300);
  std::vector<int> clicked;
  bar.OnPanelClick = [&](TTeStatusBar& s, TTeStatusPanel& p) {
    for (int i = 0; i < s.PanelCount(); ++i)
      if (s.Panel(i) == &p) clicked.push_back(i);
  };
  const auto mouse = [&](QEvent::Type t, int x) {
    QMouseEvent e(t, QPointF(x, 10), QPointF(x, 10), Qt::LeftButton,
                  t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &e);
  };
  mouse(QEvent::MouseButtonPress, 50);
  mouse(QEvent::MouseButtonRelease, 150);
  mouse(QEvent::MouseButtonPress, 150);
  mouse(QEvent::MouseButtonRelease, 160);
  EXPECT_EQ(clicked, std::vector<int>{1});
  EXPECT_EQ(bar.PanelAt({1, 10}), nullptr) << "the border is no panel";
  EXPECT_EQ(bar.PanelAt({403, 10}), nullptr) << "beyond the last panel";
}

TEST(StatusBar, SizeGripOnlyInTheCornerOfASizeableNormalWindow) {
  QWidget form;
  form.resize(300, 200);
  auto* bar = new TTeStatusBar(&form);
  bar->setGeometry(0, 178, 300, 22);
  EXPECT_TRUE(bar->SizeGripShown());
  EXPECT_EQ(bar->GetSizeGripRect(), (TRect{280, 2, 298, 20}));
  bar->setGeometry(0, 170, 300, 22);
  EXPECT_FALSE(bar->SizeGripShown()) << "not at the window's corner";
  bar->setGeometry(0, 178, 300, 22);
  form.setFixedSize(300, 200);
  EXPECT_FALSE(bar->SizeGripShown()) << "the window cannot be sized";
  form.setMinimumSize(0, 0);
  form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  form.setWindowState(Qt::WindowMaximized);
  EXPECT_FALSE(bar->SizeGripShown()) << "a maximised window";
  form.setWindowState(Qt::WindowNoState);
  bar->SetSizeGrip(false);
  EXPECT_TRUE(bar->GetSizeGripRect().IsEmpty());
}

// The grip shows where the bar's corner is the client corner of a skinned frame in
// its normal state that may be sized; it is not the frame's own corner. Dragging it
// sizes the window through the skinned frame.
TEST(StatusBarGrip, ShownAtASkinnedFormsClientCornerAndSizesThroughTheFrame) {
  ThemeManager().ClearCurrentTheme();
  QWidget window;
  auto* frame = new TTeForm(&window);
  window.setGeometry(100, 100, 400, 300);
  auto* bar = new TTeStatusBar(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QRect client = window.contentsRect();
  ASSERT_NE(client, window.rect()) << "the skinned frame keeps its margins";
  const auto placeAtClientCorner = [&] {
    const QRect c = window.contentsRect();
    bar->setGeometry(c.left(), c.bottom() + 1 - 22, c.width(), 22);
  };
  placeAtClientCorner();
  EXPECT_TRUE(bar->SizeGripShown());
  EXPECT_FALSE(bar->GetSizeGripRect().IsEmpty());

  // Not where the frame says the window may not be sized, nor in the frame's corner.
  frame->Dragging().Sizeable = false;
  EXPECT_FALSE(bar->SizeGripShown());
  frame->Dragging().Sizeable = true;
  bar->setGeometry(0, window.height() - 22, window.width(), 22);
  EXPECT_FALSE(bar->SizeGripShown());
  bar->SetSizeGrip(false);
  placeAtClientCorner();
  EXPECT_FALSE(bar->SizeGripShown());
  bar->SetSizeGrip(true);
  EXPECT_TRUE(bar->SizeGripShown());

  // A drag from the grip sizes the window from its bottom-right corner.
  const TRect g = bar->GetSizeGripRect();
  const QPoint at = bar->mapTo(&window, QPoint((g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2));
  const QRect before = window.geometry();
  QWindow* w = window.windowHandle();
  QTest::mousePress(w, Qt::LeftButton, {}, at);
  QTest::mouseMove(w, at + QPoint(30, 20));
  QTest::mouseRelease(w, Qt::LeftButton, {}, at + QPoint(30, 20));
  EXPECT_EQ(window.geometry(), before.adjusted(0, 0, 30, 20));
}

// A theme whose status bar is all see-through: the bar's own frame shows through.
class SeeThroughStatusTheme : public TteTheme {
 public:
  bool HasStatusBar(uint8_t, const QString&) override { return true; }
  void PaintStatusBar(uint8_t, TCanvas&, const TRect&, const QString&) override {}
  void PaintStatusPanel(uint8_t, TCanvas&, const TteStatusPanelInfo&, const QString&) override {}
};

TEST(StatusBar, TheFrameIsDrawnUnderAThemeToo) {
  ThemeManager().SetCurrentTheme(std::make_unique<SeeThroughStatusTheme>());
  QApplication::processEvents();
  TTeStatusBar bar;
  bar.resize(200, 22);
  bar.SetColor(RGB(200, 0, 0));
  const QImage shot = bar.grab().toImage();
  // BorderWidth 2: two rings in Color.
  for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(199, 21), QPoint(100, 0), QPoint(198, 10)})
    EXPECT_EQ(shot.pixel(p) & 0xFFFFFF, 0xC80000u) << p.x() << "," << p.y();
  ThemeManager().ClearCurrentTheme();
}

class TaggedPanel : public TTeStatusPanel {
 public:
  using TTeStatusPanel::TTeStatusPanel;
};

// Every new panel, also one made for an embedded control, comes from the
// application's panel class.
TEST(StatusBar, NewPanelsAreOfTheApplicationsPanelClass) {
  TTeStatusBar bar;
  int made = 0;
  bar.OnCreatePanelClass = [&](TTeStatusBar& sender) {
    ++made;
    return std::make_unique<TaggedPanel>(&sender);
  };
  EXPECT_NE(dynamic_cast<TaggedPanel*>(bar.AddPanel()), nullptr);
  new TTeProgressBar(&bar);
  ASSERT_EQ(bar.PanelCount(), 2);
  EXPECT_NE(dynamic_cast<TaggedPanel*>(bar.Panel(1)), nullptr);
  EXPECT_EQ(made, 2);
}

}  // namespace
