// The push button: state numbers reaching the theme, layout, glyphs, keyboard and
// dialog roles, and exact pixels against the theme's own painting.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "recording_theme.h"
#include "te_button.h"
#include "te_kind_glyphs.h"
#include "te_control.h"
#include "theme_kinds.h"

namespace {

// Fixture for tests that install a theme; TearDown clears the current theme so one test's theme
// never paints the next test's controls.
class ButtonTest : public ::testing::Test {
 protected:
  void TearDown() override { ThemeManager().ClearCurrentTheme(); }
};

// Sends an enter event whose local, window and screen points are all (2, 2), a point inside any
// button, which is how MakeState gets the hot look.
void Enter(QWidget* w) {
  QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(w, &e);
}
void FocusIn(QWidget* w) {
  QFocusEvent e(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(w, &e);
}
// The button that changes is always the left one, while `buttons` is the set still held; a release
// therefore passes Qt::NoButton.
void Mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Puts a button into the look of a face state number.
void MakeState(TTeButton& b, int state) {
  // A state with no case here, such as 0, leaves the button as constructed.
  switch (state) {
    case kbsHot: Enter(&b); break;
    case kbsPressed: b.setDown(true); break;
    case kbsDisabled: b.setEnabled(false); break;
    case kbsFocused: FocusIn(&b); break;
    case kbsDefault: b.SetDefault(true); break;
    default: break;
  }
}

// Read with the test's name, each row sets one more flag than the row before it, and the new flag
// outranks all earlier ones: default alone gives face 6, focus then wins with 4, hot 1, pressed 2,
// and disabled 3. A default-only button keeps text state 0.
TEST(ButtonState, PrecedenceIsDisabledPressedHotFocusedDefault) {
  struct Case {
    TTeButtonStateInput In;
    int Face, Text;
  };
  const Case cases[] = {
      {{true, false, false, false, false}, 0, 0}, {{true, false, false, false, true}, 6, 0},
      {{true, false, false, true, true}, 4, 4},   {{true, false, true, true, true}, 1, 1},
      {{true, true, true, true, true}, 2, 2},     {{false, true, true, true, true}, 3, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ButtonFaceState(c.In), c.Face);
    EXPECT_EQ(ButtonTextState(c.In), c.Text);
  }
}

TEST_F(ButtonTest, EveryStateReachesTheThemeThroughTheDefaultObject) {
  // The theme defines only "default": a button of another object still paints through it.
  ThemeManager().SetCurrentTheme(std::make_unique<RecordingTheme>());
  auto* theme = static_cast<RecordingTheme*>(ThemeManager().CurrentTheme());
  // These are the states MakeState can produce, 0 through its default branch.
  for (int state : {0, 1, 2, 3, 4, 6}) {
    TTeButton b;
    b.SetThemeObject("okButton");
    b.SetCaption("Go");
    MakeState(b, state);
    // Emptying the record here means only the calls made by this Grab are checked.
    theme->Clear();
    Grab(b);
    EXPECT_EQ(theme->ButtonStates, std::vector<int>{state}) << "state " << state;
    // The text state for a default button is 0, as in the precedence table above.
    EXPECT_EQ(theme->ButtonTextStates, std::vector<int>{state == kbsDefault ? 0 : state}) << "state " << state;
    // The recorded name is the one the button asked for, even though the theme answered it through
    // its "default" object.
    EXPECT_EQ(theme->PaintedObjects, QStringList{"okButton"});
  }
}

TEST_F(ButtonTest, WithoutTheObjectOrAnyThemeTheButtonPaintsClassic) {
  RecordingTheme linked(QStringList{"other"});
  struct Link : TteCustomThemeLink {
    TteTheme* T;
    TteTheme* GetTheme() const override { return T; }
  } link;
  link.T = &linked;
  TTeButton b;
  b.SetThemeLink(&link);  // a linked theme is asked for the object only, not "default"
  Grab(b);
  // No state reached the linked theme, so the button fell back to classic painting.
  EXPECT_TRUE(linked.ButtonStates.empty());
}

// Worked row one: the block is glyph 16 + spacing 4 + text 30 = 50 wide. It starts at (75 - 50) /
// 2 = 12 (rounded down) and at top (25 - 16) / 2 = 4. The glyph sits at 12 + 4/2 = 14 to 30, and
// the text starts at 12 + 16 + 4 = 32. Row two's true last flag shifts every rectangle one pixel
// right and down.
TEST(ButtonLayout, GlyphAndCaptionShareTheBlock) {
  struct Case {
    TTeButtonLayoutInput In;
    TRect Content, Text, Glyph;
  };
  const Case cases[] = {
      {{75, 25, {30, 13}, {16, 16}, 4, blGlyphLeft, taCenter, false},
       {12, 4, 62, 20}, {32, 4, 62, 20}, {14, 4, 30, 20}},
      {{75, 25, {30, 13}, {16, 16}, 4, blGlyphRight, taCenter, true},
       {13, 5, 63, 21}, {13, 5, 43, 21}, {45, 5, 61, 21}},
      {{75, 40, {30, 13}, {16, 16}, 2, blGlyphTop, taLeftJustify, false},
       {4, 4, 34, 35}, {4, 22, 34, 35}, {11, 5, 27, 21}},
      {{75, 25, {30, 13}, {0, 0}, 4, blGlyphLeft, taRightJustify, false},
       {41, 6, 71, 19}, {41, 6, 71, 19}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const TTeButtonLayout l = ButtonContentLayout(c.In);
    EXPECT_EQ(l.Content, c.Content) << "layout " << int(c.In.Layout);
    EXPECT_EQ(l.Text, c.Text) << "layout " << int(c.In.Layout);
    EXPECT_EQ(l.Glyph, c.Glyph) << "layout " << int(c.In.Layout);
  }
}

TEST(ButtonGlyph, NumGlyphsFollowsTheGlyphAndAnEmptyGlyphIsNone) {
  struct Case {
    QSize Size;
    int Expected;
  };
  // The same button takes the rows in order, so each expectation follows the rows before it: from
  // 20x16 on, the expected count stays the 3 the 48x16 strip gave.
  const Case cases[] = {{{64, 16}, 4}, {{96, 16}, 1}, {{48, 16}, 3}, {{20, 16}, 3}, {{0, 0}, 3}, {{16, 0}, 3}};
  TTeButton b;
  for (const Case& c : cases) {
    QImage img(c.Size, QImage::Format_RGB32);
    if (!img.isNull()) img.fill(Qt::red);
    b.SetGlyph(img);
    EXPECT_EQ(b.NumGlyphs(), c.Expected) << c.Size.width() << "x" << c.Size.height();
    Grab(b);  // an empty glyph paints as no glyph
  }
}

TEST(ButtonGlyph, CellsAndGreyLevels) {
  // Three cells of 4 x 4, cell n filled with a colour of its own; bottom-left pixel of
  // each cell the transparent magenta.
  QImage strip(12, 4, QImage::Format_RGB32);
  const QRgb cellColor[] = {qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200)};
  for (int x = 0; x < 12; ++x)
    for (int y = 0; y < 4; ++y) strip.setPixel(x, y, cellColor[x / 4]);
  for (int c = 0; c < 3; ++c) strip.setPixel(c * 4, 3, qRgb(255, 0, 255));
  TteBitmap out;
  // Masking off the top byte compares colours whatever alpha the bitmap stores.
  const auto rgb = [&](int x, int y) { return out.GetPixel(x, y) & 0xFFFFFF; };

  // Each call reads pixel (1, 1) of the output, so which cell was chosen shows as that cell's own
  // colour.
  PrepareButtonGlyph(strip, qRgb(255, 0, 255), {3, true, false, false, false}, out);
  EXPECT_EQ(rgb(1, 1), cellColor[0] & 0xFFFFFF);
  // (0, 3) is cell 0's magenta pixel, which must come out as the key colour.
  EXPECT_EQ(rgb(0, 3), kTeColorKey & 0xFFFFFF) << "transparent pixel not keyed";
  PrepareButtonGlyph(strip, qRgb(255, 0, 255), {3, false, false, false, false}, out);
  EXPECT_EQ(rgb(1, 1), cellColor[1] & 0xFFFFFF);
  PrepareButtonGlyph(strip, qRgb(255, 0, 255), {3, true, true, false, false}, out);
  EXPECT_EQ(rgb(1, 1), cellColor[2] & 0xFFFFFF);
  PrepareButtonGlyph(strip, qRgb(255, 0, 255), {3, true, false, true, false}, out);
  // The lightness of cell 0's colour (200, 30, 30) is (200 + 30) / 2 = 115, and 115 is 0x73 in
  // each channel.
  EXPECT_EQ(rgb(1, 1), 0x737373u) << "black-and-white: lightness 115/255";

  // One cell, disabled: every pixel becomes a light grey between 160 and 210.
  QImage glyph(16, 16, QImage::Format_RGB32);
  // Every pixel gets a different colour, with x = i % 16 and y = i / 16, so the grey range is
  // checked over a wide spread of inputs.
  for (int i = 0; i < 256; ++i) glyph.setPixel(i % 16, i / 16, qRgb(i, (i * 7) % 256, 255 - i));
  glyph.setPixel(0, 15, qRgb(255, 0, 255));
  PrepareButtonGlyph(glyph, qRgb(255, 0, 255), {1, false, false, false, false}, out);
  for (int i = 0; i < 256; ++i) {
    const QRgb p = rgb(i % 16, i / 16);
    // The keyed pixel is skipped; only real picture pixels must turn grey.
    if (p == (kTeColorKey & 0xFFFFFF)) continue;
    EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) >= 160 && qRed(p) <= 210)
        << "pixel " << i << " is " << std::hex << p;
  }
}

TEST_F(ButtonTest, ImageListImageIsTheGlyphAndAnIndexOutsideShowsNone) {
  QImage strip(32, 16, QImage::Format_RGB32);
  strip.fill(qRgb(0, 0, 250));
  // A 32-wide strip cut into 16-wide images holds indices 0 and 1 only, so index 2 lies outside
  // it.
  TteImageList list{&strip, 16, false};
  TTeButton b;
  b.resize(40, 30);
  b.SetImages(&list);
  b.SetImageIndex(1);
  // (20, 15) is the centre of the 40x30 button, inside a centred 16x16 glyph.
  EXPECT_EQ(Grab(b).pixel(20, 15), qRgb(0, 0, 250));
  b.SetImageIndex(2);
  EXPECT_NE(Grab(b).pixel(20, 15), qRgb(0, 0, 250));
}

// A word-wrapped caption takes the wrap box even when it is empty: a glyph-only
// word-wrap button keeps its glyph at the box's edge, not in the middle.
TEST_F(ButtonTest, AWordWrappedEmptyCaptionStillTakesTheWrapBox) {
  QImage strip(16, 16, QImage::Format_RGB32);
  strip.fill(qRgb(0, 0, 250));
  TteImageList list{&strip, 16, false};
  TTeButton b;
  b.resize(100, 40);
  b.SetImages(&list);
  b.SetImageIndex(0);
  b.SetWordWrap(true);
  const TRect content = b.GetContentRect();
  const TRect glyph = b.GetGlyphRect();
  ASSERT_FALSE(glyph.IsEmpty());
  // The wrap box fills the button less spacing, glyph and 10: the content is as wide as
  // the button less 10, and the glyph sits at its left, in its strip of glyph + spacing.
  EXPECT_EQ(content.Width(), 100 - 10);
  // A glyph centred in the 90-wide box would sit far from its left edge; here it starts half a
  // spacing in.
  EXPECT_EQ(glyph.Left, content.Left + b.Spacing() / 2);
}

// A linked action gives caption, state, hint and image, follows its changes, and runs on
// a click when the button has no OnClick of its own.
TEST_F(ButtonTest, ALinkedActionGivesCaptionStateImageAndRuns) {
  QPixmap blue(16, 16);
  blue.fill(QColor(0, 0, 250));
  QAction action(QIcon(blue), "&Extract");
  action.setToolTip("Extract the audio");
  int triggered = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
  TTeButton b;
  b.resize(80, 30);
  b.SetAction(&action);
  // The caption keeps the action's ampersand, the mnemonic marker.
  EXPECT_EQ(b.text(), "&Extract");
  EXPECT_EQ(b.toolTip(), "Extract the audio");
  EXPECT_FALSE(b.GetGlyphRect().IsEmpty()) << "the action's image is the glyph";
  action.setEnabled(false);
  EXPECT_FALSE(b.isEnabled());
  action.setEnabled(true);
  // The button has no OnClick yet, so the click triggers the action.
  QTest::mouseClick(&b, Qt::LeftButton);
  EXPECT_EQ(triggered, 1);
  int own = 0;
  b.OnClick = [&](TTeButton&) { ++own; };
  QTest::mouseClick(&b, Qt::LeftButton);
  EXPECT_EQ(own, 1);
  // With an OnClick set, the click runs only that handler and the action's count stays at 1.
  EXPECT_EQ(triggered, 1);
}

// A default-sized button here covers (0, 0) to (74, 24): 75 is the first pixel outside.
TEST_F(ButtonTest, DraggingOutReleasesThePressAndReleasingOutsideDoesNotClick) {
  TTeButton b;
  int clicks = 0;
  b.OnClick = [&](TTeButton&) { ++clicks; };
  Mouse(&b, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
  EXPECT_TRUE(b.isDown());
  Mouse(&b, QEvent::MouseMove, {100, 10}, Qt::LeftButton);
  EXPECT_FALSE(b.isDown());
  Mouse(&b, QEvent::MouseMove, {74, 24}, Qt::LeftButton);  // the last pixel is inside
  EXPECT_TRUE(b.isDown());
  Mouse(&b, QEvent::MouseMove, {75, 24}, Qt::LeftButton);
  // The press was released by moving out, so releasing outside produces no click.
  Mouse(&b, QEvent::MouseButtonRelease, {75, 24}, Qt::NoButton);
  EXPECT_EQ(clicks, 0);
  Mouse(&b, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
  Mouse(&b, QEvent::MouseButtonRelease, {10, 10}, Qt::NoButton);
  EXPECT_EQ(clicks, 1);
}

// The edit and buttons are children of the dialog and are deleted with it; every click appends the
// clicked button's caption, so the kinds' captions ("OK", "Cancel") show in `clicked`.
struct Dialog {
  QDialog dialog;
  QLineEdit* edit = new QLineEdit(&dialog);
  TTeButton* ok = new TTeButton(&dialog);
  TTeButton* cancel = new TTeButton(&dialog);
  TTeButton* other = new TTeButton(&dialog);
  QStringList clicked;
  Dialog() {
    ok->SetKind(bkOK);
    cancel->SetKind(bkCancel);
    cancel->SetCancel(true);
    other->SetCaption("&Later");
    // A modal result of 0 lets the "Later" button click without closing the dialog.
    other->SetModalResult(0);
    ok->move(0, 30);
    cancel->move(80, 30);
    other->move(160, 30);
    for (TTeButton* b : {ok, cancel, other})
      b->OnClick = [this](TTeButton& s) { clicked << s.Caption(); };
    dialog.resize(260, 60);
    dialog.show();
    // The dialog is shown and activated so that key clicks reach the focused widget.
    dialog.activateWindow();
  }
};

TEST_F(ButtonTest, EnterClicksTheDefaultUnlessAnotherButtonHasTheFocus) {
  Dialog d;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
  d.other->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return d.other->hasFocus(); }));
  // While another button holds the focus, OK is not the active default, so Return goes to the
  // focused button.
  EXPECT_FALSE(d.ok->ActiveDefault());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(d.clicked, QStringList{"&Later"});
  EXPECT_TRUE(d.dialog.isVisible()) << "modal result 0 must not end the dialog";

  d.edit->setFocus();
  EXPECT_TRUE(QTest::qWaitFor([&] { return d.edit->hasFocus(); }));
  EXPECT_TRUE(d.ok->ActiveDefault());
  QTest::keyClick(d.edit, Qt::Key_Return);
  EXPECT_EQ(d.clicked, QStringList({"&Later", "OK"}));
  // The dialog ends with OK's modal result, 1.
  EXPECT_EQ(d.dialog.result(), 1);
  EXPECT_FALSE(d.dialog.isVisible());
}

TEST_F(ButtonTest, EscapeClicksTheCancelButtonAndAMnemonicClicksItsButton) {
  {
    Dialog d;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
    d.edit->setFocus();
    QTest::keyClick(d.edit, Qt::Key_Escape);
    EXPECT_EQ(d.clicked, QStringList{"Cancel"});
    // Escape goes to the button marked as cancel, which ends the dialog with 2.
    EXPECT_EQ(d.dialog.result(), 2);
  }
  {
    Dialog d;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d.dialog));
    d.edit->setFocus();
    // Alt+L matches the letter after the ampersand in "&Later", even while the edit has the focus.
    QTest::keyClick(d.edit, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !d.clicked.isEmpty(); })) << "Alt+L clicked nothing";
    EXPECT_EQ(d.clicked, QStringList{"&Later"});
  }
}

TEST_F(ButtonTest, SpaceClicksAndKindsSetCaptionRoleAndResult) {
  TTeButton b;
  int clicks = 0;
  b.OnClick = [&](TTeButton&) { ++clicks; };
  QTest::keyClick(&b, Qt::Key_Space);
  EXPECT_EQ(clicks, 1);
  // Setting a kind sets the caption, the default flag, the modal result and a glyph of two cells
  // at once.
  b.SetKind(bkYes);
  EXPECT_EQ(b.Caption(), "&Yes");
  EXPECT_TRUE(b.Default());
  EXPECT_EQ(b.ModalResult(), 6);
  EXPECT_EQ(b.NumGlyphs(), 2);
  b.SetKind(bkAbort);
  // Setting another kind also resets the default flag that Yes had set.
  EXPECT_FALSE(b.Default());
  EXPECT_EQ(b.ModalResult(), 3);
}

// Each kind has a picture of its own beside its disabled form; the button shows
// the first cell while enabled and the second once disabled.
TEST_F(ButtonTest, KindsShowTheirOwnGlyph) {
  std::vector<QImage> seen;
  for (TBitBtnKind kind : {bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry, bkIgnore, bkAll}) {
    const QImage glyph = KindGlyph(kind);
    ASSERT_EQ(glyph.size(), QSize(32, 16)) << int(kind);
    EXPECT_EQ(glyph.pixel(0, 15), kKindGlyphTransparent) << int(kind);
    // The left 16x16 cell is the enabled picture and the right cell the disabled form.
    const QImage picture = glyph.copy(0, 0, 16, 16);
    EXPECT_NE(picture, glyph.copy(16, 0, 16, 16)) << int(kind);
    // OK and Yes share the check mark; every other pair differs.
    if (kind != bkYes) {
      for (const QImage& other : seen) {
        EXPECT_NE(picture, other) << int(kind);
      }
    }
    seen.push_back(picture);
  }
  // The custom kind has no glyph of its own.
  EXPECT_TRUE(KindGlyph(bkCustom).isNull());

  // With no theme the button paints classically, so the glyph's own pixels reach the grab.
  MakeCurrent(nullptr);
  TTeButton b;
  b.SetKind(bkOK);
  const auto count = [](const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
    return n;
  };
  const QRgb green = qRgb(0, 128, 0);
  EXPECT_GT(count(Grab(b), green), 10);
  // The transparent key colour is never painted, only the glyph's other pixels.
  EXPECT_EQ(count(Grab(b), kKindGlyphTransparent), 0);
  b.setEnabled(false);
  // Once disabled, the button shows the second cell, which has no green.
  EXPECT_EQ(count(Grab(b), green), 0);
}

// The control's pixels are exactly the theme's PaintButton over the parent's face,
// in every state and theme kind (no caption, so no text to leave out).
TEST_F(ButtonTest, PixelsEqualTheThemesOwnPainting) {
  for (const ThemeKind& kind : ThemeKinds()) {
    auto made = kind.Make();
    if (std::string(kind.Name) == "Sonolift") {
      // Only this kind must load; for the others a null result means classic painting.
      ASSERT_TRUE(made) << "our packed theme did not load";
    }
    TteTheme* theme = MakeCurrent(std::move(made));
    for (int state : {0, 1, 2, 3, 4, 6}) {
      // The parent supplies the face the button is painted over; the button's default size is
      // 75x25.
      TTeControl parent;
      parent.resize(120, 60);
      auto* b = new TTeButton(&parent);
      b->move(10, 10);
      MakeState(*b, state);
      const QImage shot = Grab(*b);
      if (!theme) {
        // Classic: the raised face, black outside and the shadow inside it.
        const TColor f = GetSysColor(COLOR_BTNFACE);
        const QRgb face = qRgb(GetRValue(f), GetGValue(f), GetBValue(f)) & 0xFFFFFF;
        const auto at = [&](int x, int y) { return shot.pixel(x, y) & 0xFFFFFF; };
        // Pressed: grey at both the outer corners.
        if (state == kbsPressed) {
          EXPECT_EQ(at(0, 0), 0x808080u);
          EXPECT_EQ(at(74, 24), 0x808080u);
        } else if (state == kbsFocused || state == kbsDefault) {
          EXPECT_EQ(at(0, 0), 0u) << "state " << state;
          EXPECT_EQ(at(1, 1), 0xFFFFFFu) << "state " << state;
          EXPECT_EQ(at(73, 23), 0u) << "state " << state;
        } else {
          EXPECT_EQ(at(0, 0), 0xFFFFFFu) << "state " << state;
          EXPECT_EQ(at(74, 24), 0u) << "state " << state;
          EXPECT_EQ(at(73, 23), 0x808080u) << "state " << state;
          EXPECT_EQ(at(1, 1), face) << "state " << state;
        }
        if (state == kbsFocused) {
          // The focus rectangle inverts the face at (4, 4) and leaves (5, 4) as face, so its line
          // is dotted.
          EXPECT_EQ(at(4, 4), ~face & 0xFFFFFF) << "focus rectangle";
          EXPECT_EQ(at(5, 4), face) << "focus rectangle";
        }
        EXPECT_EQ(at(37, 12), face);
        continue;
      }
      auto ref = FaceBitmap(75, 25);
      // The reference is the theme painting its "default" object over a 75x25 face, with the same
      // state number.
      theme->PaintButton(0, ref->Canvas(), ButtonInfo({0, 0, 75, 25}, uint8_t(state)), "default");
      // FirstDifference returns an empty string when every compared pixel matches.
      EXPECT_EQ(FirstDifference(shot, *ref), "") << kind.Name << " state " << state;
      // With a caption the face is the same everywhere but around the text.
      b->SetCaption("&Extract");
      // The text rectangle, grown by 2 pixels on each side, is the only area left out of the
      // comparison.
      const TRect text = Inset(b->GetTextRect(), -2);
      ASSERT_FALSE(text.IsEmpty());
      EXPECT_EQ(FirstDifference(Grab(*b), *ref, text), "") << kind.Name << " state " << state << " with caption";
    }
  }
}

}  // namespace
