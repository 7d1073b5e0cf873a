// The skinned combo boxes: index rules, rows and placement by table; opening and
// choosing by key and by click; typed letters in a drop-down list; auto-complete; the
// wheel; the platform combo box's skinned list; and button pixels against the theme.
#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>

#include "te_combo_box.h"
#include "te_scroll_bar.h"
#include "te_sedit.h"
#include "theme_kinds.h"

namespace {

TTeComboBox* MakeCombo(QWidget* parent, const QStringList& items, TTeComboStyle style) {
  auto* c = new TTeComboBox(parent);
  for (const QString& s : items) c->Items().Add(s);
  c->SetComboStyle(style);
  return c;
}

TEST(ComboRules, IndexRowsPlacementAndTypedLetters) {
  EXPECT_EQ(ClampComboIndex(10, 3), 2);
  EXPECT_EQ(ClampComboIndex(-5, 3), 0);
  EXPECT_EQ(ClampComboIndex(-1, 3), -1);
  EXPECT_EQ(ClampComboIndex(1, 0), -1);
  EXPECT_EQ(ComboDropDownRows(3, 8), 3);
  EXPECT_EQ(ComboDropDownRows(0, 8), 8);
  EXPECT_EQ(ComboDropDownRows(20, 8), 8);
  const QRect work(0, 0, 1024, 740);
  // Below the combo when there is room, above it near the bottom, moved left at the right.
  EXPECT_EQ(ComboDropDownPlace(QRect(100, 100, 145, 21), QSize(145, 100), work), QPoint(100, 121));
  EXPECT_EQ(ComboDropDownPlace(QRect(100, 700, 145, 21), QSize(145, 100), work), QPoint(100, 600));
  EXPECT_EQ(ComboDropDownPlace(QRect(950, 100, 145, 21), QSize(145, 100), work), QPoint(879, 121));
  const QStringList formats{"MP3", "WAV", "WMA"};
  EXPECT_EQ(ComboNextByChar(formats, 1, 'w'), 2);
  EXPECT_EQ(ComboNextByChar(formats, 2, 'w'), 1);
  EXPECT_EQ(ComboNextByChar(formats, 2, 'q'), -1);
}

TEST(Combo, SetItemIndexClampsAndAsksFirst) {
  QWidget form;
  TTeComboBox* c = MakeCombo(&form, {"a", "b", "c"}, kcsDropDown);
  c->SetItemIndex(10);
  EXPECT_EQ(c->ItemIndex(), 2);
  EXPECT_EQ(c->Text(), "c");
  c->SetItemIndex(-5);
  EXPECT_EQ(c->ItemIndex(), 0);
  c->OnAllowChange = [](TTeComboBox&, int index, bool& allow, const QString&) { allow = index != 1; };
  c->SetItemIndex(1);
  EXPECT_EQ(c->ItemIndex(), 0);
  c->OnAllowChange = nullptr;
  c->Clear();
  EXPECT_EQ(c->ItemIndex(), -1);
  c->SetItemIndex(3);
  EXPECT_EQ(c->ItemIndex(), -1);
  // Switching to a drop-down list makes it read-only and selects the first item.
  TTeComboBox* list = MakeCombo(&form, {"x", "y"}, kcsDropDownList);
  EXPECT_TRUE(list->ReadOnly());
  EXPECT_EQ(list->ItemIndex(), 0);
  EXPECT_EQ(list->Text(), "x");
  list->SetComboStyle(kcsDropDown);
  EXPECT_FALSE(list->ReadOnly());
}

struct KeyCase {
  const char* Name;
  int Start;
  std::vector<std::pair<int, QString>> Keys;  // key (0: typed text)
  int Expected;
};

TEST(Combo, KeysMoveTheIndexOfADropDownList) {
  const KeyCase cases[] = {
      {"Down", 0, {{Qt::Key_Down, {}}}, 1},
      {"Up at the top stays", 0, {{Qt::Key_Up, {}}}, 0},
      {"End", 0, {{Qt::Key_End, {}}}, 5},
      {"Home", 4, {{Qt::Key_Home, {}}}, 0},
      {"Page Down by three", 1, {{Qt::Key_PageDown, {}}}, 4},
      {"Page Down stops at the end", 4, {{Qt::Key_PageDown, {}}}, 5},
      {"Page Up never below 0", 1, {{Qt::Key_PageUp, {}}}, 0},
      {"w after WAV", 1, {{0, "w"}}, 2},
      {"w twice wraps", 1, {{0, "w"}, {0, "w"}}, 1},
      {"a letter no item starts with", 3, {{0, "z"}}, 3},
  };
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.Name);
    QWidget form;
    TTeComboBox* c = MakeCombo(&form, {"MP3", "WAV", "WMA", "OGG", "AAC", "FLAC"}, kcsDropDownList);
    c->SetItemIndex(k.Start);
    for (const auto& [key, text] : k.Keys) {
      if (key) QTest::keyClick(c, Qt::Key(key));
      else QTest::keyClicks(c, text);
    }
    EXPECT_EQ(c->ItemIndex(), k.Expected);
    EXPECT_EQ(c->Text(), c->Items().Get(k.Expected));
  }
}

class ComboOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeCurrent(nullptr);
    form.resize(300, 200);
    combo = MakeCombo(&form, {"MP3", "WAV", "WMA"}, kcsDropDownList);
    combo->setGeometry(10, 10, 150, 21);
    combo->OnCloseUp = [this](TTeComboBox&) { ++closeUps; };
    combo->OnDropDown = [this](TTeComboBox&) { ++dropDowns; };
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    combo->setFocus();
  }
  QWidget form;
  TTeComboBox* combo = nullptr;
  int closeUps = 0, dropDowns = 0;
};

TEST_F(ComboOpen, AltDownOpensEscapeClosesEnterChooses) {
  QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_EQ(dropDowns, 1);
  TTeListBox* list = combo->ListBox();
  // Three items and DropDownCount 8: three rows, below the combo, as wide as it.
  const QRect popup = combo->DropDownWindow()->geometry();
  EXPECT_EQ(popup.width(), combo->width());
  EXPECT_EQ(list->ContentRect().Height(), 3 * combo->ItemHeight());
  EXPECT_EQ(popup.top(), combo->mapToGlobal(QPoint(0, combo->height())).y());
  EXPECT_EQ(list->ItemIndex(), 0);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(closeUps, 1);
  EXPECT_EQ(combo->ItemIndex(), 0);

  QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(combo->DroppedDown());
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(combo->Text(), "WMA");
  EXPECT_TRUE(combo->hasFocus() || QApplication::focusWidget() == combo);
}

TEST_F(ComboOpen, AClickOnTheButtonOpensAndAClickOnAnItemChoosesIt) {
  int listClicks = 0;
  combo->OnListBoxClick = [&](TTeComboBox&) { ++listClicks; };
  const TRect b = combo->ButtonRect();
  QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
  ASSERT_TRUE(combo->DroppedDown());
  TTeListBox* list = combo->ListBox();
  const int y = list->ContentRect().Top + combo->ItemHeight() + combo->ItemHeight() / 2;  // the second row
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, y));
  EXPECT_FALSE(combo->DroppedDown());
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(listClicks, 1);
  EXPECT_FALSE(combo->ButtonPressed());

  // The choice is made before the list closes: click, allow, change, close-up.
  QStringList order;
  combo->OnListBoxClick = [&](TTeComboBox&) { order << "click"; };
  combo->OnAllowChange = [&](TTeComboBox&, int, bool&, const QString&) { order << "allow"; };
  combo->OnChange = [&](TTeEdit&) { order << "change"; };
  combo->OnCloseUp = [&](TTeComboBox&) { order << "closeup"; };
  QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);  // a click so soon after closing is the closing one's
  ASSERT_TRUE(combo->DroppedDown());
  const int third = list->ContentRect().Top + 2 * combo->ItemHeight() + combo->ItemHeight() / 2;
  QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, third));
  EXPECT_EQ(order, (QStringList{"click", "allow", "change", "closeup"}));
  EXPECT_EQ(combo->ItemIndex(), 2);
}

// The list's properties set on the combo reach the list box that keeps the items.
TEST(Combo, ListPropertiesAreTheListBoxs) {
  QWidget form;
  TTeComboBox* c = MakeCombo(&form, {"a", "b"}, kcsDropDownList);
  TTeListBox* list = c->ListBox();
  c->SetDefaultDrawing(false);
  c->SetShowCheckBoxes(true);
  c->SetWordWrap(true);
  c->SetFontType(ftTrueType);
  c->SetFontDevice(fdPrinter);
  QImage strip(32, 20, QImage::Format_RGB32);
  TteImageList images{&strip, 16, false};
  c->SetImages(&images);
  int measured = 0, drawn = 0;
  c->SetOnMeasureItem([&](TTeListBox&, int, int&) { ++measured; });
  c->SetOnDrawItem([&](TTeListBox&, TCanvas&, int, const TRect&, uint32_t) { ++drawn; });
  EXPECT_FALSE(list->DefaultDrawing());
  EXPECT_TRUE(list->ShowCheckBoxes());
  EXPECT_TRUE(list->WordWrap());
  EXPECT_EQ(list->FontType(), ftTrueType);
  EXPECT_EQ(list->FontDevice(), fdPrinter);
  EXPECT_EQ(list->Images(), &images);
  ASSERT_TRUE(list->OnMeasureItem && list->OnDrawItem);
  int h = 0;
  list->OnMeasureItem(*list, 0, h);
  EXPECT_EQ(measured, 1);
}

TEST(Combo, AutoCompleteSelectsTheRestAndBackspaceIsLeftAlone) {
  QWidget form;
  TTeComboBox* c = MakeCombo(&form, {"apple", "banana", "apricot"}, kcsDropDown);
  int matches = 0, misses = 0;
  c->OnMatch = [&](TTeComboBox&) { ++matches; };
  c->OnNotInList = [&](TTeComboBox&) { ++misses; };
  QTest::keyClicks(c, "ap");
  EXPECT_TRUE(c->AutoCompleteTimer().isActive());
  EXPECT_EQ(c->AutoCompleteTimer().interval(), 100);
  QTest::qWait(250);  // the timer's own step
  EXPECT_EQ(c->Text(), "apple");
  EXPECT_EQ(c->SelStart(), 2);
  EXPECT_EQ(c->SelLength(), 3);
  EXPECT_EQ(c->ItemIndex(), 0);
  EXPECT_EQ(matches, 1);
  // Backspace removes the completed rest; the step leaves "ap" as it is.
  QTest::keyClick(c, Qt::Key_Backspace);
  c->AutoCompleteStep();
  EXPECT_EQ(c->Text(), "ap");
  // Typing on completes again, to the item that now fits.
  QTest::keyClicks(c, "r");
  c->AutoCompleteStep();
  EXPECT_EQ(c->Text(), "apricot");
  EXPECT_EQ(c->SelText(), "icot");
  EXPECT_EQ(c->ItemIndex(), 2);
  // Nothing fits.
  QTest::keyClick(c, Qt::Key_End);
  QTest::keyClicks(c, "x");
  c->AutoCompleteStep();
  EXPECT_EQ(c->Text(), "apricotx");
  EXPECT_EQ(misses, 1);
  // Off: no timer.
  c->SetAutoComplete(false);
  QTest::keyClicks(c, "y");
  c->AutoCompleteStep();
  EXPECT_EQ(c->Text(), "apricotxy");
}

// Mended: the wheel step was delta / (120 / lines), which divides by zero with 0 lines
// or more than 120 and drops touchpad deltas below a notch. The accumulator keeps the
// rest and no setting is divided by.
TEST(Combo, TheWheelNeverDividesByTheLinesSettingAndAddsSmallDeltas) {
  QWidget form;
  QStringList items;
  for (int i = 0; i < 400; ++i) items << QString::number(i);
  TTeComboBox* c = MakeCombo(&form, items, kcsDropDownList);
  const auto wheel = [&](int delta) {
    QWheelEvent e(QPointF(5, 5), c->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(c, &e);
  };
  c->SetItemIndex(200);
  c->SetWheelScrollLines(0);  // counts as one line
  wheel(-120);
  EXPECT_EQ(c->ItemIndex(), 201);
  c->SetWheelScrollLines(150);  // above 120
  wheel(-120);
  EXPECT_EQ(c->ItemIndex(), 351);
  wheel(120);
  EXPECT_EQ(c->ItemIndex(), 201);
  c->SetWheelScrollLines(1);
  wheel(40);
  wheel(40);
  EXPECT_EQ(c->ItemIndex(), 201);  // two thirds of a notch
  wheel(40);
  EXPECT_EQ(c->ItemIndex(), 200);
  c->SetWheelScrollLines(3);
  c->SetItemIndex(1);
  wheel(120);
  EXPECT_EQ(c->ItemIndex(), 0);  // not below 0
}

// Mended: dragging the thumb of the drop-down list's bar divided by the track height,
// which is 0 when the bar is shorter than its two buttons. The bar over the list is a
// TTeInplaceScrollBar whose position comes from TTeScrollGeometry.
TEST(SCombo, TheDropDownBarHasNoDivisionByAnEmptyTrack) {
  TTeScrollGeometry g;
  g.Bounds = {0, 0, 16, 30};  // two 16-pixel buttons do not fit: no track
  g.Vertical = true;
  g.Min = 0;
  g.Max = 40;
  g.PageSize = 8;
  EXPECT_LE(g.TrackRect().Height(), 0);
  EXPECT_EQ(g.PositionForThumbStart(5), 0);
  EXPECT_EQ(g.PositionForThumbStart(500), 0);
  g.Bounds = {0, 0, 16, 32};  // exactly the buttons
  EXPECT_EQ(g.PositionForThumbStart(16), 0);
}

TEST(SCombo, ThePlatformComboBoxKeepsQtsBehaviourAndSkinsItsList) {
  MakeCurrent(nullptr);
  QWidget form;
  auto* c = new TTeSComboBox(&form);
  c->addItems({"MP3", "WAV", "WMA", "OGG", "AAC", "FLAC", "AMR", "AIFF", "AU", "M4A", "AC3"});
  c->SetItemHeight(16);
  c->setGeometry(10, 10, 120, 21);
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  c->setFocus();
  QTest::keyClick(c, Qt::Key_Down);
  EXPECT_EQ(c->currentIndex(), 1);
  QTest::keyClicks(c, "w");  // Qt's own search by letter
  EXPECT_EQ(c->currentText().at(0), QChar('W'));
  c->showPopup();
  ASSERT_TRUE(c->DroppedDown());
  EXPECT_EQ(c->ButtonState(), 2);
  QAbstractItemView* view = c->view();
  EXPECT_EQ(view->visualRect(view->model()->index(0, 0)).height(), 16);
  // The list below the combo, not over the current item.
  EXPECT_GE(view->mapToGlobal(QPoint(0, 0)).y(), c->mapToGlobal(QPoint(0, c->height())).y() - 1);
  ASSERT_NE(c->DropDownScrollBar(), nullptr);
  ASSERT_NE(c->DropDownScrollBar()->Vertical(), nullptr);
  // The wheel scrolls the list one line a notch.
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(0);
  const QPointF at(5, 5);
  QWheelEvent down(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(view->viewport(), &down);
  EXPECT_EQ(bar->value(), 1);
  QApplication::sendEvent(view->viewport(), &down);
  EXPECT_EQ(bar->value(), 2);
  c->hidePopup();
  EXPECT_FALSE(c->DroppedDown());
}

// The combo box button is exactly the theme's own edit button over the edit's face;
// without a theme the classic combo scroll button.
TEST(ComboPixels, TheButtonIsTheThemesOwnUnderEveryThemeKind) {
  for (const ThemeKind& kind : ThemeKinds()) {
    SCOPED_TRACE(kind.Name);
    TteTheme* theme = MakeCurrent(kind.Make());
    QApplication::processEvents();
    TTeComboBox combo;
    combo.SetAutoSize(false);
    combo.setFixedSize(145, 25);
    QApplication::processEvents();
    const QImage shot = Grab(combo);
    TteBitmap ref;
    ref.SetSize(145, 25);
    TCanvas& c = ref.Canvas();
    const TRect whole{0, 0, 145, 25};
    if (theme && theme->HasEdit(kescEdit, "default")) {
      theme->PaintEdit(kescEdit, c, EditInfo(whole, kesNormal), "default");
    } else {
      TTeFrameGeometry frame;
      frame.BevelWidth = 1;
      frame.BorderWidth = 3;
      PaintBevelFrame(c, frame, whole, SysColor(COLOR_WINDOW));
      FillRectColor(c, FrameClientRect(frame, 145, 25), GetSysColor(COLOR_WINDOW));
    }
    const TRect b = combo.ButtonRect();
    if (theme && theme->HasEdit(kescComboBoxRight, "default"))
      theme->PaintEditButton(kescComboBoxRight, c, EditButtonInfo(b, 0, kebgDropDown), "default");
    else
      c.DrawFrameControl(b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    EXPECT_EQ(FirstDifference(shot, ref), "");
    // The button sits inside the control at its right edge.
    EXPECT_GT(b.Width(), 0);
    EXPECT_LE(b.Right, 145);

    // The platform combo box: frame, then the button inset by 2 at the right.
    TTeSComboBox scombo;
    scombo.setFixedSize(145, 25);
    QApplication::processEvents();
    const QImage sshot = Grab(scombo);
    TteBitmap sref;
    sref.SetSize(145, 25);
    TteTheme* edit = theme && theme->HasEdit(kescEdit, "default") ? theme : nullptr;
    PaintSEditFrame(sref.Canvas(), edit, "default", whole, kesNormal, SysColor(COLOR_WINDOW));
    const TRect sb{145 - 2 - 15, 2, 145 - 2, 23};
    EXPECT_EQ(scombo.ButtonRect(), sb);
    if (edit) edit->PaintEditButton(kescComboBoxRight, sref.Canvas(), EditButtonInfo(sb, 0, kebgDropDown), "default");
    else sref.Canvas().DrawFrameControl(sb, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
    EXPECT_EQ(FirstDifference(sshot, sref), "");
  }
  ThemeManager().ClearCurrentTheme();
}

// A theme that defines edits and records the states that reach PaintEdit.
class EditStateTheme : public TteTheme {
 public:
  std::vector<int> States;
  bool HasEdit(uint8_t, const QString&) override { return true; }
  void PaintEdit(uint8_t kind, TCanvas& c, const TteEditInfo& info, const QString& name) override {
    if (info.State != kesSelection) States.push_back(info.State);
    TteTheme::PaintEdit(kind, c, info, name);
  }
};

// The four looks a combo box's frame takes, and how the test puts it into each.
struct ComboFrameState {
  const char* Name;
  uint8_t State;
  std::function<void(TTeComboBox&)> Enter;
};

std::vector<ComboFrameState> ComboFrameStates() {
  return {
      {"normal", kesNormal, [](TTeComboBox&) {}},
      {"hot", kesHot, [](TTeComboBox& c) {
         QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
         QApplication::sendEvent(&c, &e);
       }},
      {"focused", kesFocused, [](TTeComboBox& c) {
         QFocusEvent e(QEvent::FocusIn, Qt::OtherFocusReason);
         QApplication::sendEvent(&c, &e);
       }},
      {"disabled", kesDisabled, [](TTeComboBox& c) { c.setEnabled(false); }},
  };
}

// A drop-down list is read-only underneath, yet its frame takes the combo's states
// (disabled, hot, focused, normal), never the edit's read-only look; a drop-down
// combo the same.
TEST(ComboPixels, AComboFrameTakesTheComboStatesUnderEveryThemeKind) {
  for (const ThemeKind& kind : ThemeKinds()) {
    for (const TTeComboStyle style : {kcsDropDownList, kcsDropDown}) {
      for (const ComboFrameState& state : ComboFrameStates()) {
        SCOPED_TRACE(std::string(kind.Name) + (style == kcsDropDownList ? " list " : " edit ") + state.Name);
        TteTheme* theme = MakeCurrent(kind.Make());
        QApplication::processEvents();
        QWidget form;
        TTeComboBox* combo = MakeCombo(&form, {"MP3", "WAV"}, style);
        combo->SetAutoSize(false);
        combo->setFixedSize(145, 25);
        combo->SetItemIndex(0);
        state.Enter(*combo);
        QApplication::processEvents();
        const QImage shot = Grab(*combo);
        TteBitmap ref;
        ref.SetSize(145, 25);
        const TRect whole{0, 0, 145, 25};
        TRect inside;
        if (theme && theme->HasEdit(kescEdit, "default")) {
          theme->PaintEdit(kescEdit, ref.Canvas(), EditInfo(whole, state.State), "default");
          inside = theme->EditContentRect(kescEdit, EditInfo(whole, state.State), "default");
        } else {
          TTeFrameGeometry frame;
          frame.BevelWidth = 1;
          frame.BorderWidth = 3;
          PaintBevelFrame(ref.Canvas(), frame, whole, SysColor(COLOR_WINDOW));
          inside = FrameClientRect(frame, 145, 25);
        }
        // The frame only: the content (text, item, button) is left out.
        const TRect b = combo->ButtonRect();
        const TRect skip{std::min(inside.Left, b.Left), std::min(inside.Top, b.Top), std::max(inside.Right, b.Right),
                         std::max(inside.Bottom, b.Bottom)};
        EXPECT_EQ(FirstDifference(shot, ref, skip), "");
      }
    }
  }
  ThemeManager().ClearCurrentTheme();

  // The states themselves, as a theme receives them.
  for (const ComboFrameState& state : ComboFrameStates()) {
    SCOPED_TRACE(state.Name);
    auto made = std::make_unique<EditStateTheme>();
    EditStateTheme* recording = made.get();
    MakeCurrent(std::move(made));
    QApplication::processEvents();
    QWidget form;
    TTeComboBox* combo = MakeCombo(&form, {"MP3", "WAV"}, kcsDropDownList);
    combo->setFixedSize(145, 25);
    state.Enter(*combo);
    QApplication::processEvents();
    recording->States.clear();
    (void)Grab(*combo);
    ASSERT_FALSE(recording->States.empty());
    for (int s : recording->States) EXPECT_EQ(s, state.State);
  }
  ThemeManager().ClearCurrentTheme();
}

// Releasing a key picks the item whose text equals the typed text exactly; a text
// that differs only in case picks nothing and stays as typed.
TEST(Combo, KeyReleaseMatchesExactlyAndNeverRewritesTheText) {
  struct Case {
    const char* Typed;
    int Index;  // expected ItemIndex afterwards
  };
  const Case cases[] = {{"wav", -1}, {"WAV", 1}, {"Wma", -1}, {"WMA", 2}, {"mp", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    QWidget form;
    TTeComboBox* combo = MakeCombo(&form, {"MP3", "WAV", "WMA"}, kcsDropDown);
    combo->SetAutoComplete(false);
    combo->setFocus();
    for (const QChar ch : QString::fromLatin1(c.Typed)) {
      QTest::keyClick(combo, ch.toLatin1());
    }
    EXPECT_EQ(combo->ItemIndex(), c.Index);
    EXPECT_EQ(combo->Text(), QString::fromLatin1(c.Typed));
  }
}

}  // namespace
