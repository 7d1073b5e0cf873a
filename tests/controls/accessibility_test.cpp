// What a screen reader finds on the skinned controls.
#include <QAccessible>
#include <QAccessibleValueInterface>
#include <gtest/gtest.h>

#include <QDialog>
#include <QTemporaryDir>
#include <QTest>

#include "keyboard_walk.h"
#include "te_accessibility.h"
#include "te_button.h"
#include "te_check_box.h"
#include "te_dialogs.h"
#include "te_file_dialogs.h"
#include "te_font_dialog.h"
#include "te_group_box.h"
#include "te_label.h"
#include "te_message.h"
#include "te_progress_bar.h"
#include "te_status_bar.h"

namespace {

// Builds one of each skinned control under a bare TTeControl and checks the role and Name a reader
// gets. The status bar takes its name from its panel's text. The progress bar has no caption, so
// its name is empty, and it reports its state through the value interface instead.
TEST(Accessibility, EveryControlHasItsRoleAndName) {
  TTeControl window;
  auto* label = new TTeLabel(&window);
  // The single ampersand marks an accelerator and is dropped from the name; the doubled one stands
  // for a literal ampersand, so the expected name is "Name & more".
  label->SetCaption("&Name && more");
  auto* group = new TTeGroupBox(&window);
  group->SetCaption("Encoding:");
  auto* button = new TTeButton(&window);
  button->SetCaption("&Extract");
  auto* box = new TTeCheckBox(&window);
  box->SetCaption("Mono");
  auto* bar = new TTeStatusBar(&window);
  // The progress bar is a child of the status bar, yet it is still queried as a control of its own
  // with its own role.
  auto* progress = new TTeProgressBar(bar);
  progress->SetPosition(40);
  bar->AddPanel()->SetText("Ready");

  const struct {
    QObject* Control;
    QAccessible::Role Role;
    QString Name;
  } cases[] = {
      {label, QAccessible::StaticText, "Name & more"},
      {group, QAccessible::Grouping, "Encoding:"},
      {button, QAccessible::Button, "Extract"},
      {box, QAccessible::CheckBox, "Mono"},
      {bar, QAccessible::StatusBar, "Ready"},
      {progress, QAccessible::ProgressBar, ""},
  };
  for (const auto& c : cases) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.Control);
    ASSERT_NE(a, nullptr) << c.Control->metaObject()->className();
    EXPECT_EQ(a->role(), c.Role) << c.Control->metaObject()->className();
    EXPECT_EQ(a->text(QAccessible::Name), c.Name) << c.Control->metaObject()->className();
  }
  // The position set above must come back as the current value. The maximum is never set here, so
  // 100 is the value the control gives by default.
  QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(progress)->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue().toInt(), 40);
  EXPECT_EQ(value->maximumValue().toInt(), 100);
}

// Each case traced: "&Batch      " loses its marker and its trailing spaces; "a&&b" keeps one
// ampersand; a lone ampersand at the end is dropped; "&&&x" turns the pair into "&" and drops the
// third, which marks x.
TEST(Accessibility, CaptionsLoseTheirAccelerators) {
  const struct {
    const char* Caption;
    const char* Spoken;
  } cases[] = {{"&Batch      ", "Batch"}, {"a&&b", "a&b"}, {"end&", "end"}, {"", ""}, {"&&&x", "&x"}};
  for (const auto& c : cases) EXPECT_EQ(AccessibleCaption(c.Caption), c.Spoken) << c.Caption;
}

// Every window the skinned dialogs make: what a reader finds and the way Tab walks.
void ExpectReachableAndNamed(QWidget& window) {
  // The unnamed elements are joined into one string so that a failure prints them all; the empty
  // string means every interactive element has a name.
  EXPECT_EQ(UnnamedInteractiveElements(&window).join("; ").toStdString(), "");
  const QList<QWidget*> expected = LayoutOrder(&window);
  ASSERT_FALSE(expected.isEmpty());
  // Tab, starting at the first widget in layout order, must visit the same widgets in the same
  // order; the comparison is made by name, so a failure shows where the walk strays.
  EXPECT_EQ(Names(TabWalk(expected.first())), Names(expected));
}

TEST(Accessibility, TheMessageBoxesAndDialogsAreReachedByTabInLayoutOrderAndNamed) {
  QTemporaryDir tmp;
  QWidget owner;
  // The owner is shown and exposed first so that each box and dialog has a visible window to
  // belong to.
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  {
    SCOPED_TRACE("message boxes");
    TTeMessage message(&owner);
    const TMsgDlgButtons yesNoCancel =
        MsgButton(TMsgDlgBtn::mbYes) | MsgButton(TMsgDlgBtn::mbNo) | MsgButton(TMsgDlgBtn::mbCancel);
    for (const TMsgDlgButtons buttons : {MsgButton(TMsgDlgBtn::mbOK), yesNoCancel}) {
      // The step runs once the box has shown. Closing it with mrCancel lets the blocking call
      // below return for both sets of buttons.
      TWhenShown<TTeMessageForm> answer([](TTeMessageForm& box) {
        ExpectReachableAndNamed(box);
        box.done(mrCancel);
      });
      TeMessageDlgPosHelp(&message, "Replace the file?", TMsgDlgType::mtConfirmation, QString(), -1, -1, 0, buttons);
      EXPECT_TRUE(answer.Done());
    }
  }
  // Execute blocks, so the check runs in OnShown, and reject ends the dialog; without the reject
  // the test would wait forever.
  const auto run = [](TTeCustomDialog& dialog) {
    dialog.OnShown = [](QDialog& window) {
      ExpectReachableAndNamed(window);
      window.reject();
    };
    dialog.Execute();
  };
  {
    SCOPED_TRACE("folder dialog");
    TTeDirectoryDialog folder(&owner);
    folder.Directory = tmp.path();
    run(folder);
  }
  {
    SCOPED_TRACE("open dialog");
    TTeOpenDialog open(&owner);
    open.InitialDir = tmp.path();
    open.Filter = "Lists (*.lst)|*.lst|All files|*";
    run(open);
  }
  {
    SCOPED_TRACE("save dialog");
    TTeSaveDialog save(&owner);
    save.InitialDir = tmp.path();
    run(save);
  }
  {
    SCOPED_TRACE("font dialog");
    TTeFontDialog font(&owner);
    run(font);
  }
}

}  // namespace
