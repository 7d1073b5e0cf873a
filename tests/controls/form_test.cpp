// The skinned window frame and its option classes, offscreen.
#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <memory>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include "te_compose.h"
#include "te_effect_engine.h"
#include "te_form.h"
#include "te_popup_menu.h"
#include "theme_kinds.h"

namespace {

TEST(FormOptions, SettersClampAndTellTheirOwner) {
  TTeAnimation a;
  a.SetTime(30);
  EXPECT_EQ(a.Time(), 50);
  a.SetTime(10000);
  EXPECT_EQ(a.Time(), 9000);
  a.SetResolution(0);
  EXPECT_EQ(a.Resolution(), 1);
  a.SetTileCount(25);
  EXPECT_EQ(a.TileCount(), 20);
  a.SetDirection(kdNoRotate);
  EXPECT_EQ(a.Direction(), kdNone);
  a.SetDirection(kdRotate180);
  EXPECT_EQ(a.Direction(), kdRotate180);
  EXPECT_FALSE(a.EffectKindStored());
  a.SetEffectKind("[ FADE ] - FadeIn");
  EXPECT_TRUE(a.EffectKindStored());

  TTeFormOptions options;
  int changes = 0;
  options.OnChange = [&] { ++changes; };
  options.Blending().SetValue(300);
  EXPECT_EQ(options.Blending().Value(), 255);
  EXPECT_EQ(changes, 1);
  options.Blending().SetValue(255);  // no change, no notification
  EXPECT_EQ(changes, 1);
  options.Shadow().SetEnabled(true);
  options.Shadow().SetSize(30);
  EXPECT_EQ(options.Shadow().Size(), 20);
  EXPECT_TRUE(options.Shadow().Enabled());
  options.Shadow().SetSize(-5);  // off, and kept as 0 rather than negative
  EXPECT_EQ(options.Shadow().Size(), 0);
  EXPECT_FALSE(options.Shadow().Enabled());
  EXPECT_EQ(changes, 4);

  TTeGravitation g;
  EXPECT_TRUE(g.Enabled());
  EXPECT_EQ(g.Size(), 20);
  EXPECT_TRUE(g.SnapToDesktop());
  EXPECT_FALSE(g.SnapToForms());
  g.SetSize(0);
  EXPECT_EQ(g.Size(), 1);
  g.SetSize(80);
  EXPECT_EQ(g.Size(), 50);
  const TTeDragging d;
  EXPECT_TRUE(d.Moveable && d.Sizeable);
  EXPECT_EQ(d.DragMode, kfdmFullDrag);
}

TEST(FormButtons, ShownByStyleIconsAndState) {
  const TTeBorderIcons main = BorderIcon(TTeBorderIcon::kbiClose) | BorderIcon(TTeBorderIcon::kbiSystemMenu) |
                              BorderIcon(TTeBorderIcon::kbiMinimize) | BorderIcon(TTeBorderIcon::kbiMaximize) |
                              BorderIcon(TTeBorderIcon::kbiTray);
  const auto bits = [](std::initializer_list<int> list) {
    uint16_t b = 0;
    for (int i : list) b |= uint16_t(1u << i);
    return b;
  };
  EXPECT_EQ(FormButtonsShown(TTeBorderStyle::kbsStandard, main, kwsNormal), bits({0, 1, 3, 5, 9, 10, 11, 12}));
  EXPECT_EQ(FormButtonsShown(TTeBorderStyle::kbsStandard, main, kwsMaximized), bits({0, 1, 3, 6, 9, 10, 11, 12}));
  EXPECT_EQ(FormButtonsShown(TTeBorderStyle::kbsStandard, kDefaultBorderIcons, kwsRollup),
            bits({0, 1, 3, 5, 6, 8, 9, 10, 11, 12}));
  EXPECT_EQ(FormButtonsShown(TTeBorderStyle::kbsStandard, main, kwsMinimized), bits({0, 1, 4, 5, 9, 10, 11, 12}));
  EXPECT_EQ(FormButtonsShown(TTeBorderStyle::kbsNone, main, kwsNormal), 0);
  EXPECT_EQ(FormButtonsShown(TTeBorderStyle::kbsBorder, kDefaultBorderIcons, kwsTray), 0);
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QWidget(window.get()));
    form = new TTeForm(window.get());
    form->SetBorderIcons(kDefaultBorderIcons);
    window->setGeometry(100, 100, 400, 300);
  }
  void TearDown() override { ThemeManager().ClearCurrentTheme(); }
  // The middle of a rectangle; (-1, -1) for an empty one.
  QPoint Center(const TRect& r) const {
    return r.IsEmpty() ? QPoint(-1, -1) : QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  std::unique_ptr<QWidget> window;
  TTeForm* form = nullptr;
};

// A repaint of some parts of the window (the caption strip when a button turns hot,
// the bottom strip, the four frame strips around the client, any rectangle) paints
// them as painting the whole does, under each theme kind and the graphite theme.
TEST_F(FormTest, PartsRepaintedAloneMatchTheWholeWindowPainted) {
  std::vector<ThemeKind> kinds = ThemeKinds();
  kinds.push_back({"Graphite", [] {
                     return ThemeManager().LoadThemeFromFile(QStringLiteral(SONOLIFT_THEMES_DIR "/sonolift-graphite.theme"));
                   }});
  for (const ThemeKind& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    ASSERT_TRUE(MakeCurrent(kind.Make()) || kind.Name == std::string("classic"));
    form->ApplyFrame();
    form->SetCaption(QStringLiteral("A caption long enough to be cut short at the buttons"));
    const QImage whole = Grab(*window);
    const TRect c = form->GetFrameClientRect();
    const int w = window->width(), h = window->height();
    const QRegion strips = QRegion(0, 0, w, h) - c.ToQRect();
    // A shaped window paints only inside its shape.
    const QRegion shape = window->mask().isEmpty() ? QRegion(0, 0, w, h) : window->mask();
    for (const QRegion& asked : {strips, QRegion(0, 0, w, c.Top), QRegion(0, c.Bottom, w, h - c.Bottom),
                                 QRegion(3, 2, w / 2, h - 5)}) {
      const QRegion parts = asked & shape;
      QImage painted(window->size(), QImage::Format_RGB32);
      painted.fill(Qt::magenta);
      // The region's top left lands on the offset given.
      window->render(&painted, parts.boundingRect().topLeft(), parts, QWidget::DrawWindowBackground);
      for (const QRect& r : parts)
        for (int y = r.top(); y <= r.bottom(); ++y)
          for (int x = r.left(); x <= r.right(); ++x)
            ASSERT_EQ(painted.pixel(x, y), whole.pixel(x, y)) << "at " << x << "," << y;
    }
  }
}

// Every frame area answers its code under each theme kind; the client is 0.
TEST_F(FormTest, HitTestNamesEveryFrameArea) {
  for (const ThemeKind& kind : ThemeKinds()) {
    MakeCurrent(kind.Make());
    form->ApplyFrame();
    const TRect c = form->GetFrameClientRect();
    ASSERT_FALSE(c.IsEmpty()) << kind.Name;
    ASSERT_GT(c.Top, 0) << kind.Name;
    const int w = window->width(), h = window->height();
    const struct {
      QPoint At;
      int Code;
    } cases[] = {
        {Center(c), 0},
        {Center(form->GetButtonRect(0)), 11},
        {Center(form->GetButtonRect(1)), 17},
        {Center(form->GetButtonRect(2)), 13},
        {Center(form->GetButtonRect(3)), 14},
        {Center(form->GetButtonRect(5)), 15},
        {{w / 2, h - 1}, 5},
        {{0, h / 2}, 2},
        {{w - 1, h / 2}, 4},
        {{0, h - 1}, 9},
        {{w - 1, h - 1}, 10},
        {{0, 0}, 7},
        {{w - 1, 0}, 8},
        {{w / 2, 0}, 3},
        {{w / 3, (form->GetCaptionRect().Top + form->GetCaptionRect().Bottom) / 2}, 1},
    };
    for (const auto& t : cases) {
      if (t.At == QPoint(-1, -1)) continue;  // a button this theme does not draw
      EXPECT_EQ(form->HitTest(t.At.x(), t.At.y()), t.Code) << kind.Name << " at " << t.At.x() << "," << t.At.y();
    }
  }
}

TEST_F(FormTest, TheClassicFrameHasCornerZonesAndNoEdgesWhenMaximised) {
  MakeCurrent(nullptr);
  form->ApplyFrame();
  EXPECT_FALSE(form->Themed());
  EXPECT_EQ(form->HitTest(15, 1), 7);
  EXPECT_EQ(form->HitTest(window->width() - 15, 1), 8);
  EXPECT_EQ(form->HitTest(1, 15), 7);
  EXPECT_EQ(form->HitTest(1, window->height() - 15), 9);
  window->show();
  form->Maximize();
  EXPECT_EQ(form->WindowState(), kwsMaximized);
  for (QPoint p : {QPoint(1, window->height() / 2), QPoint(window->width() / 2, window->height() - 1)}) {
    const int code = form->HitTest(p.x(), p.y());
    EXPECT_TRUE(code < 2 || code > 10) << p.x() << "," << p.y() << " gave " << code;
  }
}

TEST_F(FormTest, MaximiseRollUpRestoreAndTrayKeepTheirBounds) {
  MakeCurrent(nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QRect normal = window->geometry();
  const QRect work = window->screen()->availableGeometry();

  form->Maximize();
  EXPECT_EQ(form->WindowState(), kwsMaximized);
  EXPECT_EQ(window->geometry(), work);
  form->Rollup();
  EXPECT_EQ(form->WindowState(), kwsRollup);
  EXPECT_EQ(window->width(), work.width());
  EXPECT_EQ(window->height(), form->GetFrameClientRect().Top + (window->height() - form->GetFrameClientRect().Bottom));
  form->Restore();  // back to maximised, although the rolled-up window is as wide as that
  EXPECT_EQ(form->WindowState(), kwsMaximized);
  EXPECT_EQ(window->geometry(), work);
  form->Restore();  // and then to the bounds before maximising
  EXPECT_EQ(form->WindowState(), kwsNormal);
  EXPECT_EQ(window->geometry(), normal);

  form->Rollup();
  form->Rollup();  // a toggle
  EXPECT_EQ(form->WindowState(), kwsNormal);
  EXPECT_EQ(window->geometry(), normal);

  // A veto leaves everything as it was.
  form->OnMaximize = [](TTeDefaultForm&, bool& allow) { allow = false; };
  form->Maximize();
  EXPECT_EQ(form->WindowState(), kwsNormal);
  form->OnMaximize = nullptr;

  // No tray here: the window minimises instead of vanishing.
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  form->MinimizeToTray();
  EXPECT_EQ(form->WindowState(), kwsMinimized);
  EXPECT_TRUE(window->isVisible());
  form->Restore();
  EXPECT_EQ(form->WindowState(), kwsNormal);
  EXPECT_EQ(window->geometry(), normal);
}

// Mended: the system menu is rebuilt each time it opens, which frees the items of the
// last one. A command chosen there and still on its way when the menu opens again
// finds no item and does nothing (the item pointer is guarded).
TEST_F(FormTest, ASystemMenuCommandWhoseMenuWasRebuiltDoesNothing) {
  MakeCurrent(nullptr);
  window->show();
  int maximizes = 0;
  form->OnMaximize = [&](TTeDefaultForm&, bool& allow) {
    ++maximizes;
    allow = false;
  };
  // Each step waits until the system menu's level is running.
  const auto whenOpen = [](std::function<void(TTePopupWindow&)> step) {
    // Only the pending timer holds the step (no cycle that would never be freed).
    auto tick = std::make_shared<std::function<void()>>();
    *tick = [weak = std::weak_ptr<std::function<void()>>(tick), step] {
      TTePopupMenu* menu = TTePopupMenu::Current();
      TTePopupWindow* level = menu ? menu->FirstLevel() : nullptr;
      if (!level || !level->Tracking()) {
        if (auto self = weak.lock()) QTimer::singleShot(0, [self] { (*self)(); });
        return;
      }
      step(*level);
    };
    QTimer::singleShot(0, [tick] { (*tick)(); });
  };
  whenOpen([](TTePopupWindow& level) {
    for (int i = 0; i < level.Item()->Count(); ++i)
      if (level.Item()->Items(i)->Caption == QLatin1String("Ma&ximize")) level.SetHot(i);
    level.ChooseHot();
  });
  form->ShowSystemMenu(window->mapToGlobal(QPoint(10, 10)));
  // The command is posted, not run; the menu opens again before it arrives.
  EXPECT_EQ(maximizes, 0);
  whenOpen([](TTePopupWindow& level) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&level, &escape);
  });
  form->ShowSystemMenu(window->mapToGlobal(QPoint(10, 10)));
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(maximizes, 0);

  // Without the rebuild the same choice does run.
  whenOpen([](TTePopupWindow& level) {
    for (int i = 0; i < level.Item()->Count(); ++i)
      if (level.Item()->Items(i)->Caption == QLatin1String("Ma&ximize")) level.SetHot(i);
    level.ChooseHot();
  });
  form->ShowSystemMenu(window->mapToGlobal(QPoint(10, 10)));
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(maximizes, 1);
}

TEST_F(FormTest, TheWindowCanVetoGoingToTheTray) {
  struct Veto : QObject {
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == kFormQueryTrayEvent) static_cast<TTeFormQueryTrayEvent*>(e)->Answer = 1;
      return false;
    }
  } veto;
  window->installEventFilter(&veto);
  window->show();
  form->MinimizeToTray();
  EXPECT_EQ(form->WindowState(), kwsNormal);
}

TEST_F(FormTest, CaptionButtonsActOnlyWhenReleasedWhereTheyWerePressed) {
  MakeCurrent(nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  int closes = 0;
  form->OnClose = [&](TTeDefaultForm&, bool& allow) {
    ++closes;
    allow = false;
  };
  QWindow* w = window->windowHandle();
  const QPoint close = Center(form->GetButtonRect(0));
  QTest::mousePress(w, Qt::LeftButton, {}, close);
  EXPECT_EQ(form->PressedArea(), 11);
  QTest::mouseRelease(w, Qt::LeftButton, {}, Center(form->GetFrameClientRect()));
  QCoreApplication::processEvents();
  EXPECT_EQ(closes, 0);
  QTest::mousePress(w, Qt::LeftButton, {}, close);
  QTest::mouseRelease(w, Qt::LeftButton, {}, close);
  QCoreApplication::processEvents();
  EXPECT_EQ(closes, 1);
  // A double-click on the system icon closes through the same path.
  QTest::mouseDClick(w, Qt::LeftButton, {}, Center(form->GetButtonRect(1)));
  QCoreApplication::processEvents();
  EXPECT_GE(closes, 2);
}

TEST_F(FormTest, DraggingTheCaptionMovesAndAnEdgeSizes) {
  MakeCurrent(nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QWindow* w = window->windowHandle();
  const QRect before = window->geometry();
  const QPoint grip(window->width() / 3, (form->GetCaptionRect().Top + form->GetCaptionRect().Bottom) / 2);
  // Positions are the window's own: once it has moved, the pointer's place on
  // the screen is the same window point as at the press.
  QTest::mousePress(w, Qt::LeftButton, {}, grip);
  QTest::mouseMove(w, grip + QPoint(30, 20));
  QTest::mouseRelease(w, Qt::LeftButton, {}, grip);
  EXPECT_EQ(window->geometry(), before.translated(30, 20));

  const QRect moved = window->geometry();
  const QPoint edge(window->width() - 1, window->height() / 2);
  QTest::mousePress(w, Qt::LeftButton, {}, edge);
  QTest::mouseMove(w, edge - QPoint(40, 0));
  QTest::mouseRelease(w, Qt::LeftButton, {}, edge - QPoint(40, 0));
  EXPECT_EQ(window->geometry(), moved.adjusted(0, 0, -40, 0));
}

// A caption drag that ends within the snapping distance (20) of the screen's edge
// lands on it, one that ends 20 away stays; with snapping to forms a window moved
// beside another lines up with it, and an owned form carries the one it touches.
TEST_F(FormTest, ADraggedWindowSnapsToTheScreenEdgeAndToOtherForms) {
  MakeCurrent(nullptr);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget otherWindow;
  TTeForm other(&otherWindow);
  otherWindow.setGeometry(area.left() + 560, area.top() + 90, 200, 300);
  otherWindow.show();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QWindow* w = window->windowHandle();
  const QPoint grip(window->width() / 3, (form->GetCaptionRect().Top + form->GetCaptionRect().Bottom) / 2);
  struct Case {
    const char* What;
    QPoint Start, By;
    bool SnapToForms;
    QPoint Expected;
  };
  const Case cases[] = {
      {"15 from the left edge", {100, 100}, {-85, 0}, false, {0, 100}},
      {"20 from the left edge", {100, 100}, {-80, 0}, false, {20, 100}},
      {"10 from the other window's left edge", {145, 100}, {5, 0}, true, {160, 90}},
      {"the same without snapping to forms", {145, 100}, {5, 0}, false, {150, 100}},
  };
  for (const Case& c : cases) {
    form->Gravitation().SetSnapToForms(c.SnapToForms);
    window->move(area.topLeft() + c.Start);
    QTest::mousePress(w, Qt::LeftButton, {}, grip);
    QTest::mouseMove(w, grip + c.By);
    QTest::mouseRelease(w, Qt::LeftButton, {}, grip);
    EXPECT_EQ(window->pos(), area.topLeft() + c.Expected) << c.What;
  }
  EXPECT_EQ(otherWindow.pos(), area.topLeft() + QPoint(560, 90));

  // An owned form carries a window that touches it and snaps to forms.
  form->Gravitation().SetOwnedForm(true);
  other.Gravitation().SetSnapToForms(true);
  window->move(area.topLeft() + QPoint(160, 90));  // its right edge on the other's left edge
  QTest::mousePress(w, Qt::LeftButton, {}, grip);
  QTest::mouseMove(w, grip + QPoint(-30, 10));
  QTest::mouseRelease(w, Qt::LeftButton, {}, grip);
  EXPECT_EQ(window->pos(), area.topLeft() + QPoint(130, 100));
  EXPECT_EQ(otherWindow.pos(), area.topLeft() + QPoint(530, 100));
}

// With two monitors side by side the maximised window fills its own one, not
// the first and not a spill onto its neighbour. (Runs with two offscreen screens.)
TEST_F(FormTest, MaximisedFillsTheWindowsOwnMonitor) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2) GTEST_SKIP() << "one screen only";
  MakeCurrent(nullptr);
  QScreen* right = screens[1];
  window->setGeometry(right->geometry().left() + 100, 100, 400, 300);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_EQ(window->screen(), right);
  form->Maximize();
  EXPECT_EQ(window->geometry(), right->availableGeometry());
  form->Restore();
  EXPECT_EQ(window->geometry(), QRect(right->geometry().left() + 100, 100, 400, 300));
}

// The frame rendered into a surface (the render message) is the theme's own
// painting for that size and state; the client its client colour.
TEST_F(FormTest, RenderedFrameIsTheThemesPainting) {
  for (const ThemeKind& kind : ThemeKinds()) {
    TteTheme* theme = MakeCurrent(kind.Make());
    form->ApplyFrame();
    const int w = window->width(), h = window->height();
    TteBitmap surface;
    surface.SetSize(w + 10, h + 10);
    surface.Fill(0xFF000000u);
    TTeFormRenderEvent render(&surface, QPoint(5, 5));
    QCoreApplication::sendEvent(window.get(), &render);

    if (!theme || !theme->HasWindow(kwkSizeable, "default")) theme = nullptr;
    std::unique_ptr<TteTheme> classic;
    if (!theme) {
      classic = TteTheme::ThemeClass().Create();
      theme = classic.get();
    }
    TteBitmap ref;
    ref.SetSize(w + 10, h + 10);
    ref.Fill(0xFF000000u);
    TCanvas& canvas = ref.Canvas();
    canvas.SetOrigin({-5, -5});
    const TRect client = form->GetFrameClientRect();
    canvas.SetClipRegion(QRegion(0, 0, w, h) - client.ToQRect());
    const TteWindowInfo info = WindowInfo({0, 0, w, h}, false, FormButtonsShown(TTeBorderStyle::kbsStandard,
                                                                                 kDefaultBorderIcons, kwsNormal),
                                          QString());
    theme->PaintWindow(kwkSizeable, canvas, info, "default");
    for (int index : {0, 2, 3, 5, 6}) {
      const TRect r = form->GetButtonRect(index);
      if (r.IsEmpty()) continue;
      const uint8_t kinds[] = {kbiClose, kbiSysMenu, kbiMinimize, kbiMaximize, kbiHelp, kbiRollUp, kbiTray};
      theme->PaintWindowButton(kwkSizeable, canvas, TteWindowButtonInfo{r, kinds[index], kwbsInactive, nullptr},
                               "default");
    }
    canvas.SetClipRect(client);
    theme->PaintWindowClient(kwkSizeable, canvas, client, "default");
    // The system icon (the application's, none here) is left out.
    const TRect icon = form->GetButtonRect(1).Offset(5, 5);
    for (int y = 0; y < h + 10; ++y)
      for (int x = 0; x < w + 10; ++x) {
        if (icon.Contains(x, y)) continue;
        ASSERT_EQ(surface.GetPixel(x, y) & 0xFFFFFF, ref.GetPixel(x, y) & 0xFFFFFF)
            << kind.Name << " at " << x << "," << y;
      }
  }
}

}  // namespace

// Where the screen cannot be read (offscreen here, Wayland) the show transition is
// quietly off: the window shows at once, where it was put, and no effect runs.
TEST_F(FormTest, ShowTransitionIsOffWhereTheScreenCannotBeRead) {
  ASSERT_FALSE(ScreenCaptureAvailable());
  TteBitmap nothing;
  GrabScreen({0, 0, 50, 50}, nothing);
  EXPECT_TRUE(nothing.Empty());
  form->Animation().SetEffectKind(QStringLiteral("[ FADE ] - FadeIn"));
  form->Animation().SetEnabled(true);
  EXPECT_FALSE(form->ShowAnimation());
  window->show();
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(form->Animating());
  EXPECT_FALSE(EffectEngine().TimerActive());
  EXPECT_EQ(window->geometry(), QRect(100, 100, 400, 300));
}

namespace {
// A made-up screen: each pixel's colour follows from its global position.
TteColor ScreenPixel(int x, int y) { return MakeTeColor((x * 7) & 255, (y * 5) & 255, (x + y) & 255); }
void ReadMadeUpScreen(const TRect& r, TteBitmap& out) {
  out.SetSize(r.Width(), r.Height());
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) out.SetPixel(x - r.Left, y - r.Top, ScreenPixel(x, y));
}
QRgb AsRgb(TteColor c) { return qRgb((c >> 16) & 255, (c >> 8) & 255, c & 255); }
}  // namespace

// With a screen to read, a shadow grows the window by its size around the same
// frame and client, and its band is the shadow composed over the screen under
// it; translucency shows the screen through the frame and the client background.
TEST_F(FormTest, ShadowAndTranslucencyComposeOverTheCapturedScreen) {
  SetScreenReader(ReadMadeUpScreen);
  struct PlatformReaderBack {
    ~PlatformReaderBack() { SetScreenReader({}); }
  } back;
  MakeCurrent(nullptr);
  form->ApplyFrame();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QSize frameSize = window->size();
  const TRect client = form->GetFrameClientRect();

  form->Shadow().SetSize(4);
  form->Shadow().SetEnabled(true);
  ASSERT_EQ(window->size(), frameSize + QSize(4, 4));
  EXPECT_EQ(form->FrameSize(), frameSize);
  EXPECT_EQ(form->GetFrameClientRect(), client);
  EXPECT_EQ(form->HitTest(frameSize.width() + 1, 10), 0) << "the band is not frame";

  const int w = window->width(), h = window->height();
  const QImage shaded = Grab(*window);
  TteBitmap screen;
  ReadMadeUpScreen(TRect::FromQRect(window->geometry()), screen);
  TteBitmap reference;
  reference.SetSize(w, h);
  reference.Fill(0xFF000000u);
  PaintShadow(reference, {w, h, frameSize.width(), client, 4}, screen);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x < frameSize.width() && y < frameSize.height()) continue;
      ASSERT_EQ(shaded.pixel(x, y), AsRgb(reference.GetPixel(x, y))) << "band pixel " << x << "," << y;
    }
  // The outermost column is nearly the screen, four pixels in the shadow is half dark.
  const int y = h / 2;
  EXPECT_NE(shaded.pixel(w - 4, y), shaded.pixel(w - 1, y));

  form->Blending().SetValue(150);
  form->Blending().SetEnabled(true);
  const QImage blended = Grab(*window);
  ASSERT_EQ(blended.size(), shaded.size());
  const QPoint inFrame(client.Left / 2, client.Top / 2);
  const QPoint inClient((client.Left + client.Right) / 2, (client.Top + client.Bottom) / 2);
  for (const QPoint p : {inFrame, inClient}) {
    const QRgb solid = shaded.pixel(p);
    TteBitmap one, under;
    one.SetSize(1, 1);
    one.SetPixel(0, 0, MakeTeColor(qRed(solid), qGreen(solid), qBlue(solid), 150));
    under.SetSize(1, 1);
    under.SetPixel(0, 0, screen.GetPixel(p.x(), p.y()));
    one.DrawUnder(under, 0, 0, {0, 0, 1, 1});
    EXPECT_EQ(blended.pixel(p), AsRgb(one.GetPixel(0, 0))) << "at " << p.x() << "," << p.y();
  }

  form->Shadow().SetEnabled(false);
  EXPECT_EQ(window->size(), frameSize);
}

// With a screen to read, showing plays the transition before the window shows:
// twenty frames of a 400 ms transition on a surface over the window's place, the
// first drawn over the screen under it, the last the window as it then paints.
TEST_F(FormTest, ShowingPlaysTheTransitionOverTheScreenFirst) {
  SetScreenReader(ReadMadeUpScreen);
  struct PlatformReaderBack {
    ~PlatformReaderBack() { SetScreenReader({}); }
  } back;
  MakeCurrent(nullptr);
  form->Animation().SetEffectKind(QStringLiteral("[ FADE ] - Fade"));
  form->Animation().SetTime(400);
  form->Animation().SetEnabled(true);
  std::vector<QImage> frames;
  QObject watch;
  QObject::connect(&EffectEngine(), &TteEffectEngine::FrameDrawn, &watch, [&](TCanvas* canvas) {
    frames.push_back(canvas->Image()->copy());
  });
  bool visibleDuring = false;
  QObject::connect(&EffectEngine(), &TteEffectEngine::FrameDrawn, &watch,
                   [&] { visibleDuring = visibleDuring || (window->windowHandle() && window->windowHandle()->isExposed()); });
  window->show();
  ASSERT_EQ(frames.size(), 20u);
  EXPECT_FALSE(visibleDuring) << "the window itself shows only after the transition";
  EXPECT_FALSE(form->Animating());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QImage shown = Grab(*window);
  ASSERT_EQ(frames.back().size(), shown.size());
  EXPECT_EQ(frames.back().convertToFormat(QImage::Format_RGB32), shown) << "the last frame is the window";
  // The first frame (5 %) is mostly the screen under the window.
  TteBitmap screen;
  ReadMadeUpScreen(TRect::FromQRect(window->geometry()), screen);
  const QImage under = screen.AssignTo().convertToFormat(QImage::Format_RGB32);
  const QImage first = frames.front().convertToFormat(QImage::Format_RGB32);
  const QPoint p(window->width() / 2, window->height() / 2);
  EXPECT_LE(std::abs(qRed(first.pixel(p)) - qRed(under.pixel(p))), 255 * 6 / 100);
  EXPECT_NE(first.pixel(p), shown.pixel(p));
}

namespace {

// A form on a desktop with a tray.
class TrayForm : public TTeForm {
 public:
  using TTeForm::TTeForm;

 protected:
  bool TrayAvailable() const override { return true; }
};

class FormStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeCurrent(nullptr);
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QWidget(window.get()));
    form = new TrayForm(window.get());
    window->setMinimumSize(300, 200);
    window->setGeometry(100, 100, 400, 300);
    window->show();
    normal = window->geometry();
    work = window->screen()->availableGeometry();
    const TRect c = form->GetFrameClientRect();
    frameHeight = c.Top + (window->height() - c.Bottom);
  }
  void TearDown() override { ThemeManager().ClearCurrentTheme(); }

  enum Step { kMax, kMin, kRoll, kTray, kRestore, kDeskMin, kDeskRestore };
  // The desktop minimises or restores the window (a taskbar, a pager).
  void Desktop(Qt::WindowStates states) {
    window->windowHandle()->setWindowStates(states);
    QCoreApplication::processEvents();
  }
  void Run(Step step) {
    switch (step) {
      case kMax: form->Maximize(); break;
      case kMin: form->Minimize(); break;
      case kRoll: form->Rollup(); break;
      case kTray: form->MinimizeToTray(); break;
      case kRestore: form->Restore(); break;
      case kDeskMin: Desktop(Qt::WindowMinimized); break;
      case kDeskRestore: Desktop(Qt::WindowNoState); break;
    }
  }

  std::unique_ptr<QWidget> window;
  TrayForm* form = nullptr;
  QRect normal, work;
  int frameHeight = 0;
};

const char* StepName(int step) {
  static const char* const names[] = {"Maximize", "Minimize", "Rollup", "MinimizeToTray", "Restore",
                                      "desktop minimise", "desktop restore"};
  return names[step];
}

}  // namespace

// Every order of the window states, through the commands and through the desktop:
// after each step the state, the bounds and whether the window shows. Minimised and
// tray states keep the bounds they came from ('='); 'n' the normal bounds, 'w' the
// work area, 'r' rolled up at the normal place and width, 'R' rolled up across the
// work area. At the end the window has its minimum size back.
TEST_F(FormStateTest, EverySequenceOfStatesEndsWithItsBounds) {
  struct Expect {
    Step Do;
    TTeWindowState State;
    char Bounds;
  };
  struct Case {
    const char* What;
    bool MinimizeApplication;
    std::vector<Expect> Steps;
  };
  const Case cases[] = {
      {"maximised, minimised, restored twice", true,
       {{kMax, kwsMaximized, 'w'}, {kMin, kwsMinimized, '='}, {kRestore, kwsMaximized, 'w'},
        {kRestore, kwsNormal, 'n'}}},
      {"rolled up, minimised, restored twice", true,
       {{kRoll, kwsRollup, 'r'}, {kMin, kwsMinimized, '='}, {kRestore, kwsRollup, 'r'}, {kRestore, kwsNormal, 'n'}}},
      {"minimised, maximised, restored", true,
       {{kMin, kwsMinimized, '='}, {kMax, kwsMaximized, 'w'}, {kRestore, kwsNormal, 'n'}}},
      {"minimised, rolled up, restored", true,
       {{kMin, kwsMinimized, '='}, {kRoll, kwsRollup, 'r'}, {kRestore, kwsNormal, 'n'}}},
      {"minimised, maximised, restored to minimised without the application", false,
       {{kMin, kwsMinimized, '='}, {kMax, kwsMaximized, 'w'}, {kRestore, kwsMinimized, '='},
        {kRestore, kwsNormal, 'n'}}},
      {"maximised, rolled up, minimised, restored three times", true,
       {{kMax, kwsMaximized, 'w'}, {kRoll, kwsRollup, 'R'}, {kMin, kwsMinimized, '='}, {kRestore, kwsRollup, 'R'},
        {kRestore, kwsMaximized, 'w'}, {kRestore, kwsNormal, 'n'}}},
      {"tray and back", true, {{kTray, kwsTray, '='}, {kRestore, kwsNormal, 'n'}}},
      {"maximised, tray, restored twice", true,
       {{kMax, kwsMaximized, 'w'}, {kTray, kwsTray, '='}, {kRestore, kwsMaximized, 'w'}, {kRestore, kwsNormal, 'n'}}},
      {"rolled up, tray, restored twice", true,
       {{kRoll, kwsRollup, 'r'}, {kTray, kwsTray, '='}, {kRestore, kwsRollup, 'r'}, {kRestore, kwsNormal, 'n'}}},
      {"tray, then maximised from there", true,
       {{kTray, kwsTray, '='}, {kMax, kwsMaximized, 'w'}, {kRestore, kwsNormal, 'n'}}},
      {"tray, then rolled up from there", true,
       {{kTray, kwsTray, '='}, {kRoll, kwsRollup, 'r'}, {kRestore, kwsNormal, 'n'}}},
      {"tray, then minimised from there", true,
       {{kTray, kwsTray, '='}, {kMin, kwsMinimized, '='}, {kRestore, kwsNormal, 'n'}}},
      {"minimised by the frame, restored by the desktop", true,
       {{kMin, kwsMinimized, '='}, {kDeskRestore, kwsNormal, 'n'}}},
      {"maximised, minimised by the frame, restored by the desktop", true,
       {{kMax, kwsMaximized, 'w'}, {kMin, kwsMinimized, '='}, {kDeskRestore, kwsMaximized, 'w'},
        {kRestore, kwsNormal, 'n'}}},
      {"maximised, minimised and restored by the desktop", true,
       {{kMax, kwsMaximized, 'w'}, {kDeskMin, kwsMinimized, '='}, {kDeskRestore, kwsMaximized, 'w'},
        {kRestore, kwsNormal, 'n'}}},
      {"rolled up, minimised and restored by the desktop", true,
       {{kRoll, kwsRollup, 'r'}, {kDeskMin, kwsMinimized, '='}, {kDeskRestore, kwsRollup, 'r'},
        {kRestore, kwsNormal, 'n'}}},
      {"minimised by the desktop, restored by the frame", true,
       {{kDeskMin, kwsMinimized, '='}, {kRestore, kwsNormal, 'n'}}},
  };
  for (const Case& c : cases) {
    SetUp();
    form->SetMinimizeApplication(c.MinimizeApplication);
    std::string trail = c.What;
    QRect before = window->geometry();
    for (const Expect& e : c.Steps) {
      Run(e.Do);
      trail += std::string(" | ") + StepName(e.Do);
      EXPECT_EQ(int(form->WindowState()), int(e.State)) << trail;
      QRect want = before;
      switch (e.Bounds) {
        case 'n': want = normal; break;
        case 'w': want = work; break;
        case 'r': want = QRect(normal.topLeft(), QSize(normal.width(), frameHeight)); break;
        case 'R': want = QRect(work.topLeft(), QSize(work.width(), frameHeight)); break;
        default: break;
      }
      EXPECT_EQ(window->geometry(), want) << trail;
      EXPECT_EQ(window->isVisible(), e.State != kwsTray) << trail;
      EXPECT_EQ(window->isMinimized(), e.State == kwsMinimized) << trail;
      EXPECT_EQ(form->TrayIcon() && form->TrayIcon()->isVisible(), e.State == kwsTray) << trail;
      before = window->geometry();
    }
    EXPECT_EQ(window->minimumSize(), QSize(300, 200)) << trail;
    EXPECT_EQ(window->layout()->sizeConstraint(), QLayout::SetDefaultConstraint) << trail;
    TearDown();
  }
}

// Commands and the frame's own messages reach a window in the tray: it comes back
// from there. Setting the normal state brings a maximised window back.
TEST_F(FormStateTest, TheTrayAndTheNormalStateAnswerEveryCommand) {
  form->MinimizeToTray();
  ASSERT_EQ(form->WindowState(), kwsTray);
  TTeFormStateEvent maximise(1);
  QCoreApplication::sendEvent(window.get(), &maximise);
  EXPECT_EQ(form->WindowState(), kwsMaximized);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(form->TrayIcon()->isVisible());

  form->SetWindowState(kwsNormal);
  EXPECT_EQ(form->WindowState(), kwsNormal);
  EXPECT_EQ(window->geometry(), normal);

  form->MinimizeToTray();
  QEvent maximiseMessage(kFormMaximizeEvent);
  QCoreApplication::sendEvent(window.get(), &maximiseMessage);
  EXPECT_EQ(form->WindowState(), kwsMaximized);
  EXPECT_TRUE(window->isVisible());

  form->Rollup();
  ASSERT_EQ(form->WindowState(), kwsRollup);
  form->SetWindowState(kwsNormal);
  EXPECT_EQ(form->WindowState(), kwsNormal);
  EXPECT_EQ(window->geometry(), normal);
  EXPECT_EQ(window->minimumSize(), QSize(300, 200));
}

// A window whose minimum is larger than the screen's work area (a small or heavily
// scaled screen): dragging an edge keeps the window at its minimum size, with the
// side dragged held where it was.
TEST_F(FormTest, AnEdgeDragOnAScreenSmallerThanTheWindowKeepsItsSize) {
  MakeCurrent(nullptr);
  const QRect area = window->screen()->availableGeometry();
  form->SetClientMinimumSize(area.size() + QSize(100, 100));
  window->move(area.topLeft());
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  // The largest size the frame sizes the window to is never below the smallest.
  EXPECT_GE(form->GetMaxTrackSize().width(), form->GetMinTrackSize().width());
  EXPECT_GE(form->GetMaxTrackSize().height(), form->GetMinTrackSize().height());
  QWindow* w = window->windowHandle();
  const QRect start = window->geometry();
  const struct {
    QPoint At, By;
  } drags[] = {
      {{0, start.height() / 2}, {40, 0}},    {{0, start.height() / 2}, {-40, 0}},
      {{start.width() - 1, start.height() / 2}, {40, 0}}, {{start.width() - 1, start.height() / 2}, {-40, 0}},
      {{start.width() / 2, start.height() - 1}, {0, -40}}, {{start.width() / 2, start.height() - 1}, {0, 40}},
      {{start.width() / 2, 0}, {0, 40}},
  };
  for (const auto& d : drags) {
    window->setGeometry(start);
    QTest::mousePress(w, Qt::LeftButton, {}, d.At);
    QTest::mouseMove(w, d.At + d.By);
    QTest::mouseRelease(w, Qt::LeftButton, {}, d.At + d.By);
    EXPECT_EQ(window->geometry(), start) << "edge at " << d.At.x() << "," << d.At.y() << " by " << d.By.x() << ","
                                         << d.By.y();
  }
}

// Turning the frame off gives the window back to the platform's frame; turning it on
// takes it again.
TEST_F(FormTest, AnInactiveFrameGivesTheWindowBackToThePlatform) {
  MakeCurrent(nullptr);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QMargins framed = window->contentsMargins();
  ASSERT_GT(framed.top(), 0);
  form->SetActive(false);
  EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window->contentsMargins(), QMargins());
  EXPECT_TRUE(window->mask().isEmpty());
  EXPECT_TRUE(window->isVisible());
  form->SetActive(true);
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(window->contentsMargins(), framed);
  EXPECT_TRUE(window->isVisible());
}

namespace {
// A made-up screen that can change: each pixel's colour follows from its place and
// the screen's epoch.
int screenEpoch = 0;
void ReadChangingScreen(const TRect& r, TteBitmap& out) {
  out.SetSize(r.Width(), r.Height());
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      out.SetPixel(x - r.Left, y - r.Top, MakeTeColor((x * 7 + screenEpoch * 50) & 255, (y * 5) & 255, (x + y) & 255));
}
struct ChangingScreen {
  ChangingScreen() {
    screenEpoch = 0;
    SetScreenReader(ReadChangingScreen);
  }
  ~ChangingScreen() { SetScreenReader({}); }
};
// The shadow band of the window as it shows now, against the shadow painted over the
// screen under the window; the first band pixel that differs, or nothing.
std::string BandDiffers(QWidget& window, TTeDefaultForm& form) {
  const QImage shown = Grab(window);
  const int w = window.width(), h = window.height();
  const QSize frame = form.FrameSize();
  TteBitmap screen;
  ReadChangingScreen(TRect::FromQRect(window.geometry()), screen);
  TteBitmap reference;
  reference.SetSize(w, h);
  reference.Fill(0xFF000000u);
  PaintShadow(reference, {w, h, frame.width(), form.GetFrameClientRect(), form.ShadowBand()}, screen);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (x < frame.width() && y < frame.height()) continue;
      if (shown.pixel(x, y) != AsRgb(reference.GetPixel(x, y)))
        return "band pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  return {};
}
}  // namespace

// The shadow band follows every change of the window's place and size, also those
// made by code and by a new frame, and a window shown again at the same place
// composes over what the screen shows now.
TEST_F(FormTest, TheShadowBandIsTheScreenUnderItAfterEverySizeChange) {
  ChangingScreen screen;
  MakeCurrent(nullptr);
  form->Shadow().SetSize(4);
  form->Shadow().SetEnabled(true);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_EQ(BandDiffers(*window, *form), "");
  window->resize(window->size() + QSize(30, 20));
  EXPECT_EQ(BandDiffers(*window, *form), "") << "after a resize by code";
  MakeCurrent(std::make_unique<TTeFlatTheme>());
  EXPECT_EQ(BandDiffers(*window, *form), "") << "after a new frame";
  window->hide();
  screenEpoch = 1;
  window->show();
  EXPECT_EQ(BandDiffers(*window, *form), "") << "shown again at the same place";
}

// The show transition of a window with a shadow under a theme that shapes the window:
// the band is part of the picture that comes in; the screen is read after what was
// waiting to be done.
TEST_F(FormTest, TheShowTransitionBringsInTheShadowBandOverAFreshScreen) {
  ChangingScreen screen;
  MakeCurrent(ThemeKinds()[0].Make());
  ASSERT_TRUE(form->CreateRegion().has_value());
  form->Shadow().SetSize(4);
  form->Shadow().SetEnabled(true);
  form->Animation().SetEffectKind(QStringLiteral("[ FADE ] - Fade"));
  form->Animation().SetEnabled(true);
  std::vector<QImage> frames;
  QObject watch;
  QObject::connect(&EffectEngine(), &TteEffectEngine::FrameDrawn, &watch,
                   [&](TCanvas* canvas) { frames.push_back(canvas->Image()->copy()); });
  // Something waiting to be done when the window is asked to show: it has been done
  // when the screen is read.
  struct Waiting : QObject {
    bool Done = false;
    bool event(QEvent* e) override {
      if (e->type() != QEvent::User) return QObject::event(e);
      Done = true;
      return true;
    }
  } waiting;
  bool doneAtRead = false;
  SetScreenReader([&](const TRect& r, TteBitmap& out) {
    doneAtRead = doneAtRead || waiting.Done;
    ReadChangingScreen(r, out);
  });
  QCoreApplication::postEvent(&waiting, new QEvent(QEvent::User));
  window->show();
  EXPECT_TRUE(doneAtRead);
  ASSERT_FALSE(frames.empty());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QImage shown = Grab(*window);
  const QImage last = frames.back().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(last.size(), shown.size());
  const QSize frame = form->FrameSize();
  for (const QPoint p : {QPoint(window->width() - 2, window->height() / 2),
                         QPoint(window->width() / 2, window->height() - 2)}) {
    ASSERT_GE(p.x() >= frame.width() ? p.x() : p.y(), p.x() >= frame.width() ? frame.width() : frame.height());
    EXPECT_EQ(last.pixel(p), shown.pixel(p)) << "band pixel " << p.x() << "," << p.y();
  }
}

// An inactive window keeps its title, greyed, under every theme kind.
TEST_F(FormTest, AnInactiveCaptionShowsItsTitle) {
  for (const ThemeKind& kind : ThemeKinds()) {
    MakeCurrent(kind.Make());
    form->ApplyFrame();
    const TRect caption = form->GetCaptionRect();
    ASSERT_FALSE(caption.IsEmpty()) << kind.Name;
    const auto paint = [&](const QString& title) {
      window->setWindowTitle(title);
      TteBitmap surface;
      surface.SetSize(window->width(), window->height());
      TTeFormRenderEvent render(&surface, QPoint());
      QCoreApplication::sendEvent(window.get(), &render);
      return surface.AssignTo().copy(caption.ToQRect());
    };
    ASSERT_FALSE(form->FormActive());
    EXPECT_NE(paint(QStringLiteral("Sonolift")), paint(QString())) << kind.Name << ": the title does not show";
  }
}

// With DisabledNCArea the whole window is client: no contents margins, the frame
// painted inside, and a press on the client where no control lies drags the window.
// OnPaintBackground then paints the client background.
TEST_F(FormTest, DisabledNCAreaMakesTheWholeWindowClient) {
  MakeCurrent(nullptr);
  form->SetDisabledNCArea(true);
  EXPECT_EQ(window->contentsMargins(), QMargins());
  int backgrounds = 0;
  form->OnPaintBackground = [&](TTeDefaultForm&, TCanvas& canvas, const TRect& rect) {
    ++backgrounds;
    FillRectColor(canvas, rect, 0x0000FF);
  };
  window->layout()->itemAt(0)->widget()->hide();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  const QImage shown = Grab(*window);
  EXPECT_GT(backgrounds, 0);
  const TRect c = form->GetFrameClientRect();
  EXPECT_EQ(shown.pixel(Center(c)), qRgb(255, 0, 0));
  QWindow* w = window->windowHandle();
  const QRect before = window->geometry();
  QTest::mousePress(w, Qt::LeftButton, {}, Center(c));
  QTest::mouseMove(w, Center(c) + QPoint(25, 15));
  QTest::mouseRelease(w, Qt::LeftButton, {}, Center(c));
  EXPECT_EQ(window->geometry(), before.translated(25, 15));
  form->SetDisabledNCArea(false);
  EXPECT_EQ(window->contentsMargins().top(), c.Top);
}

// OnCreate once when the form first shows, OnFormShown at every showing, OnPaint in
// place of the client background; a window without owner always offers its system menu.
TEST_F(FormTest, CallbacksRunAsTheFormShowsAndPaints) {
  MakeCurrent(nullptr);
  form->SetBorderIcons(BorderIcon(TTeBorderIcon::kbiClose));
  int created = 0, shown = 0, painted = 0;
  form->OnCreate = [&](TTeDefaultForm&) { ++created; };
  form->OnFormShown = [&](TTeDefaultForm&) { ++shown; };
  form->OnPaint = [&](TTeDefaultForm&, TCanvas& canvas, const TRect& rect) {
    ++painted;
    FillRectColor(canvas, rect, 0x00FF00);
  };
  window->show();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(form->HasIcon(TTeBorderIcon::kbiSystemMenu));
  window->hide();
  window->show();
  EXPECT_EQ(created, 1);
  EXPECT_EQ(shown, 2);
  const QImage image = Grab(*window);
  EXPECT_GT(painted, 0);
  EXPECT_EQ(image.pixel(Center(form->GetFrameClientRect())), qRgb(0, 255, 0));

  // An owned window keeps the icons it was given.
  QWidget owned(window.get(), Qt::Window);
  TTeForm ownedForm(&owned);
  ownedForm.SetBorderIcons(BorderIcon(TTeBorderIcon::kbiClose));
  owned.show();
  EXPECT_FALSE(ownedForm.HasIcon(TTeBorderIcon::kbiSystemMenu));
}

// The classic look: a window without border or with a plain border is all client;
// a tool window has only its close button; a minimised
// window offers no maximise, roll-up, tray or help and a rolled-up one no help.
// A theme that has a window answers for every style.
TEST_F(FormTest, ClassicGeometryFollowsTheBorderStyleAndState) {
  MakeCurrent(nullptr);
  form->SetBorderIcons(kDefaultBorderIcons | BorderIcon(TTeBorderIcon::kbiHelp));
  // The client keeps its size: the window shrinks to it.
  const QSize client = window->contentsRect().size();
  const TRect whole{0, 0, client.width(), client.height()};
  form->SetBorderStyle(TTeBorderStyle::kbsBorder);
  EXPECT_EQ(window->size(), client);
  EXPECT_EQ(form->GetFrameClientRect(), whole);
  EXPECT_TRUE(form->GetCaptionRect().IsEmpty());
  EXPECT_EQ(form->HitTest(0, 0), 0);
  form->SetBorderStyle(TTeBorderStyle::kbsNone);
  EXPECT_EQ(form->GetFrameClientRect(), whole);
  form->SetBorderStyle(TTeBorderStyle::kbsToolWindow);
  EXPECT_FALSE(form->GetButtonRect(0).IsEmpty());
  for (int index : {2, 3, 4, 5, 6}) EXPECT_TRUE(form->GetButtonRect(index).IsEmpty()) << "tool window, " << index;

  form->SetBorderStyle(TTeBorderStyle::kbsStandard);
  for (int index : {0, 2, 3, 4, 5, 6}) EXPECT_FALSE(form->GetButtonRect(index).IsEmpty()) << "normal, " << index;
  window->show();
  form->Rollup();
  EXPECT_TRUE(form->GetButtonRect(4).IsEmpty()) << "help while rolled up";
  EXPECT_FALSE(form->GetButtonRect(5).IsEmpty()) << "roll-down while rolled up";
  form->Restore();
  form->Minimize();
  for (int index : {3, 4, 5, 6}) EXPECT_TRUE(form->GetButtonRect(index).IsEmpty()) << "minimised, " << index;
  EXPECT_FALSE(form->GetButtonRect(2).IsEmpty()) << "restore while minimised";
  form->Restore();

  // The packed theme has a window for a plain border: its frame, not the classic one.
  TteTheme* theme = MakeCurrent(ThemeKinds()[0].Make());
  form->SetBorderStyle(TTeBorderStyle::kbsBorder);
  if (theme->HasWindow(kwkSingle, "default")) {
    EXPECT_TRUE(form->Themed());
    const TteWindowInfo info = WindowInfo({0, 0, window->width(), window->height()}, false, 0, window->windowTitle());
    EXPECT_EQ(form->GetFrameClientRect(), theme->WindowContentRect(kwkSingle, info, "default"));
  }
}

// Minimum and maximum constraints replace the frame's own limits (140 wide, the frame
// high; the maximised size) where they are set.
TEST_F(FormTest, ConstraintsReplaceTheTrackSizes) {
  MakeCurrent(nullptr);
  const TRect c = form->GetFrameClientRect();
  const int frameHeight = c.Top + window->height() - c.Bottom;
  window->setMinimumSize(0, 0);
  EXPECT_EQ(form->GetMinTrackSize(), QSize(140, frameHeight));
  EXPECT_EQ(form->GetMaxTrackSize(), form->GetMaximizedRect().size());
  window->setMinimumSize(60, 0);
  EXPECT_EQ(form->GetMinTrackSize(), QSize(60, frameHeight)) << "a smaller minimum than 140 counts";
  window->setMaximumSize(5000, 250);
  EXPECT_EQ(form->GetMaxTrackSize(), QSize(5000, 250)) << "a larger maximum than the screen counts";
}

// An owned window that does not minimise the application shrinks to its caption at
// the bottom-left of its owner's client area, and comes back from there.
TEST_F(FormTest, AnOwnedWindowMinimisesToTheBottomOfItsOwner) {
  MakeCurrent(nullptr);
  window->show();
  QWidget owned(window.get(), Qt::Window);
  auto* layout = new QVBoxLayout(&owned);
  layout->addWidget(new QWidget(&owned));
  TTeForm ownedForm(&owned);
  ownedForm.SetMinimizeApplication(false);
  owned.setGeometry(150, 150, 300, 200);
  owned.show();
  const QRect bounds = owned.geometry();
  ownedForm.Minimize();
  EXPECT_EQ(ownedForm.WindowState(), kwsMinimized);
  EXPECT_FALSE(owned.isMinimized());
  const QRect client = window->geometry().marginsRemoved(window->contentsMargins());
  const TRect c = ownedForm.GetFrameClientRect();
  const int frameHeight = c.Top + owned.height() - c.Bottom;
  EXPECT_EQ(owned.geometry(), QRect(client.left(), client.bottom() + 1 - frameHeight, 160, frameHeight));
  EXPECT_EQ(ownedForm.GetMinimizedRect(), owned.geometry());
  ownedForm.Restore();
  EXPECT_EQ(ownedForm.WindowState(), kwsNormal);
  EXPECT_EQ(owned.geometry(), bounds);
}

// With a shadow the window's shape is the frame and its copy one band down and to the
// right, so the two outer corners of the band are cut out, also under a theme without
// a region of its own.
TEST_F(FormTest, TheShadowShapesTheWindowWithItsOffsetCopy) {
  ChangingScreen screen;
  MakeCurrent(nullptr);
  form->Shadow().SetSize(4);
  form->Shadow().SetEnabled(true);
  const QSize frame = form->FrameSize();
  const QRegion expected = QRegion(QRect(QPoint(), frame)) + QRegion(QRect(QPoint(4, 4), frame));
  EXPECT_EQ(window->mask(), expected);
  form->Shadow().SetEnabled(false);
  EXPECT_TRUE(window->mask().isEmpty());
}

// The tray's menu is the linked one when there is one.
TEST_F(FormStateTest, TheTrayIconOpensTheLinkedMenu) {
  TTePopupMenu trayMenu;
  trayMenu.Items().Add(QStringLiteral("Show"));
  form->SetTrayMenuLink(&trayMenu);
  QWidget other;
  other.show();
  form->MinimizeToTray();
  ASSERT_EQ(form->WindowState(), kwsTray);
  EXPECT_FALSE(other.isVisible()) << "the application goes to the tray with the window";
  // Once the menu's level runs, the menu open is noted and closed.
  TTePopupMenu* opened = nullptr;
  auto tick = std::make_shared<std::function<void()>>();
  *tick = [weak = std::weak_ptr<std::function<void()>>(tick), &opened] {
    TTePopupMenu* menu = TTePopupMenu::Current();
    TTePopupWindow* level = menu ? menu->FirstLevel() : nullptr;
    if (!level || !level->Tracking()) {
      if (auto self = weak.lock()) QTimer::singleShot(0, [self] { (*self)(); });
      return;
    }
    opened = menu;
    menu->CloseMenu();
  };
  QTimer::singleShot(0, [tick] { (*tick)(); });
  emit form->TrayIcon()->activated(QSystemTrayIcon::Context);
  EXPECT_EQ(opened, &trayMenu);
  form->Restore();
  EXPECT_TRUE(other.isVisible());
}

namespace {
// A form with a size grip of its own in the bottom-right corner of its frame.
class GripForm : public TTeForm {
 public:
  using TTeForm::TTeForm;
  bool Grip = true;
  TRect GetSizeGripRect() const override {
    if (!Grip) return kNullRect;
    const TRect c = GetFrameClientRect();
    return {FrameSize().width() - 16, c.Bottom, FrameSize().width(), FrameSize().height()};
  }
};
}  // namespace

// A themed frame's size grip is the theme's gripper; the classic one the button face.
TEST_F(FormTest, TheSizeGripIsTheThemesGripper) {
  QWidget gripWindow;
  GripForm grip(&gripWindow);
  gripWindow.resize(300, 200);
  for (const ThemeKind& kind : ThemeKinds()) {
    TteTheme* theme = MakeCurrent(kind.Make());
    grip.ApplyFrame();
    const TRect r = grip.GetSizeGripRect();
    ASSERT_FALSE(r.IsEmpty()) << kind.Name;
    const auto render = [&](bool withGrip) {
      grip.Grip = withGrip;
      auto surface = std::make_unique<TteBitmap>();
      surface->SetSize(gripWindow.width(), gripWindow.height());
      surface->Fill(0xFF000000u);
      TTeFormRenderEvent event(surface.get(), QPoint());
      QCoreApplication::sendEvent(&gripWindow, &event);
      grip.Grip = true;
      return surface;
    };
    std::unique_ptr<TteBitmap> shown = render(true), reference = render(false);
    TCanvas& canvas = reference->Canvas();
    canvas.SetClipRect(r);
    if (grip.Themed())
      theme->PaintWindowGripper(WindowKindOf(TTeBorderStyle::kbsStandard), canvas, TteGripInfo{r, true}, "default");
    else
      FillRectColor(canvas, r, GetSysColor(COLOR_BTNFACE));
    canvas.ResetClip();
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        ASSERT_EQ(shown->GetPixel(x, y) & 0xFFFFFF, reference->GetPixel(x, y) & 0xFFFFFF)
            << kind.Name << " at " << x << "," << y;
  }
}
