// Skinned hints: measuring, placing on the monitor, the closing events, the
// handler's installation and the painted pixels.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "te_effect_engine.h"
#include "te_hint.h"
#include "te_theme.h"
#include "theme_kinds.h"
#include "theme_manager.h"

namespace {

// A theme that paints hints: the base's placeholder, content inset 4 by 3.
class HintTheme : public TteTheme {
 public:
  bool HasHint(uint8_t, const QString& name) override { return name == u"default"; }
  TRect HintContentRect(uint8_t, const TRect& r, const QString&) override { return Inset(r, 4, 3); }
};

TRect TextExtent(const QString& text) {
  QImage scratch(1, 1, QImage::Format_ARGB32);
  TCanvas canvas(&scratch);
  canvas.Font = HintFont();
  TRect r{0, 0, 1000, 1000};
  canvas.DrawText(text, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  TRect line{0, 0, 1000, 1000};
  canvas.DrawText(text, line, DT_CALCRECT | DT_NOPREFIX);
  r.Right = std::min(r.Right, line.Right);
  return r;
}

// Asks for the tool tip of w at its point p, as Qt does when the pointer rests.
void RestPointer(QWidget& w, QPoint p) {
  QHelpEvent help(QEvent::ToolTip, p, w.mapToGlobal(p));
  QCoreApplication::sendEvent(&w, &help);
}

// Shows a button with a tool tip; whether it came to the screen.
bool ShowWithTip(QPushButton& button, const QString& tip) {
  button.setToolTip(tip);
  button.resize(100, 30);
  button.show();
  return QTest::qWaitForWindowExposed(&button);
}

bool HintShown() { return TTeHint::Window() && TTeHint::Window()->isVisible(); }

class HintTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeCurrent(nullptr); }
  void TearDown() override { MakeCurrent(nullptr); }
};

}  // namespace

TEST_F(HintTest, MeasuresTextPlusThemeMarginsAndShadow) {
  const QString text = QStringLiteral("Start batch conversion");
  const TRect t = TextExtent(text);
  ASSERT_GT(t.Width(), 0);
  // As wide as the text, not as the 1000 pixels it is laid out in.
  EXPECT_EQ(t.Width(), QFontMetrics(HintFont()).horizontalAdvance(text));
  struct Case {
    const char* name;
    bool themed;
    bool shadow;
    int dw, dh;
  } cases[] = {
      {"plain", false, false, 6, 6},
      {"plain with shadow", false, true, 10, 10},
      {"theme", true, false, 8, 6},
      {"theme with shadow", true, true, 12, 10},
  };
  for (const Case& c : cases) {
    MakeCurrent(c.themed ? std::make_unique<HintTheme>() : nullptr);
    TTeHint hint;
    hint.Shadow().SetSize(4);
    hint.Shadow().SetEnabled(c.shadow);
    const TRect r = hint.CalcHintRect(text);
    EXPECT_EQ(r, (TRect{0, 0, t.Width() + c.dw, t.Height() + c.dh})) << c.name;
  }
  // A theme object the theme does not know falls back to "default".
  MakeCurrent(std::make_unique<HintTheme>());
  TTeHint hint;
  hint.SetThemeObject(QStringLiteral("unknown"));
  EXPECT_TRUE(hint.ThemeHasHintNow());
}

TEST(HintPlacement, HeldOnTheMonitorThatHoldsIt) {
  const QList<QRect> single{QRect(0, 0, 1024, 768)};
  const QList<QRect> sideBySide{QRect(0, 0, 800, 600), QRect(800, 0, 1280, 800)};
  // A monitor left of and one above the primary one: the desktop starts below 0.
  const QList<QRect> leftOfPrimary{QRect(-1280, 0, 1280, 1024), QRect(0, 0, 1920, 1080)};
  const QList<QRect> abovePrimary{QRect(0, -900, 1600, 900), QRect(0, 0, 1920, 1080)};
  struct Case {
    const char* name;
    QList<QRect> monitors;
    QRect asked, shown;
  } cases[] = {
      {"inside stays", single, QRect(100, 100, 120, 20), QRect(100, 100, 120, 20)},
      {"beyond the bottom-right", single, QRect(1000, 760, 120, 20), QRect(904, 748, 120, 20)},
      {"left monitor's bottom, not the desktop's", sideBySide, QRect(300, 590, 120, 20),
       QRect(300, 580, 120, 20)},
      {"left monitor's right edge", sideBySide, QRect(750, 100, 120, 20), QRect(680, 100, 120, 20)},
      {"right monitor's bottom-right", sideBySide, QRect(2000, 790, 120, 20), QRect(1960, 780, 120, 20)},
      {"monitor left of the primary stays", leftOfPrimary, QRect(-500, 100, 120, 20),
       QRect(-500, 100, 120, 20)},
      {"monitor left of the primary, its right edge", leftOfPrimary, QRect(-60, 100, 120, 20),
       QRect(-120, 100, 120, 20)},
      {"monitor left of the primary, its bottom", leftOfPrimary, QRect(-500, 1020, 120, 20),
       QRect(-500, 1004, 120, 20)},
      {"monitor above the primary stays", abovePrimary, QRect(100, -400, 120, 20), QRect(100, -400, 120, 20)},
      {"monitor above the primary, its bottom", abovePrimary, QRect(100, -10, 120, 20),
       QRect(100, -20, 120, 20)},
      {"larger than the monitor starts at its top-left", single, QRect(10, 10, 2000, 900),
       QRect(0, 0, 2000, 900)},
      {"off every monitor goes onto the first", sideBySide, QRect(-300, -300, 120, 20), QRect(0, 0, 120, 20)},
      // The pointer in the bottom 16 pixels of the right monitor: the hint's top-left
      // lies below it, on no monitor, and the nearest monitor holds the hint.
      {"below the right monitor's bottom stays on it", sideBySide, QRect(1502, 811, 120, 20),
       QRect(1502, 780, 120, 20)},
      {"below the left monitor's bottom stays on it", sideBySide, QRect(700, 611, 120, 20), QRect(680, 580, 120, 20)},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampHintRect(c.asked, c.monitors), c.shown) << c.name;
}

// Run on two screens side by side (the left one smaller): a hint at the bottom of
// the left screen stays on it, though the desktop reaches further down.
TEST_F(HintTest, ShownOnTheMonitorUnderThePointer) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.size() < 2) GTEST_SKIP() << "one screen only";
  TTeHint hint;
  TTeHintWindow window;
  const QRect left = screens[0]->geometry();
  window.ActivateHint(QRect(left.right() - 50, left.bottom() - 5, 120, 20), QStringLiteral("x"), &hint);
  EXPECT_TRUE(left.contains(window.geometry())) << "at " << window.geometry().x() << "," << window.geometry().y();
  EXPECT_EQ(window.geometry().size(), QSize(120, 20));
}

TEST_F(HintTest, ItemAndButtonTipsShowAsHintsAndCloseOnTheClosingEvents) {
  TTeHint hint;
  QWidget top;
  top.resize(400, 300);
  auto* button = new QPushButton(QStringLiteral("Extract"), &top);
  button->setGeometry(10, 10, 100, 30);
  button->setToolTip(QStringLiteral("Start batch conversion"));
  auto* list = new QTreeWidget(&top);
  list->setGeometry(10, 60, 380, 200);
  auto* item = new QTreeWidgetItem(QStringList{QStringLiteral("clip.mp4")});
  item->setToolTip(0, QStringLiteral("/home/user/videos/clip.mp4"));
  list->addTopLevelItem(item);
  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));

  RestPointer(*button, QPoint(50, 15));
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(TTeHint::Window()->Text(), QStringLiteral("Start batch conversion"));
  EXPECT_EQ(TTeHint::Window()->HintInCharge(), &hint);
  // Below the pointer.
  EXPECT_GT(TTeHint::Window()->geometry().top(), button->mapToGlobal(QPoint(50, 15)).y());

  QWidget* viewport = list->viewport();
  const QPoint onRow = list->visualItemRect(item).center();
  RestPointer(*viewport, onRow);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(TTeHint::Window()->Text(), QStringLiteral("/home/user/videos/clip.mp4"));

  // Below the last row there is no item and the list itself has no tip.
  RestPointer(*viewport, QPoint(10, viewport->height() - 3));
  EXPECT_FALSE(HintShown());

  struct Case {
    const char* name;
    std::function<void()> send;
    bool closes;
  } cases[] = {
      {"a move within the row", [&] { QTest::mouseMove(viewport, onRow + QPoint(3, 0)); }, false},
      {"a move off the row", [&] { QTest::mouseMove(viewport, QPoint(10, viewport->height() - 3)); }, true},
      {"a left-button press", [&] { QTest::mousePress(viewport, Qt::LeftButton, {}, onRow); }, true},
      {"a right-button release", [&] { QTest::mouseRelease(viewport, Qt::RightButton, {}, onRow); }, true},
      {"a key press", [&] { QTest::keyPress(list, Qt::Key_Down); }, true},
      {"a wheel turn",
       [&] {
         QWheelEvent wheel(onRow, viewport->mapToGlobal(onRow), {}, QPoint(0, 120), Qt::NoButton, {},
                           Qt::NoScrollPhase, false);
         QCoreApplication::sendEvent(viewport, &wheel);
       },
       true},
      {"the application going inactive",
       [&] {
         QEvent e(QEvent::ApplicationDeactivate);
         QCoreApplication::sendEvent(qApp, &e);
       },
       true},
  };
  for (const Case& c : cases) {
    RestPointer(*viewport, onRow);
    ASSERT_TRUE(HintShown()) << c.name;
    c.send();
    EXPECT_EQ(!HintShown(), c.closes) << c.name;
  }
  QTest::mouseRelease(viewport, Qt::LeftButton, {}, onRow);
}

TEST_F(HintTest, ShowHintHandlerMayChangeOrRefuseTheHint) {
  TTeHint hint;
  QPushButton button(QStringLiteral("Load"));
  ASSERT_TRUE(ShowWithTip(button, QStringLiteral("Load file list")));
  QWidget* seen = nullptr;
  hint.OnShowHint = [&](QString& text, bool& canShow, TTeHintInfo& info) {
    seen = info.HintControl;
    EXPECT_EQ(info.HintData, &hint);
    if (text == u"Load file list") text = QStringLiteral("Changed");
    else canShow = false;
  };
  RestPointer(button, QPoint(5, 5));
  EXPECT_EQ(seen, &button);
  ASSERT_TRUE(HintShown());
  EXPECT_EQ(TTeHint::Window()->Text(), QStringLiteral("Changed"));
  button.setToolTip(QStringLiteral("other"));
  RestPointer(button, QPoint(5, 5));
  EXPECT_FALSE(HintShown());
  // A handler that frees the control: no hint, and nothing touches the control.
  auto* doomed = new QPushButton(QStringLiteral("Clear"));
  doomed->setToolTip(QStringLiteral("Clear file list"));
  doomed->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(doomed));
  hint.OnShowHint = [&](QString&, bool&, TTeHintInfo& info) { delete info.HintControl; };
  RestPointer(*doomed, QPoint(5, 5));
  EXPECT_FALSE(HintShown());
}

TEST_F(HintTest, OneActiveHintPerMainWindowAndTheHandlerComesBack) {
  QWidget mainForm;
  EXPECT_EQ(TTeHint::Installed(), nullptr);
  auto* first = new TTeHint(&mainForm);
  EXPECT_TRUE(first->Active());
  EXPECT_EQ(TTeHint::Installed(), first);
  EXPECT_EQ(TTeHint::LastCreated(), first);
  auto* second = new TTeHint(&mainForm);
  EXPECT_TRUE(second->Active());
  EXPECT_FALSE(first->Active()) << "activating a second hint of the window switches the first off";
  EXPECT_EQ(TTeHint::Installed(), second);
  EXPECT_EQ(TTeHint::LastCreated(), second);
  // A hint of another window stays as it is.
  QWidget otherForm;
  auto* other = new TTeHint(&otherForm);
  EXPECT_TRUE(second->Active());
  delete other;
  EXPECT_EQ(TTeHint::Installed(), second);
  // Switching off only stores the flag.
  second->SetActive(false);
  EXPECT_EQ(TTeHint::Installed(), second);
  delete second;
  EXPECT_EQ(TTeHint::Installed(), first);
  delete first;
  EXPECT_EQ(TTeHint::Installed(), nullptr);
  EXPECT_EQ(TTeHint::Window(), nullptr);
}

// Where there is no text the hint's pixels are the theme's PaintHint (or the plain
// look's fill and raised edge) over the body; a shadow band stays outside the body.
TEST_F(HintTest, PaintsTheThemesHintOrThePlainLook) {
  const QString text = QStringLiteral("Set program options");
  for (bool themed : {true, false}) {
    for (bool shadow : {false, true}) {
      SCOPED_TRACE(std::string(themed ? "theme" : "plain") + (shadow ? " with shadow" : ""));
      TteTheme* theme = MakeCurrent(themed ? std::make_unique<HintTheme>() : nullptr);
      TTeHint hint;
      hint.Shadow().SetSize(4);
      hint.Shadow().SetEnabled(shadow);
      TTeHintWindow window;
      const TRect r = hint.CalcHintRect(text);
      window.ActivateHint(r.ToQRect().translated(50, 50), text, &hint);
      ASSERT_EQ(window.size(), r.ToQRect().size());
      const TRect body = window.Form().BodyRect();
      EXPECT_EQ(body, (TRect{0, 0, r.Width() - (shadow ? 4 : 0), r.Height() - (shadow ? 4 : 0)}));
      const QImage shown = Grab(window);

      TteBitmap reference;
      reference.SetSize(body.Width(), body.Height());
      reference.Fill(0xFF000000u);
      TRect content = body;
      if (theme) {
        theme->PaintHint(0, reference.Canvas(), body, QStringLiteral("default"));
        content = theme->HintContentRect(0, body, QStringLiteral("default"));
      } else {
        reference.FillRect(body, ColorToTeColor(GetSysColor(COLOR_INFOBK)));
        for (int x = 0; x < body.Right - 1; ++x) reference.SetPixel(x, 0, ColorToTeColor(GetSysColor(COLOR_3DLIGHT)));
        for (int y = 0; y < body.Bottom - 1; ++y) reference.SetPixel(0, y, ColorToTeColor(GetSysColor(COLOR_3DLIGHT)));
        for (int y = 0; y < body.Bottom; ++y)
          reference.SetPixel(body.Right - 1, y, ColorToTeColor(GetSysColor(COLOR_3DDKSHADOW)));
        for (int x = 0; x < body.Right; ++x)
          reference.SetPixel(x, body.Bottom - 1, ColorToTeColor(GetSysColor(COLOR_3DDKSHADOW)));
        content = Inset(body, 3, 3);
      }
      const QImage expected = reference.AssignTo().convertToFormat(QImage::Format_RGB32);
      int compared = 0;
      for (int y = 0; y < body.Bottom; ++y)
        for (int x = 0; x < body.Right; ++x) {
          if (content.Contains(x, y)) continue;
          ++compared;
          ASSERT_EQ(shown.pixel(x, y), expected.pixel(x, y)) << "at " << x << "," << y;
        }
      EXPECT_GT(compared, 0);
      // A text set outside activation sizes the window to it, plus 30 by 20.
      if (!themed && !shadow) {
        TTeHintWindow bare;
        bare.SetText(text);
        const QFontMetrics metrics(HintFont());
        EXPECT_EQ(bare.size(), QSize(metrics.horizontalAdvance(text) + 30, metrics.height() + 20));
      }
      // Offscreen nothing can be read under the window: the band is left out of it.
      if (shadow) EXPECT_EQ(window.mask(), QRegion(body.ToQRect()));
      else EXPECT_TRUE(window.mask().isEmpty());
    }
  }
}

// A click or a key while the hint's show transition plays closes the hint once it
// has shown.
TEST_F(HintTest, AClickDuringTheShowTransitionClosesTheHint) {
  SetScreenReader([](const TRect& r, TteBitmap& out) {
    out.SetSize(r.Width(), r.Height());
    out.Fill(0xFF336699u);
  });
  struct PlatformReaderBack {
    ~PlatformReaderBack() { SetScreenReader({}); }
  } back;
  TTeHint hint;
  hint.Animation().SetEffectKind(QStringLiteral("[ FADE ] - Fade"));
  hint.Animation().SetEnabled(true);
  QPushButton button(QStringLiteral("Extract"));
  ASSERT_TRUE(ShowWithTip(button, QStringLiteral("Start batch conversion")));
  for (const bool key : {false, true}) {
    int frames = 0;
    QObject watch;
    QObject::connect(&EffectEngine(), &TteEffectEngine::FrameDrawn, &watch, [&] {
      if (++frames != 3) return;
      if (key)
        QCoreApplication::postEvent(&button, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
      else
        QCoreApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5),
                                                             button.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                                                             Qt::LeftButton, Qt::NoModifier));
    });
    RestPointer(button, QPoint(5, 5));
    ASSERT_GT(frames, 3) << (key ? "key" : "click");
    QCoreApplication::processEvents();
    EXPECT_FALSE(HintShown()) << (key ? "key" : "click");
  }
}

// A show-hint handler that hands the hint to something other than a TTeHint: the
// toolkit's own tip shows the text, and no skinned window (nothing painted) shows.
TEST_F(HintTest, HintDataThatIsNoHintLeavesTheTipToTheToolkit) {
  TTeHint hint;
  QPushButton button(QStringLiteral("Load"));
  ASSERT_TRUE(ShowWithTip(button, QStringLiteral("Load file list")));
  hint.OnShowHint = [](QString&, bool&, TTeHintInfo& info) { info.HintData = nullptr; };
  RestPointer(button, QPoint(5, 5));
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Load file list"));
  QToolTip::hideText();
}
