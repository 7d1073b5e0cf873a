// The skinned edit: key sequences against text, caret, selection and undo (by table),
// the clipboard, input methods, the context menu, the password display, the
// platform edit's single-line rule, and frame pixels against the theme.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <map>

#include "menu_steps.h"
#include "te_combo_box.h"
#include "te_edit.h"
#include "te_popup_menu.h"
#include "te_sedit.h"
#include "theme_kinds.h"

namespace {

// Plays a key script: "<BS>", "<Del>", "<Left>", "<Right>", "<Home>", "<End>",
// "<Ins>", with "S-" (Shift) and "C-" (Ctrl) before a key or a letter; anything
// else is typed character by character.
void Play(QWidget& w, const std::vector<std::string>& script) {
  static const std::map<std::string, Qt::Key> keys = {
      {"BS", Qt::Key_Backspace}, {"Del", Qt::Key_Delete}, {"Left", Qt::Key_Left}, {"Right", Qt::Key_Right},
      {"Home", Qt::Key_Home},    {"End", Qt::Key_End},    {"Ins", Qt::Key_Insert},
  };
  for (std::string s : script) {
    Qt::KeyboardModifiers m;
    while (s.size() > 2 && s[1] == '-' && (s[0] == 'S' || s[0] == 'C')) {
      m |= s[0] == 'S' ? Qt::ShiftModifier : Qt::ControlModifier;
      s = s.substr(2);
    }
    if (s.size() > 2 && s.front() == '<' && s.back() == '>') {
      QTest::keyClick(&w, keys.at(s.substr(1, s.size() - 2)), m);
    } else if (m & Qt::ControlModifier) {
      QTest::keyClick(&w, Qt::Key(Qt::Key_A + (std::toupper(s[0]) - 'A')), m);
    } else {
      for (const QChar c : QString::fromStdString(s)) QTest::keyClick(&w, c.toLatin1(), m);
    }
  }
}

struct KeyCase {
  const char* Name;
  QString Start;
  int SelStart, SelLength;
  int MaxLength;
  std::vector<std::string> Keys;
  QString Text;
  int ExpectStart, ExpectLength;
};

TEST(Edit, KeySequencesGiveTextCaretSelectionAndUndo) {
  const KeyCase cases[] = {
      {"two typed, two removed, one undo", "", 0, 0, 0, {"ab", "<BS>", "<BS>", "C-z"}, "ab", 0, 2},
      {"typing over a selection, then undo", "abcdef", 2, 2, 0, {"x"}, "abxef", 3, 0},
      {"... and undo restores both steps", "abcdef", 2, 2, 0, {"x", "C-z"}, "abcdef", 2, 2},
      {"MaxLength refuses and keeps the history", "abc", 3, 0, 3, {"d", "C-z"}, "abc", 3, 0},
      {"Shift+Right three times", "abcdef", 1, 0, 0, {"S-<Right>", "S-<Right>", "S-<Right>"}, "abcdef", 1, 3},
      {"... then Shift+Left once", "abcdef", 1, 0, 0, {"S-<Right>", "S-<Right>", "S-<Right>", "S-<Left>"}, "abcdef", 1, 2},
      {"Shift+Left from a plain caret", "abcdef", 4, 0, 0, {"S-<Left>", "S-<Left>"}, "abcdef", 2, 2},
      {"Home and End", "abc", 1, 0, 0, {"<End>", "x", "<Home>", "y"}, "yabcx", 1, 0},
      {"Shift+Home selects to the start", "abcdef", 4, 0, 0, {"S-<Home>"}, "abcdef", 0, 4},
      {"Ctrl+Left to the previous word", "one two three", 13, 0, 0, {"C-<Left>"}, "one two three", 8, 0},
      {"Ctrl+Left twice", "one two three", 13, 0, 0, {"C-<Left>", "C-<Left>"}, "one two three", 4, 0},
      {"Ctrl+Right past the next word", "one two three", 0, 0, 0, {"C-<Right>"}, "one two three", 3, 0},
      {"Ctrl+Shift+Right selects a word", "one two three", 4, 0, 0, {"C-S-<Right>"}, "one two three", 4, 3},
      {"Delete merges forwards", "abcd", 1, 0, 0, {"<Del>", "<Del>"}, "ad", 1, 0},
      {"... and one undo brings both back", "abcd", 1, 0, 0, {"<Del>", "<Del>", "C-z"}, "abcd", 1, 2},
      {"Backspace at the start does nothing", "ab", 0, 0, 0, {"<BS>"}, "ab", 0, 0},
      {"Delete with a selection", "abcdef", 1, 3, 0, {"<Del>"}, "aef", 1, 0},
      {"Left without Shift drops the selection", "abcdef", 2, 2, 0, {"<Left>"}, "abcdef", 3, 0},
      {"Ctrl+A selects all", "abc", 1, 0, 0, {"C-a"}, "abc", 0, 3},
      {"typing continues one undo record", "", 0, 0, 0, {"abc", "<Left>", "<Right>", "d", "C-z"}, "", 0, 0},
      {"undo after undo goes further back", "x", 1, 0, 0, {"ab", "<BS>", "C-z", "C-z"}, "x", 1, 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTeEdit edit;
    edit.SetText(c.Start);
    edit.SetMaxLength(c.MaxLength);
    edit.SetSelStart(c.SelStart);
    edit.SetSelLength(c.SelLength);
    Play(edit, c.Keys);
    EXPECT_EQ(edit.Text(), c.Text);
    EXPECT_EQ(edit.SelStart(), c.ExpectStart);
    EXPECT_EQ(edit.SelLength(), c.ExpectLength);
  }
}

TEST(Edit, UndoRecordsMergeAsTheRulesSay) {
  TEditActionStack s;
  s.PushInsertion(1, 1, false);
  s.PushInsertion(2, 1, false);  // continues: one record of 2
  EXPECT_EQ(s.Count(), 1);
  EXPECT_EQ(s.Top().Length, 2);
  s.PushRemoval(2, "b");
  s.PushRemoval(1, "a");  // directly before: in front
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(s.Top().Text, "ab");
  EXPECT_EQ(s.Top().Pos, 1);
  s.PushRemoval(1, "c");  // at its position: behind
  EXPECT_EQ(s.Top().Text, "abc");
  s.PushRemoval(5, "z");  // elsewhere: a record of its own
  EXPECT_EQ(s.Count(), 3);
  s.PushInsertion(5, 1, true);  // chained to the removal below it
  EXPECT_EQ(s.Count(), 4);
  EXPECT_TRUE(s.Top().Chain);
}

TEST(Edit, ClipboardCutCopyPasteAndTheirKeys) {
  QClipboard* clip = QGuiApplication::clipboard();
  TTeEdit edit;
  edit.SetText("hello world");
  edit.SetSelStart(0);
  edit.SetSelLength(5);
  Play(edit, {"C-c"});
  EXPECT_EQ(clip->text(), "hello");
  Play(edit, {"<End>", "C-v"});
  EXPECT_EQ(edit.Text(), "hello worldhello");
  edit.SetSelStart(5);
  edit.SetSelLength(6);
  Play(edit, {"C-x"});
  EXPECT_EQ(edit.Text(), "hellohello");
  EXPECT_EQ(clip->text(), " world");
  Play(edit, {"<Home>", "S-<Ins>"});
  EXPECT_EQ(edit.Text(), " worldhellohello");
  edit.SetSelStart(0);
  edit.SetSelLength(6);
  Play(edit, {"C-<Ins>"});
  EXPECT_EQ(clip->text(), " world");
  Play(edit, {"S-<Del>"});  // Shift+Delete cuts
  EXPECT_EQ(edit.Text(), "hellohello");
  Play(edit, {"C-z"});
  EXPECT_EQ(edit.Text(), " worldhellohello");

  // A read-only edit copies but changes nothing.
  edit.SetReadOnly(true);
  edit.SelectAll();
  Play(edit, {"C-c", "C-x", "x", "<BS>", "<Del>", "C-v", "C-z"});
  EXPECT_EQ(edit.Text(), " worldhellohello");
  EXPECT_EQ(clip->text(), " worldhellohello");

  // A password edit never copies; a cut only deletes.
  TTeEdit secret;
  secret.SetPasswordKind(pkCircle);
  secret.SetText("pin");
  secret.SelectAll();
  clip->setText("before");
  Play(secret, {"C-c", "C-x"});
  EXPECT_EQ(clip->text(), "before");
  EXPECT_EQ(secret.Text(), "");
}

// Mended: text pasted with line breaks put them into the output directory. Each run of
// line breaks is dropped, in our own edit and in the platform edit.
TEST(Edit, PastedLineBreaksAreDropped) {
  EXPECT_EQ(SingleLineText("a\r\nb\n\nc\r"), "abc");
  QGuiApplication::clipboard()->setText("/tmp/out\r\n/put\n");
  TTeEdit edit;
  Play(edit, {"C-v"});
  EXPECT_EQ(edit.Text(), "/tmp/out/put");
  TTeSEdit sedit;
  sedit.setText("x");
  sedit.end(false);
  sedit.paste();
  EXPECT_EQ(sedit.text(), "x/tmp/out/put");
  sedit.setText("a\nb");
  EXPECT_EQ(sedit.text(), "ab");
}

TEST(Edit, MouseClickPlacesTheCaretDragSelectsAndDoubleClickTakesTheWord) {
  TTeEdit edit;
  edit.resize(200, 25);
  edit.SetText("alpha beta gamma");
  edit.show();
  QApplication::setActiveWindow(&edit);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
  edit.setFocus();
  QApplication::processEvents();
  const int y = edit.height() / 2;
  const int xBeta = edit.CharX(6) + 1;
  QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(xBeta, y));
  EXPECT_EQ(edit.CaretPos(), 6);
  EXPECT_EQ(edit.SelLength(), 0);
  QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(edit.CharX(0), y));
  QTest::mouseMove(&edit, QPoint(edit.CharX(5), y));
  QMouseEvent move(QEvent::MouseMove, QPointF(edit.CharX(5), y), edit.mapToGlobal(QPointF(edit.CharX(5), y)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&edit, &move);
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(edit.CharX(5), y));
  EXPECT_EQ(edit.SelStart(), 0);
  EXPECT_EQ(edit.SelLength(), 5);
  QTest::mouseDClick(&edit, Qt::LeftButton, {}, QPoint(edit.CharX(12), y));
  EXPECT_EQ(edit.SelText(), "gamma");
  // QTest's double-click leaves the button down in the application's state here.
  if (QApplication::mouseButtons() & Qt::LeftButton)
    QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(edit.CharX(12), y));
  EXPECT_EQ(int(QApplication::mouseButtons()), 0);
}

TEST(Edit, FocusPutsTheCaretAtTheStartAndSelectsAll) {
  QWidget form;
  auto* other = new QWidget(&form);
  other->setFocusPolicy(Qt::StrongFocus);
  auto* edit = new TTeEdit(&form);
  edit->move(0, 30);
  edit->SetText("abc");
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  other->setFocus();
  edit->setFocus();
  EXPECT_TRUE(edit->CaretVisible());
  EXPECT_EQ(edit->CaretPos(), 0);
  EXPECT_EQ(edit->SelLength(), 3);
  other->setFocus();
  EXPECT_FALSE(edit->CaretVisible());
  edit->SetAutoSelect(false);
  edit->setFocus();
  EXPECT_EQ(edit->SelLength(), 0);
}

// Non-Latin text comes through the input method's events: the pre-edit text shows at
// the caret, the committed text is inserted (and undone) as typing is.
TEST(Edit, InputMethodTextIsCommittedAtTheCaret) {
  TTeEdit edit;
  edit.SetText("ab");
  edit.SetSelStart(1);
  EXPECT_TRUE(edit.inputMethodQuery(Qt::ImEnabled).toBool());
  QInputMethodEvent preedit(QStringLiteral("にほ"), {});
  QApplication::sendEvent(&edit, &preedit);
  EXPECT_EQ(edit.Text(), "ab");
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("日本"));
  QApplication::sendEvent(&edit, &commit);
  EXPECT_EQ(edit.Text(), QStringLiteral("a日本b"));
  EXPECT_EQ(edit.CaretPos(), 3);
  EXPECT_EQ(edit.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("a日本b"));
  EXPECT_EQ(edit.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
  Play(edit, {"C-z"});
  EXPECT_EQ(edit.Text(), "ab");
  edit.SetReadOnly(true);
  EXPECT_FALSE(edit.inputMethodQuery(Qt::ImEnabled).toBool());
}

TEST(Edit, CharCaseAndOnChange) {
  TTeEdit edit;
  int changes = 0;
  edit.OnChange = [&](TTeEdit&) { ++changes; };
  edit.SetText("MiXed");
  EXPECT_EQ(changes, 1);
  edit.SetText("MiXed");  // the same: no change
  EXPECT_EQ(changes, 1);
  edit.SetCharCase(ecUpperCase);
  EXPECT_EQ(edit.Text(), "MIXED");
  EXPECT_EQ(changes, 2);
  edit.SetSelStart(5);
  Play(edit, {"q"});
  EXPECT_EQ(edit.Text(), "MIXEDQ");
}

// The context menu is a skinned popup menu; its entries act on the edit after closing.
TEST(Edit, TheContextMenuIsASkinnedMenuWhoseEntriesAct) {
  TTeEdit edit;
  edit.SetText("one two");
  edit.SetSelStart(7);
  std::vector<bool> enabled;
  QStringList captions;
  // Once the menu runs: note the entries' captions and states, then choose "Select All"
  // (the last entry: Up from the first wraps to it).
  WhenAMenuRuns([&](TTePopupMenu& menu, TTePopupWindow& level) {
    for (int i = 0; i < menu.Items().Count(); ++i) {
      enabled.push_back(menu.Items().Items(i)->Enabled);
      captions << menu.Items().Items(i)->Caption;
    }
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(&level, &up);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&level, &enter);
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&edit, &event);
  QApplication::processEvents();
  ASSERT_EQ(edit.ContextMenu()->Items().Count(), 8);
  // Undo, -, Cut, Copy, Paste, Delete, -, Select All: nothing to undo, nothing selected.
  ASSERT_EQ(enabled.size(), 8u);
  EXPECT_EQ(captions, (QStringList{"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All"}));
  EXPECT_FALSE(enabled[0]);
  EXPECT_FALSE(enabled[2]);
  EXPECT_FALSE(enabled[3]);
  EXPECT_TRUE(enabled[7]);
  EXPECT_EQ(edit.SelLength(), 7);
}

// An edit that refuses every change of its text.
class RefusingEdit : public TTeEdit {
 public:
  QStringList Asked;
  // "abcd", typed past the refusal, with its undo record.
  void Seed() {
    MutableState().SetText("abc");
    MutableState().SetCaret(3);
    MutableState().Insert("d");
  }
  bool CanChange(const QString& text) override {
    Asked << text;
    return false;
  }
};

// Every edit of the text asks CanChange first: a refusal leaves the text as it was,
// whether the change comes from a key, the clipboard, undo or the letter case.
TEST(Edit, EveryChangeOfTheTextAsksCanChange) {
  struct Case {
    const char* Name;
    std::function<void(TTeEdit&)> Act;
  };
  const Case cases[] = {
      {"backspace", [](TTeEdit& e) { Play(e, {"<BS>"}); }},
      {"delete", [](TTeEdit& e) { Play(e, {"<Home>", "<Del>"}); }},
      {"delete selection", [](TTeEdit& e) { Play(e, {"<Home>", "S-<Right>", "<Del>"}); }},
      {"cut", [](TTeEdit& e) { Play(e, {"<Home>", "S-<Right>", "C-x"}); }},
      {"typing", [](TTeEdit& e) { Play(e, {"x"}); }},
      {"letter case", [](TTeEdit& e) { e.SetCharCase(ecUpperCase); }},
      {"undo", [](TTeEdit& e) { Play(e, {"C-z"}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RefusingEdit edit;
    edit.Seed();
    ASSERT_EQ(edit.Text(), "abcd");
    c.Act(edit);
    EXPECT_EQ(edit.Text(), "abcd");
    EXPECT_FALSE(edit.Asked.isEmpty()) << "CanChange was not asked";
  }
}

// The context menu opens with the options the edit holds for it.
TEST(Edit, TheContextMenuTakesTheEditsMenuOptions) {
  TTeEdit edit;
  TTePopupMenuOptions options;
  options.Shadow().SetEnabled(true);
  options.Shadow().SetSize(7);
  edit.SetContextMenuOptions(options);
  WhenAMenuRuns([](TTePopupMenu&, TTePopupWindow& level) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&level, &escape);
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), edit.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(&edit, &event);
  EXPECT_TRUE(edit.ContextMenu()->PopupMenuOptions().Shadow().Enabled());
  EXPECT_EQ(edit.ContextMenu()->PopupMenuOptions().Shadow().Size(), 7);
}

// Screen readers see editable text with its value, caret and selection; a password
// edit gives neither text nor selection away; the combo box reads as a combo box.
TEST(Edit, ScreenReadersSeeTheTextCaretAndSelection) {
  TTeEdit edit;
  edit.SetText("hello");
  edit.SetSelStart(1);
  edit.SetSelLength(3);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&edit);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::EditableText);
  EXPECT_EQ(a->text(QAccessible::Value), "hello");
  EXPECT_TRUE(a->state().editable);
  QAccessibleTextInterface* t = a->textInterface();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->characterCount(), 5);
  EXPECT_EQ(t->cursorPosition(), 4);
  int start = -1, end = -1;
  t->selection(0, &start, &end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 4);
  t->setCursorPosition(0);
  EXPECT_EQ(edit.CaretPos(), 0);
  edit.SetPasswordKind(pkChar);
  EXPECT_EQ(a->text(QAccessible::Value), "");
  EXPECT_TRUE(a->state().passwordEdit);
  TTeComboBox combo;
  combo.Items().Add("WAV");
  combo.SetComboStyle(kcsDropDownList);
  QAccessibleInterface* c = QAccessible::queryAccessibleInterface(&combo);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->role(), QAccessible::ComboBox);
  EXPECT_TRUE(c->state().readOnly);
}

// With a theme the whole control is the theme's edit; without one the bevels, the
// border and the window colour.
TEST(EditPixels, TheFrameIsTheThemesOwnUnderEveryThemeKind) {
  for (const ThemeKind& kind : ThemeKinds()) {
    SCOPED_TRACE(kind.Name);
    TteTheme* theme = MakeCurrent(kind.Make());
    QApplication::processEvents();  // code 3 reaches the control
    TTeEdit edit;
    edit.SetAutoSize(false);
    edit.setFixedSize(121, 25);
    QApplication::processEvents();
    const QImage shot = Grab(edit);
    TteBitmap ref;
    ref.SetSize(121, 25);
    TCanvas& c = ref.Canvas();
    if (theme && theme->HasEdit(kescEdit, "default")) {
      theme->PaintEdit(kescEdit, c, EditInfo({0, 0, 121, 25}, kesNormal), "default");
    } else {
      TTeFrameGeometry frame;
      frame.BevelWidth = 1;
      frame.BorderWidth = 3;
      PaintBevelFrame(c, frame, {0, 0, 121, 25}, SysColor(COLOR_WINDOW));
      FillRectColor(c, FrameClientRect(frame, 121, 25), GetSysColor(COLOR_WINDOW));
    }
    EXPECT_EQ(FirstDifference(shot, ref), "");

    // The platform edit's frame: the same theme operation (classic: two rings).
    TTeSEdit sedit;
    sedit.setFixedSize(121, 25);
    QApplication::processEvents();
    const QImage sshot = Grab(sedit);
    TteBitmap sref;
    sref.SetSize(121, 25);
    PaintSEditFrame(sref.Canvas(), theme && theme->HasEdit(kescEdit, "default") ? theme : nullptr, "default",
                    {0, 0, 121, 25}, kesNormal, SysColor(COLOR_WINDOW));
    EXPECT_EQ(FirstDifference(sshot, sref), "");
  }
  ThemeManager().ClearCurrentTheme();
}

// Text, selection and password cells are painted inside the text rectangle only.
TEST(EditPixels, SelectionIsPaintedInTheHighlightAndPasswordCellsAreShapes) {
  MakeCurrent(nullptr);
  TTeEdit edit;
  edit.resize(150, 25);
  edit.SetText("wwww");
  edit.SetHideSelection(false);
  edit.SetSelStart(1);
  edit.SetSelLength(2);
  const TRect sel = edit.GetSelectionRect();
  ASSERT_FALSE(sel.IsEmpty());
  EXPECT_EQ(sel.Left, edit.CharX(1));
  EXPECT_EQ(sel.Right, edit.CharX(3));
  const QImage shot = Grab(edit);
  // The selection's top row is highlight over its whole width (text lies lower).
  for (int x = sel.Left; x < sel.Right; ++x)
    ASSERT_EQ(shot.pixel(x, sel.Top) & 0xFFFFFF, Rgb(GetSysColor(COLOR_HIGHLIGHT)) & 0xFFFFFF) << x;
  edit.SetPasswordKind(pkRect);
  const int cell = edit.GetPasswordCellWidth();
  EXPECT_EQ(edit.CharX(2) - edit.CharX(1), cell);
  edit.SetSelLength(0);
  const QImage cells = Grab(edit);
  const TRect t = edit.GetTextRect();
  // The first cell: text colour inside (inset 2 and 3), window colour at its edge.
  EXPECT_EQ(cells.pixel(t.Left + cell / 2, t.Top + t.Height() / 2) & 0xFFFFFF, Rgb(GetSysColor(COLOR_WINDOWTEXT)) & 0xFFFFFF);
  EXPECT_EQ(cells.pixel(t.Left + 1, t.Top + t.Height() / 2) & 0xFFFFFF, Rgb(GetSysColor(COLOR_WINDOW)) & 0xFFFFFF);
}

}  // namespace
