// The main window by keyboard and screen reader: every control of both pages, of the
// message box and of the dialogs is reached by Tab in the order the layout gives, is
// used by keys alone, and tells a reader its role, name and state.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "file_list_view.h"
#include "home_label.h"
#include "keyboard_walk.h"
#include "main_window.h"
#include "te_combo_box.h"
#include "te_dialogs.h"
#include "te_label.h"
#include "te_message.h"
#include "te_panels.h"
#include "te_progress_bar.h"
#include "te_sedit.h"
#include "transcoder_commands.h"

namespace {

class MainWindowKeyboardTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QStringList opened;
  std::unique_ptr<TMainWindow> window;

  void SetUp() override {
    QFile ini(tmp.path() + "/strings.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Common]\nstrOutputDir=" + tmp.path().toUtf8() + "/\n");
    ini.close();
    TStartOptions o{QCoreApplication::applicationFilePath(), tmp.path() + "/", tmp.path() + "/strings.ini"};
    window = std::make_unique<TMainWindow>(o);
    window->OpenSink = [this](const QString& target) { opened << target; };
    window->Controller().FormCreate({});
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    window->Controller().FormDestroy();
    window.reset();
  }
  const TMainWindowWidgets& W() const { return window->Widgets(); }
  // The window's reader tree and Tab order, with the page given in front.
  void ExpectReachableAndNamed(QWidget* top, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(UnnamedInteractiveElements(top).join("; ").toStdString(), "");
    const QList<QWidget*> expected = LayoutOrder(top);
    ASSERT_FALSE(expected.isEmpty());
    QList<QWidget*> walked = TabWalk(expected.first());
    EXPECT_EQ(Names(walked), Names(expected));
  }
};

TEST_F(MainWindowKeyboardTest, BothPagesAreReachedByTabInLayoutOrderAndNamedForReaders) {
  ExpectReachableAndNamed(window.get(), "Batch page");
  // The page buttons come first, the maker's label is last of the column.
  const QList<QWidget*> order = LayoutOrder(window.get());
  ASSERT_GE(order.size(), 5);
  EXPECT_EQ(order[0], W().btnBatch);
  EXPECT_EQ(order[3], static_cast<QWidget*>(W().labelHome));
  EXPECT_EQ(order[4], static_cast<QWidget*>(W().lvFiles));
  W().pages->setCurrentWidget(W().panelOption);
  ExpectReachableAndNamed(window.get(), "Options page");
}

// Space on a focused page button turns the page; Space or Enter on the maker's label
// opens its page; the keys of a list choose in it; Space checks a box.
TEST_F(MainWindowKeyboardTest, EveryKindOfControlIsUsedByKeysAlone) {
  const auto press = [](QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    w->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(w->hasFocus()) << Describe(w).toStdString();
    QTest::keyClick(w, key, mods);
  };
  press(W().btnOption, Qt::Key_Space);
  EXPECT_EQ(W().pages->currentWidget(), static_cast<QWidget*>(W().panelOption));

  press(W().ckMono, Qt::Key_Space);
  EXPECT_TRUE(W().ckMono->isChecked());
  press(W().cbFileFormat, Qt::Key_Down);
  EXPECT_EQ(W().cbFileFormat->currentIndex(), 1);
  // The skinned list: a drop-down by Alt+Down, an entry by the arrows, taken by Enter.
  press(W().cbNaming, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(W().cbNaming->DroppedDown());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(W().cbNaming->DroppedDown());
  EXPECT_EQ(W().cbNaming->ItemIndex(), 1);

  press(W().btnBatch, Qt::Key_Space);
  EXPECT_EQ(W().pages->currentWidget(), static_cast<QWidget*>(W().panelBatch));
  press(W().labelHome, Qt::Key_Return);
  press(W().labelHome, Qt::Key_Space);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_TRUE(opened[0].endsWith("about.html"));
}

// A reader is told the state: checked, disabled, the value chosen, the selected row.
TEST_F(MainWindowKeyboardTest, ControlsTellAReaderTheirState) {
  const auto reader = [](QObject* o) { return QAccessible::queryAccessibleInterface(o); };
  W().ckMono->setChecked(true);
  EXPECT_TRUE(reader(W().ckMono)->state().checked);
  EXPECT_TRUE(reader(W().btnStopConvert)->state().disabled);
  EXPECT_FALSE(reader(W().btnConvert)->state().disabled);
  W().cbFileFormat->setCurrentIndex(4);
  EXPECT_EQ(reader(W().cbFileFormat)->text(QAccessible::Value), "WAV");
  W().cbNaming->SetItemIndex(1);
  EXPECT_EQ(reader(W().cbNaming)->text(QAccessible::Value), NamingList()[1]);
  W().progConvert->SetPosition(40);
  EXPECT_EQ(reader(W().progConvert)->valueInterface()->currentValue().toInt(), 40);
  EXPECT_EQ(reader(W().edtDirectory)->text(QAccessible::Name), "Ouput Directory:");

  window->AddRow("/in/a.mp4", "160X120");
  window->AddRow("/in/b.mp4", "160X120");
  W().lvFiles->topLevelItem(1)->setSelected(true);
  QAccessibleTableInterface* table = reader(W().lvFiles)->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->selectedRows(), QList<int>{1});
  EXPECT_EQ(reader(W().lvFiles)->text(QAccessible::Name), "Video File List:");
}

// The message box, the folder dialog and the open and save dialogs, as they come up
// from the window.
TEST_F(MainWindowKeyboardTest, TheMessageBoxAndTheDialogsAreReachedByTabAndNamed) {
  {
    TWhenShown<TTeMessageForm> box([&](TTeMessageForm& b) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
      ExpectReachableAndNamed(&b, "message box");
      b.done(mrOk);
    });
    window->ShowMessage("Please make sure the directory exists\n\n/nowhere");
    EXPECT_TRUE(box.Done());
  }
  {
    TWhenShown<QDialog> folder([&](QDialog& d) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
      ExpectReachableAndNamed(&d, "folder dialog");
      d.reject();
    });
    window->RunDirectoryDialog(tmp.path());
    EXPECT_TRUE(folder.Done());
  }
  for (const bool save : {false, true}) {
    TWhenShown<QFileDialog> file([&](QFileDialog& d) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
      ExpectReachableAndNamed(&d, save ? "save dialog" : "open dialog");
      d.reject();
    });
    TFileDialogSpec spec;
    spec.Title = "Files";
    spec.Filters = {"File List(*.lst)|*.lst"};
    if (save)
      window->RunSaveDialog(spec);
    else
      window->RunOpenDialog(spec);
    EXPECT_TRUE(file.Done());
  }
}

}  // namespace
