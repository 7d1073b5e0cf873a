// The main window on Wayland, in a compositor of the test's own (tests/e2e/wayland_e2e.sh
// starts a headless weston): driven in process with QTest events, since nothing can
// type into a headless compositor from outside. Every window the program opens must be
// exposed and painted, every pop-up and dialog must be the transient child of the
// window it belongs to, and Qt must not warn about anything (a pop-up the compositor
// refuses, a request it does not know): any warning fails the test.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <map>

#include "file_list_view.h"
#include "keyboard_walk.h"
#include "main_window.h"
#include "menu_steps.h"
#include "te_combo_box.h"
#include "te_dialogs.h"
#include "te_form.h"
#include "te_hint.h"
#include "te_list_box.h"
#include "te_label.h"
#include "te_message.h"
#include "te_panels.h"
#include "te_sedit.h"
#include "theme_manager.h"
#include "theme_switcher.h"

namespace {

// A bound that only a hang reaches: every wait below ends on the event it waits for.
constexpr int kHang = 120000;

// Every warning Qt gives fails the test that runs (or the run, between tests).
void FailOnWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
  if (type != QtDebugMsg && type != QtInfoMsg) ADD_FAILURE() << "Qt warned: " << text.toStdString();
}

// Which top-level windows have painted while exposed since they last showed.
class TPaintWatch : public QObject {
 public:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!o->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(o);
    if (e->type() == QEvent::Show && w->isWindow()) {
      painted_[w] = 0;
    } else if (e->type() == QEvent::Paint) {
      QWidget* top = w->window();
      if (top->windowHandle() && top->windowHandle()->isExposed()) ++painted_[top];
    }
    return false;
  }
  int Paints(QWidget* w) const {
    const auto it = painted_.find(w);
    return it == painted_.end() ? 0 : it->second;
  }

 private:
  std::map<QWidget*, int> painted_;
};
TPaintWatch* watch = nullptr;

// Waits until the window shows, exposed by the compositor, and has painted; false on a hang.
bool ShownAndPainted(QWidget* w, int paintsBefore = 0) {
  return QTest::qWaitFor(
      [&] {
        return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() &&
               watch->Paints(w) > paintsBefore;
      },
      kHang);
}

// The pop-up or dialog is painted on the screen as the transient child of owner.
void ExpectShownAsChildOf(QWidget* w, QWidget* owner, const char* what) {
  ASSERT_TRUE(ShownAndPainted(w)) << what << " never showed painted";
  ASSERT_NE(w->windowHandle(), nullptr) << what;
  EXPECT_EQ(w->windowHandle()->transientParent(), owner->windowHandle()) << what << " has another parent";
}

class WaylandTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString programDir = tmp.path() + "/bin/", outDir = tmp.path() + "/out/", inDir = tmp.path() + "/in/";
  std::unique_ptr<TMainWindow> window;

  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "wayland");
    for (const QString& d : {programDir, outDir, inDir}) QDir().mkpath(d);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VIDEOENC), programDir + "videoenc.dll"));
    QFile::setPermissions(programDir + "videoenc.dll", QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::link(QStringLiteral(SONOLIFT_THEMES_DIR), programDir + "themes"));
    QFile ini(tmp.path() + "/strings.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Common]\nstrOutputDir=" + outDir.toUtf8() + "\n");
  }
  void TearDown() override {
    if (window) window->Controller().FormDestroy();
    window.reset();
    ThemeManager().ClearCurrentTheme();
  }

  void Open() {
    TStartOptions o{QCoreApplication::applicationFilePath(), programDir, tmp.path() + "/strings.ini"};
    window = std::make_unique<TMainWindow>(o);
    window->OpenSink = [](const QString&) {};
    window->NoticeSink = [](const QString&, const QString&) {};
    window->Controller().FormCreate({});
    window->show();
    ASSERT_TRUE(ShownAndPainted(window.get())) << "the main window never showed painted";
    Shot("main-window");
  }
  const TMainWindowWidgets& W() const { return window->Widgets(); }
  void Click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
  void ExpectPage(QWidget* page) {
    const int before = watch->Paints(window.get());
    EXPECT_EQ(W().pages->currentWidget(), page);
    EXPECT_TRUE(ShownAndPainted(window.get(), before)) << "the page never painted";
  }
  // A clip of two seconds with picture and sound.
  QString MakeClip(const QString& name) {
    const QString path = inDir + name;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=2",
                            "-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-shortest", "-c:v", "mpeg4",
                            "-c:a", "aac", path});
    EXPECT_TRUE(ffmpeg.waitForFinished(kHang) && ffmpeg.exitCode() == 0) << ffmpeg.readAllStandardError().data();
    return path;
  }
  // With SONOLIFT_SHOTS set, the compositor's picture of the screen, named after the step.
  static void Shot(const QString& step) {
    static int shots = 0;
    const QString folder = qEnvironmentVariable("SONOLIFT_SHOTS");
    if (folder.isEmpty()) return;
    QApplication::processEvents();
    QDir().mkpath(folder);
    QDir dir(folder);
    const QStringList before = dir.entryList({"wayland-screenshot-*.png"});
    QProcess shooter;
    shooter.setWorkingDirectory(folder);
    shooter.start("weston-screenshooter", {});
    // The compositor answers the shooter only while this program's events are handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shooter.state() == QProcess::NotRunning; }, kHang))
        << "the screenshooter never ended";
    for (const QString& f : dir.entryList({"wayland-screenshot-*.png"}))
      if (!before.contains(f)) dir.rename(f, QStringLiteral("%1-%2.png").arg(++shots, 2, 10, QLatin1Char('0')).arg(step));
  }
};

TEST_F(WaylandTest, BothPagesShowAndTheOptionsListsDropDownAsChildrenOfTheWindow) {
  Open();
  Click(W().btnOption);
  ExpectPage(W().panelOption);
  Shot("options-page");

  // Every list of the page, whichever group holds it.
  for (TTeComboBox* combo : W().panelOption->findChildren<TTeComboBox*>()) {
    SCOPED_TRACE(combo->objectName().toStdString());
    const TRect b = combo->ButtonRect();
    QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    ASSERT_TRUE(combo->DroppedDown());
    ExpectShownAsChildOf(combo->ListBox()->window(), window.get(), "the drop-down list");
    Shot("dropped-" + combo->objectName());
    QTest::keyClick(combo->ListBox(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !combo->DroppedDown(); }, kHang));
  }
  for (QComboBox* combo : W().panelOption->findChildren<QComboBox*>()) {
    SCOPED_TRACE(combo->objectName().toStdString());
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    ExpectShownAsChildOf(popup, window.get(), "the drop-down list");
    Shot("dropped-" + combo->objectName());
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, kHang));
  }

  Click(W().btnBatch);
  ExpectPage(W().panelBatch);
}

// The system menu opens at the window's icon, its Theme submenu beside it; each kind of
// theme chosen there is put in force and the window paints in it.
TEST_F(WaylandTest, TheSystemMenuChangesTheThemeToEveryKind) {
  Open();
  const struct {
    QString Caption, Choice;
  } kinds[] = {
      {"sonolift.theme", programDir + "themes/sonolift.theme"},
      {"sonolift-graphite.theme", programDir + "themes/sonolift-graphite.theme"},
      {"&Flat", "Flat"},
      {"Office&XP", "OfficeXP"},
      {"&No theme (classic look)", "none"},
  };
  const auto indexOf = [](TTePopupWindow& level, const QString& caption) {
    for (int i = 0; i < level.Item()->Count(); ++i)
      if (level.Item()->Items(i)->Caption == caption) return i;
    return -1;
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Choice.toStdString());
    bool chosen = false;
    WhenAMenuRuns([&](TTePopupMenu&, TTePopupWindow& menu) {
      ExpectShownAsChildOf(&menu, window.get(), "the system menu");
      menu.SetHot(indexOf(menu, "T&heme"));
      ASSERT_GE(menu.Hot(), 0);
      // The submenu runs its own loop inside OpenHotSubmenu: its step waits for it.
      std::function<void()> whenSubmenuRuns = [&] {
        TTePopupWindow* sub = menu.ChildLevel();
        if (!sub || !sub->Tracking()) {
          QTimer::singleShot(0, whenSubmenuRuns);
          return;
        }
        ExpectShownAsChildOf(sub, &menu, "the Theme submenu");
        Shot("theme-submenu");
        sub->SetHot(indexOf(*sub, kind.Caption));
        EXPECT_GE(sub->Hot(), 0) << kind.Caption.toStdString();
        chosen = true;
        sub->ChooseHot();
      };
      QTimer::singleShot(0, whenSubmenuRuns);
      menu.OpenHotSubmenu();
    });
    const int before = watch->Paints(window.get());
    window->Frame().ShowSystemMenu(window->mapToGlobal(QPoint(8, 8)));
    ASSERT_TRUE(chosen);
    // The command runs once the menu has gone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ThemeSwitcher().Current() == kind.Choice; }, kHang));
    EXPECT_TRUE(ShownAndPainted(window.get(), before)) << "the window never painted in the new theme";
    Shot("theme-" + kind.Choice.section('/', -1));
  }
}

TEST_F(WaylandTest, AMissingFolderIsSaidInAMessageBoxOwnedByTheWindow) {
  Open();
  Click(W().btnOption);
  W().edtDirectory->setText(tmp.path() + "/nowhere");
  QString said;
  TWhenShown<TTeMessageForm> answer([&](TTeMessageForm& box) {
    ExpectShownAsChildOf(&box, window.get(), "the message box");
    said = box.Message()->Caption();
    Shot("message-box");
    QTest::keyClick(&box, Qt::Key_Return);
  });
  Click(W().btnBatch);
  EXPECT_TRUE(answer.Done());
  EXPECT_TRUE(said.startsWith("Please make sure the directory exists")) << said.toStdString();
  EXPECT_EQ(W().pages->currentWidget(), static_cast<QWidget*>(W().panelOption));
}

// The folder, open and save dialogs as the user meets them: two clips added through the
// open dialog, the list saved and loaded again, a row's hint, and the batch run to its end.
TEST_F(WaylandTest, TheDialogsTheHintAndABatchOfTwoClips) {
  const QString a = MakeClip("a.mp4"), b = MakeClip("b.mp4");
  Open();

  Click(W().btnOption);
  TWhenShown<QDialog> folder([&](QDialog& d) {
    ExpectShownAsChildOf(&d, window.get(), "the folder dialog");
    Shot("folder-dialog");
    d.reject();
  });
  Click(W().btnDir);
  EXPECT_TRUE(folder.Done());
  Click(W().btnBatch);
  ExpectPage(W().panelBatch);

  const auto fileDialogStep = [&](const QString& folderPath, const QString& typed, const char* what) {
    return [=, this](QFileDialog& d) {
      ExpectShownAsChildOf(&d, window.get(), what);
      Shot(QString(what).replace(' ', '-'));
      d.setDirectory(folderPath);
      d.findChild<QLineEdit*>("fileNameEdit")->setText(typed);
      static_cast<QDialog&>(d).accept();
    };
  };
  {
    TWhenShown<QFileDialog> open(fileDialogStep(inDir, "\"a.mp4\" \"b.mp4\"", "the open dialog"));
    Click(W().btnAddFile);
    EXPECT_TRUE(open.Done());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->RowCount() == 2; }, kHang));
  {
    TWhenShown<QFileDialog> save(fileDialogStep(tmp.path(), "clips.lst", "the save dialog"));
    Click(W().btnSaveList);
    EXPECT_TRUE(save.Done());
  }
  Click(W().btnClear);
  {
    TWhenShown<QFileDialog> load(fileDialogStep(tmp.path(), "clips.lst", "the load dialog"));
    Click(W().btnLoadList);
    EXPECT_TRUE(load.Done());
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->RowCount() == 2; }, kHang));
  EXPECT_EQ(window->RowFileName(0), a);
  EXPECT_EQ(window->RowFileName(1), b);

  // The hint of a row, from the toolkit's tool-tip request over it.
  QTreeWidget* list = W().lvFiles;
  const QRect row = list->visualItemRect(list->topLevelItem(0));
  QHelpEvent ask(QEvent::ToolTip, row.center(), list->viewport()->mapToGlobal(row.center()));
  QApplication::sendEvent(list->viewport(), &ask);
  ASSERT_TRUE(QTest::qWaitFor([] { return TTeHint::Window() && TTeHint::Window()->isVisible(); }, kHang));
  ExpectShownAsChildOf(TTeHint::Window(), window.get(), "the row's hint");
  Shot("row-hint");
  TTeHint::Window()->hide();

  Click(W().btnConvert);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Controller().Busy(); }, kHang));
  Shot("batch-done");
  EXPECT_EQ(window->RowProgress(0), "Done");
  EXPECT_EQ(window->RowProgress(1), "Done");
  EXPECT_GT(QFileInfo(outDir + "a.MP3").size(), 0);
  EXPECT_GT(QFileInfo(outDir + "b.MP3").size(), 0);
}

// A drag on the caption or a border is the compositor's to carry out (it declines here:
// no pointer, no seat): the window never moves or sizes itself by hand. Maximising asks
// the compositor too. The close button ends it.
TEST_F(WaylandTest, TheFrameLeavesMovesToTheCompositorAndCloses) {
  Open();
  QWindow* handle = window->windowHandle();
  const QRect before = window->geometry();
  const int caption = window->Frame().GetFrameClientRect().Top / 2;
  for (const QPoint& from : {QPoint(window->width() / 2, caption), QPoint(window->width() - 1, window->height() / 2)}) {
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    QTest::mouseMove(handle, from + QPoint(-60, 40));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, from + QPoint(-60, 40));
    QApplication::processEvents();
    EXPECT_EQ(window->geometry(), before);
  }
  // Maximised by the compositor, over its work area; restored to the size it had.
  const int paints = watch->Paints(window.get());
  window->Frame().Maximize();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() != before.size(); }, kHang));
  EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
  // The compositor's work area (weston keeps its panel): the whole width, most of the height.
  EXPECT_EQ(window->width(), window->screen()->geometry().width());
  EXPECT_GT(window->height(), before.height());
  EXPECT_TRUE(ShownAndPainted(window.get(), paints));
  Shot("maximised");
  window->Frame().Restore();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == before.size(); }, kHang));
  EXPECT_FALSE(window->windowState() & Qt::WindowMaximized);

  window->Frame().Close();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kHang));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Sonolift");
  QApplication::setDesktopFileName("com.quillmoor.Sonolift");
  qInstallMessageHandler(FailOnWarnings);
  watch = new TPaintWatch;
  app.installEventFilter(watch);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
