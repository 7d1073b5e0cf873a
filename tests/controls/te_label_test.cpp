// Labels: auto-size, the accelerator, and the fonts the advanced label keeps.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "recording_theme.h"
#include "te_label.h"
#include "menu_steps.h"
#include "te_popup_menu.h"
#include "theme_kinds.h"

namespace {

// Each test starts from whatever theme the manager holds; TearDown clears the current theme
// afterwards, so a theme set by one test is not left current for the next.
class LabelTest : public ::testing::Test {
 protected:
  void TearDown() override { ThemeManager().ClearCurrentTheme(); }
};

// Measures one space in the given font through the label's own text routine: with DT_CALCRECT the
// text is not drawn, but the zero rectangle is grown to the text's extent, and its height is the
// answer. The 1x1 image only gives the canvas something to measure on.
int SpaceHeight(const QFont& font) {
  QImage scratch(1, 1, QImage::Format_ARGB32);
  TCanvas canvas(&scratch);
  canvas.Font = TFont{font};
  TRect r{0, 0, 0, 0};
  canvas.DrawText(" ", r, DT_CALCRECT | DT_EXPANDTABS);
  return r.Height();
}

// An auto-sized label is never zero high: with no caption it takes the height of one space, and
// its width follows the caption, so a one-letter caption is narrower than a long one.
TEST_F(LabelTest, AutoSizeFitsTheCaptionAndAnEmptyCaptionIsOneSpaceHigh) {
  TTeLabel label;
  EXPECT_EQ(label.height(), SpaceHeight(label.font()));
  EXPECT_GT(label.height(), 0);
  label.SetCaption("A longer caption");
  const int wide = label.width();
  label.SetCaption("A");
  EXPECT_LT(label.width(), wide);
}

// Right alignment makes auto-size grow or shrink the label to the left: the right edge set by
// setGeometry, 100 + 80 = 180, stays put for a short and a long caption alike.
TEST_F(LabelTest, RightAlignedAutoSizeKeepsTheRightEdge) {
  QWidget parent;
  auto* label = new TTeLabel(&parent);
  label->SetAlignment(taRightJustify);
  label->setGeometry(100, 10, 80, 17);
  label->SetCaption("Right");
  EXPECT_EQ(label->x() + label->width(), 180);
  label->SetCaption("Much further right");
  EXPECT_EQ(label->x() + label->width(), 180);
}

// The ampersand marks O as the accelerator; Alt+O pressed in a different edit must move focus to
// the control given by SetFocusControl.
TEST_F(LabelTest, TheAcceleratorFocusesTheFocusControl) {
  QWidget window;
  auto* label = new TTeLabel(&window);
  auto* edit = new QLineEdit(&window);
  auto* other = new QLineEdit(&window);
  edit->move(0, 30);
  other->move(0, 60);
  label->SetCaption("&Output folder");
  label->SetFocusControl(edit);
  // The window has to be shown and active before focus can move between its children, hence the
  // wait that fails the test if activation never comes.
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();
  QTest::keyClick(other, Qt::Key_O, Qt::AltModifier);
  // Focus may change only after pending events are handled, so the result is polled rather than
  // read at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }));
}

TEST_F(LabelTest, AdvancedLabelKeepsItsDefaultFontWhateverTheTheme) {
  // RecordingTheme records the font the label passes to it when painting (LabelFont) and the
  // states it paints in (LabelStates); the static_cast is valid because that is the theme just
  // made current.
  ThemeManager().SetCurrentTheme(std::make_unique<RecordingTheme>());
  auto* theme = static_cast<RecordingTheme*>(ThemeManager().CurrentTheme());
  // The theme's static-text font becomes Courier in RGB(0, 0, 200); the expectations below tell
  // this family and colour apart from the label's own default font.
  theme->Fonts().GetFont(kfStaticTextNormal).setFamily("Courier");
  theme->Fonts().GetFont(kfStaticTextNormal).Color = RGB(0, 0, 200);
  TTeAdvancedLabel label;
  label.SetCaption("Title");
  // grab() renders the label, which is what makes the theme record the font it was given.
  label.grab();
  EXPECT_EQ(theme->LabelFont.family(), "Courier") << "without the default font the theme's is used";

  TFont georgia;
  georgia.setFamily("Georgia");
  georgia.setPixelSize(20);
  georgia.Color = RGB(200, 0, 0);
  // A default font in Georgia, 20 pixels, RGB(200, 0, 0); with AlwaysUseDefaultFont all three of
  // these reach the theme in place of Courier.
  label.SetDefaultFont(georgia);
  label.SetAlwaysUseDefaultFont(true);
  label.grab();
  EXPECT_EQ(theme->LabelFont.family(), "Georgia");
  EXPECT_EQ(theme->LabelFont.pixelSize(), 20);
  EXPECT_EQ(theme->LabelFont.Color, RGB(200, 0, 0));
  // With AlwaysGetFontColorFromTheme the family stays the default font's Georgia, but the colour
  // comes from the theme's font: RGB(0, 0, 200).
  label.SetAlwaysGetFontColorFromTheme(true);
  label.grab();
  EXPECT_EQ(theme->LabelFont.family(), "Georgia");
  EXPECT_EQ(theme->LabelFont.Color, RGB(0, 0, 200));
  label.setEnabled(false);
  // The recorded states are cleared, so that only this disabled paint is left: exactly one entry,
  // klsDisabled.
  theme->LabelStates.clear();
  label.grab();
  EXPECT_EQ(theme->LabelStates, std::vector<int>{klsDisabled});
}

// Sends a mouse event straight to the widget, so the label has handled it when this returns. The
// event's button is always the left one; buttons gives what is held.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), QPointF(at), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

TEST_F(LabelTest, TheGlyphIsAThemeButtonThatFollowsTheMouse) {
  ThemeManager().SetCurrentTheme(std::make_unique<RecordingTheme>());
  auto* theme = static_cast<RecordingTheme*>(ThemeManager().CurrentTheme());
  TTeLabel label;
  label.SetCaption("More");
  label.SetGlyphThemeObject("arrow");
  label.SetShowGlyph(true);
  const int h = label.height();
  // The glyph is a square one pixel inside the label's height: for h = 17 that is {1, 1, 16, 16}.
  EXPECT_EQ(label.GlyphRect(), (TRect{1, 1, h - 1, h - 1}));
  EXPECT_GT(label.width(), h + 5) << "the text starts after the glyph and its space";
  // Runs an action, clears what the theme has recorded, repaints, and returns the button states
  // painted in that repaint, so each check sees only the state that follows the action.
  const auto stateAfter = [&](auto&& act) {
    act();
    theme->Clear();
    label.grab();
    return theme->ButtonStates;
  };
  const QPoint onGlyph(h / 2, h / 2), onText(label.width() - 2, h / 2);
  label.SetActiveGlyph(true);
  // With an active glyph the button follows the mouse: hovering over the glyph paints state 1 and
  // pressing it paints 2. Dragging off and releasing over the text paints 0, and a press on the
  // text leaves it at 0.
  EXPECT_EQ(stateAfter([&] { Mouse(&label, QEvent::MouseMove, onGlyph, Qt::NoButton); }), std::vector<int>{1});
  EXPECT_EQ(stateAfter([&] { Mouse(&label, QEvent::MouseButtonPress, onGlyph, Qt::LeftButton); }),
            std::vector<int>{2});
  EXPECT_EQ(stateAfter([&] {
              Mouse(&label, QEvent::MouseMove, onText, Qt::LeftButton);
              Mouse(&label, QEvent::MouseButtonRelease, onText, Qt::NoButton);
            }),
            std::vector<int>{0});
  EXPECT_EQ(stateAfter([&] { Mouse(&label, QEvent::MouseButtonPress, onText, Qt::LeftButton); }),
            std::vector<int>{0});
  Mouse(&label, QEvent::MouseButtonRelease, onText, Qt::NoButton);
  // The last repaint drew the glyph's theme object, "arrow", and no other object.
  EXPECT_EQ(theme->PaintedObjects, QStringList{"arrow"});

  // With the glyph inactive but hot tracking on, entering anywhere over the label, even over the
  // text, paints the glyph hot (1), and a press there paints it pressed (2).
  label.SetActiveGlyph(false);
  label.SetHotTrack(true);
  EXPECT_EQ(stateAfter([&] {
              const QPointF at(onText);
              QEnterEvent e(at, at, at);
              QApplication::sendEvent(&label, &e);
            }),
            std::vector<int>{1});
  EXPECT_EQ(stateAfter([&] { Mouse(&label, QEvent::MouseButtonPress, onText, Qt::LeftButton); }),
            std::vector<int>{2});
}

// A label places its text by its Layout under every theme kind, whether the theme
// draws labels (Flat, OfficeXP) or not (our packed theme, classic): centred and
// bottom text is the top-placed text moved down by the room left over (or half of it).
TEST_F(LabelTest, TheLayoutPlacesTheTextVerticallyUnderEveryThemeKind) {
  struct Case {
    const char* Caption;
    bool WordWrap;
  };
  // One caption that fits on a line and one that wraps at the 97-pixel width, so that both the
  // single-line and the multi-line placement are checked.
  const Case cases[] = {{"Maker", false}, {"A caption that wraps onto more lines", true}};
  const int W = 97, H = 105;
  for (const ThemeKind& kind : ThemeKinds()) {
    MakeCurrent(kind.Make());
    // Lets pending events from the theme change be handled before anything is measured under the
    // new theme.
    QApplication::processEvents();
    for (const Case& c : cases) {
      // The text's own height, as the label measures it for its auto-size.
      TTeLabel probe;
      probe.SetWordWrap(c.WordWrap);
      // The probe gets width W so that the wrapping caption breaks at the same places as in the 97
      // x 105 shots below.
      probe.resize(W, 17);
      probe.SetCaption(c.Caption);
      const int h = probe.height();
      ASSERT_GT(h, 0);
      // The text must be less than half the label high, so that centring and bottom placement
      // really move it.
      ASSERT_LT(h, H / 2);
      // Builds a fresh label of fixed size for each layout (auto-size off, so the layout alone
      // places the text) and grabs it.
      const auto shot = [&](TTextLayout layout) {
        QWidget parent;
        parent.resize(W + 20, H + 20);
        auto* label = new TTeLabel(&parent);
        label->SetAutoSize(false);
        label->SetWordWrap(c.WordWrap);
        label->SetAlignment(taCenter);
        label->SetLayout(layout);
        label->setGeometry(10, 10, W, H);
        label->SetCaption(c.Caption);
        return Grab(*label);
      };
      const QImage top = shot(tlTop);
      // The text band is not empty.
      QSet<QRgb> colours;
      // Rows 0 to h-1 of the top-placed shot hold the text band; more than one colour there proves
      // that text was drawn and the comparison below is not of blank areas.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < W; ++x) colours.insert(top.pixel(x, y));
      ASSERT_GT(colours.size(), 1) << kind.Name;
      for (const TTextLayout layout : {tlCenter, tlBottom}) {
        SCOPED_TRACE(std::string(kind.Name) + " " + c.Caption + (layout == tlCenter ? " centre" : " bottom"));
        // For example h = 13 gives dy = (105 - 13) / 2 = 46 for centred text and 105 - 13 = 92 for
        // bottom text.
        const int dy = layout == tlCenter ? (H - h) / 2 : H - h;
        const QImage moved = shot(layout);
        std::string difference;
        // Compares the top band with the same band moved down by dy, and stops at the first pixel
        // that differs, keeping its coordinates for the failure message.
        for (int y = 0; y < h && difference.empty(); ++y)
          for (int x = 0; x < W && difference.empty(); ++x)
            if (moved.pixel(x, y + dy) != top.pixel(x, y))
              difference = "(" + std::to_string(x) + "," + std::to_string(y) + ")";
        EXPECT_EQ(difference, "");
      }
    }
  }
}

// A control's PopupMenu opens on its context-menu request (here a label's).
TEST_F(LabelTest, APopupMenuOpensOnTheContextMenuRequest) {
  TTeLabel label;
  label.SetCaption("Menu");
  TTePopupMenu menu;
  menu.Items().Add("Item");
  label.SetPopupMenu(&menu);
  bool opened = false;
  // Runs while the menu is open: it records whether the running menu is the label's own, then
  // sends Escape to the open level so that the menu's run can end and sendEvent below returns.
  WhenAMenuRuns([&](TTePopupMenu& current, TTePopupWindow& level) {
    opened = &current == &menu;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&level, &escape);
  });
  // A mouse-reason context-menu event at (2, 2) in label coordinates, with the matching global
  // position.
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), label.mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(&label, &event);
  EXPECT_TRUE(opened);
}

// Right to left (Qt's layout direction, from the parent), a left-aligned auto-sized
// label keeps its right edge and reads right to left; a right-aligned one keeps its
// left edge.
TEST_F(LabelTest, RightToLeftKeepsTheRightEdgeOfLeftAlignedText) {
  QWidget parent;
  // The label takes its direction from the parent, so RightToLeft() is true without anything being
  // set on the label itself.
  parent.setLayoutDirection(Qt::RightToLeft);
  auto* label = new TTeLabel(&parent);
  EXPECT_TRUE(label->RightToLeft());
  label->setGeometry(100, 10, 80, 17);
  label->SetCaption("Left");
  EXPECT_EQ(label->x() + label->width(), 180);
  label->SetCaption("Much further left");
  EXPECT_EQ(label->x() + label->width(), 180);
  TTeLabelTextOptions o;
  o.RightToLeft = true;
  // The text options turn RightToLeft into DT_RTLREADING, the flag that makes the text read right
  // to left.
  EXPECT_TRUE(LabelTextFlags(o) & DT_RTLREADING);
  label->SetAlignment(taRightJustify);
  const int left = label->x();
  label->SetCaption("Right");
  EXPECT_EQ(label->x(), left);
  // Turning the parent back to left-to-right reaches the label too.
  parent.setLayoutDirection(Qt::LeftToRight);
  EXPECT_FALSE(label->RightToLeft());
}

// Makes the protected LabelFont, ObjectPresent and TextTheme public, so the test can query the
// font choice without painting.
class ProbedAdvancedLabel : public TTeAdvancedLabel {
 public:
  using TTeAdvancedLabel::LabelFont;
  using TTeAdvancedLabel::ObjectPresent;
  using TTeAdvancedLabel::TextTheme;
};

// Under a skin file without the label's object the advanced label takes its default
// fonts; with "default" or under another theme kind the object counts as present.
TEST_F(LabelTest, AdvancedLabelUsesItsDefaultFontWhereTheSkinLacksItsObject) {
  // An empty skin file (its class found by name: its headers do not mix with the labels').
  std::unique_ptr<TteTheme> skin;
  // Walks the registered theme classes and creates the one named TTeSkinFile; the loop stops as
  // soon as an instance exists.
  for (int i = 0; i < ThemeManager().ThemeClassCount() && !skin; ++i)
    if (QLatin1String(ThemeManager().ThemeClassAt(i)->ClassName) == QLatin1String("TTeSkinFile"))
      skin = ThemeManager().ThemeClassAt(i)->Create();
  ASSERT_NE(skin, nullptr);
  ThemeManager().SetCurrentTheme(std::move(skin));
  ProbedAdvancedLabel label;
  TFont georgia;
  georgia.setFamily("Georgia");
  label.SetDefaultFont(georgia);
  label.SetThemeObject("title");
  // The empty skin has no "title" object, so the label falls back to its default font, Georgia.
  EXPECT_FALSE(label.ObjectPresent());
  EXPECT_EQ(label.LabelFont(label.TextTheme()).family(), "Georgia");
  label.SetThemeObject("default");
  EXPECT_TRUE(label.ObjectPresent());
  EXPECT_NE(label.LabelFont(label.TextTheme()).family(), "Georgia");
  // Under a theme that is not a skin file the object counts as present whatever its name.
  ThemeManager().SetCurrentTheme(std::make_unique<RecordingTheme>());
  label.SetThemeObject("title");
  EXPECT_TRUE(label.ObjectPresent());
}

// The advanced label draws its text with the current theme, but its background is
// its own: with a link, the link's theme decides whether it is see-through.
TEST_F(LabelTest, AdvancedLabelTakesItsBackgroundFromItsLink) {
  // A theme whose labels are always opaque; the current theme's labels stay see-through, so an
  // opaque result can come only from the link.
  struct OpaqueLabels : RecordingTheme {
    bool IsLabelTransparent(uint8_t, const QString&) override { return false; }
  };
  ThemeManager().SetCurrentTheme(std::make_unique<RecordingTheme>());  // see-through labels
  OpaqueLabels linked;
  struct Link : TteCustomThemeLink {
    TteTheme* Theme = nullptr;
    TteTheme* GetTheme() const override { return Theme; }
  } link;
  link.Theme = &linked;
  QWidget parent;
  // The parent fills with green; a see-through label would show green at its corner, an opaque one
  // its own red.
  parent.setAutoFillBackground(true);
  QPalette p = parent.palette();
  p.setColor(QPalette::Window, QColor(0, 200, 0));
  parent.setPalette(p);
  parent.resize(100, 40);
  auto* label = new TTeAdvancedLabel(&parent);
  label->SetAutoSize(false);
  label->setGeometry(0, 0, 60, 20);
  label->SetColor(RGB(200, 0, 0));
  label->SetThemeLink(&link);
  const QImage shot = Grab(*label);
  // The alpha byte is masked off; 0xC80000 is RGB(200, 0, 0), the label's colour.
  EXPECT_EQ(shot.pixel(59, 19) & 0xFFFFFF, 0xC80000u) << "the link's theme makes it opaque";
}

}  // namespace
