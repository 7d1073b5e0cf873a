// The main window's behaviour under the offscreen platform, over the fake
// transcoder.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "file_list_view.h"
#include "ini_file.h"
#include "transcoder_commands.h"
#include <QScrollBar>
#include "main_window.h"
#include "main_window_themes.h"
#include "covering_skin.h"
#include "home_label.h"
#include "te_combo_box.h"
#include "te_form.h"
#include "te_group_box.h"
#include "theme_switcher.h"
#include "te_label.h"
#include "te_message.h"
#include "te_panels.h"
#include "te_progress_bar.h"
#include "te_sedit.h"
#include "te_status_bar.h"
#include "theme_kinds.h"
#include "canvas.h"
#include "te_theme.h"
#include "te_theme.h"
#include "theme_manager.h"
#include "ui_thread.h"

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString programDir = tmp.path() + "/bin dir/", outDir = tmp.path() + "/out/", inDir = tmp.path() + "/in/";
  QStringList messages, opened;
  std::unique_ptr<TMainWindow> window;

  void SetUp() override {
    for (const QString& d : {programDir, outDir, inDir}) QDir().mkpath(d);
    QFile::copy(QStringLiteral(FAKE_VIDEOENC), programDir + "videoenc.dll");
    QFile::setPermissions(programDir + "videoenc.dll", QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
    Write(tmp.path() + "/strings.ini", "[Common]\nstrOutputDir=" + outDir.toUtf8() + "\n");
  }
  void TearDown() override {
    // A window that asked the application to end left every later event loop
    // (a modal dialog's) to return at once; a short run of the application's
    // own loop takes that back.
    if (window && window->TerminateRequested()) {
      QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
      QCoreApplication::exec();
    }
    if (window) window->Controller().FormDestroy();
    window.reset();
  }

  static void Write(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  QString Clip(const QString& name, const QByteArray& convert = "C write\nC exit 0\n") {
    Write(inDir + name, "P Duration: 00:00:09.00\nP Stream #0:0: Video: h264, 160x120\nP Stream #0:1: Audio: aac\n"
                        "C say Duration: 00:00:09.00\n" + convert);
    return inDir + name;
  }

  TMainWindow& Open(const QStringList& args = {}) {
    TStartOptions o{QCoreApplication::applicationFilePath(), programDir, tmp.path() + "/strings.ini"};
    window = std::make_unique<TMainWindow>(o);
    window->MessageSink = [this](const QString& m) { messages << m; };
    window->OpenSink = [this](const QString& t) { opened << t; };
    window->Controller().FormCreate(args);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    return *window;
  }
  const TMainWindowWidgets& W() const { return window->Widgets(); }
  void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
  bool WaitFor(const std::function<bool()>& pred, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
      if (t.elapsed() > ms) return false;
      QTest::qWait(20);
    }
    return true;
  }
  QString Progress(int row) const { return window->RowProgress(row); }
};

TEST_F(MainWindowTest, ShowsItsControlsWithCaptionsAndStartsOnTheBatchPage) {
  Open();
  EXPECT_EQ(window->windowTitle(), "Sonolift " SONOLIFT_VERSION);
  // The client area inside the frame is never smaller than the design size.
  EXPECT_EQ(window->contentsRect().size(), QSize(kDesignWidth, kDesignHeight));
  EXPECT_EQ(window->minimumSize(), window->size());
  EXPECT_EQ(W().pages->currentWidget(), static_cast<QWidget*>(W().panelBatch));
  EXPECT_TRUE(W().labelInfo->Caption().isEmpty());
  EXPECT_EQ(W().btnConvert->text(), "&Extract");
  EXPECT_EQ(W().btnBatch->text(), "&Batch      ");
  EXPECT_EQ(W().btnStopConvert->toolTip(), "Stop conversion");
  EXPECT_EQ(W().btnBatch->size(), QSize(84, 25));
  EXPECT_EQ(W().btnAddFile->size(), QSize(81, 25));
  EXPECT_EQ(W().lvFiles->headerItem()->text(1), "Information");
  // Stop has nothing to stop until a batch runs; everything else is usable.
  for (QPushButton* b : window->findChildren<QPushButton*>())
    EXPECT_EQ(b->isEnabled(), b != W().btnStopConvert) << b->objectName().toStdString();
  EXPECT_FALSE(window->acceptDrops());  // only the list takes drops
  EXPECT_TRUE(W().lvFiles->acceptDrops());
}

TEST_F(MainWindowTest, LeavingOptionsWithAMissingDirectoryIsRefusedWithFocusOnTheField) {
  Open();
  Click(W().btnOption);
  EXPECT_EQ(W().pages->currentWidget(), static_cast<QWidget*>(W().panelOption));
  EXPECT_EQ(W().labelInfo->Caption(), "Set options to control Sonolift");
  EXPECT_EQ(W().edtDirectory->text(), outDir);
  W().edtDirectory->setText(tmp.path() + "/nowhere");
  Click(W().btnBatch);
  EXPECT_EQ(messages, QStringList{"Please make sure the directory exists\n\n" + tmp.path() + "/nowhere"});
  EXPECT_EQ(W().pages->currentWidget(), static_cast<QWidget*>(W().panelOption));
  EXPECT_TRUE(W().edtDirectory->hasFocus());
  // Options again: the page stays as the user left it.
  Click(W().btnOption);
  EXPECT_EQ(W().edtDirectory->text(), tmp.path() + "/nowhere");
  EXPECT_FALSE(window->close());

  W().edtDirectory->setText(inDir.chopped(1));
  Click(W().btnBatch);
  EXPECT_EQ(W().pages->currentWidget(), static_cast<QWidget*>(W().panelBatch));
  EXPECT_EQ(W().labelInfo->Caption(), "Batch conversion");
  EXPECT_EQ(window->Controller().OutputDir(), inDir);
}

TEST_F(MainWindowTest, OptionValuesSurviveARestart) {
  Open();
  Click(W().btnOption);
  W().cbFileFormat->setCurrentIndex(6);
  W().cbAudioSampleRate->setCurrentIndex(1);
  W().cbAudioBitRate->setCurrentIndex(12);
  W().ckMono->setChecked(true);
  W().checkOverWrite->setChecked(true);
  W().cbNaming->SetItemIndex(1);
  EXPECT_TRUE(window->close());
  window->Controller().FormDestroy();
  window.reset();

  Open();
  EXPECT_EQ(W().cbFileFormat->currentText(), "AIFF");
  EXPECT_EQ(W().cbAudioSampleRate->currentText(), "22050");
  EXPECT_EQ(W().cbAudioBitRate->currentText(), "320");
  EXPECT_TRUE(W().ckMono->isChecked());
  Click(W().btnOption);
  EXPECT_TRUE(W().checkOverWrite->isChecked());
  EXPECT_EQ(W().cbNaming->ItemIndex(), 1);
}

// The Options page is made when first needed. Values given to the window before
// then (by the settings, by the controller) are what its controls hold once made,
// and read back as those controls would give them, out-of-range ones included.
TEST_F(MainWindowTest, TheOptionsPageIsMadeWhenFirstNeededWithTheValuesGivenBefore) {
  struct Case {
    int format, rate, bitRate, naming;
    QString directory;
    bool mono, overWrite;
    TMoreOptions more;
  };
  const Case cases[] = {
      {int(FormatList().indexOf("FLAC")), 99, -5, 7, "/x/" + QString(40000, u'd'), true, true, {true, 99, true}},
      {-1, 0, 3, -3, "", false, false, {false, 0, false}},
      {int(FormatList().indexOf("OPUS")), 2, 12, 1, "/tmp/a b/\u00e9", true, false, {true, 2, false}},
  };
  auto give = [](IMainView& v, const Case& c) {
    v.SetFormatIndex(c.format);
    v.SetSampleRateIndex(c.rate);
    v.SetBitRateIndex(c.bitRate);
    v.SetNamingIndex(c.naming);
    v.SetDirectoryText(c.directory);
    v.SetMono(c.mono);
    v.SetOverWriteChecked(c.overWrite);
    v.SetMoreOptions(c.more);
  };
  auto read = [](IMainView& v) {
    const TMoreOptions more = *v.MoreOptions();
    return QStringList{QString::number(v.FormatIndex()), QString::number(v.SampleRateIndex()),
                       QString::number(v.BitRateIndex()), QString::number(v.NamingIndex()),
                       v.DirectoryText(), QString::number(v.Mono()), QString::number(v.OverWriteChecked()),
                       QString::number(more.CopyAudio), QString::number(more.Jobs), QString::number(more.SkipExisting)};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Open();
    ASSERT_EQ(window->findChild<QWidget*>("edtDirectory"), nullptr);
    give(*window, c);
    const QStringList before = read(*window);
    EXPECT_EQ(W().cbFileFormat->currentIndex(), before[0].toInt());  // made here
    EXPECT_EQ(read(*window), before);
    EXPECT_EQ(W().cbAudioSampleRate->currentIndex(), before[1].toInt());
    EXPECT_EQ(W().cbNaming->ItemIndex(), before[3].toInt());
    EXPECT_EQ(W().edtDirectory->text(), before[4]);
    EXPECT_EQ(W().ckMono->isChecked(), c.mono);
    EXPECT_EQ(W().cbJobs->currentIndex() + 1, before[8].toInt());
    const QString format = FormatList().value(before[0].toInt());
    EXPECT_EQ(W().cbAudioBitRate->isEnabled(), format != u"FLAC");
    EXPECT_EQ(W().cbAudioSampleRate->isEnabled(), format != u"OPUS");
    // The made controls take the same values to the same effect.
    give(*window, c);
    EXPECT_EQ(read(*window), before);
    window->Controller().FormDestroy();
    window.reset();
  }

  // Made by its button, as a user first opens it: shown, with the keyboard in the
  // directory that the settings gave.
  Open();
  ASSERT_EQ(window->findChild<QWidget*>("edtDirectory"), nullptr);
  Click(window->findChild<QPushButton*>("btnOption"));
  auto* directory = window->findChild<QLineEdit*>("edtDirectory");
  ASSERT_NE(directory, nullptr);
  EXPECT_EQ(window->findChild<QStackedLayout*>()->currentWidget(), window->findChild<QWidget*>("panelOption"));
  EXPECT_TRUE(directory->isVisible());
  EXPECT_TRUE(directory->hasFocus());
  EXPECT_EQ(QDir::cleanPath(directory->text()), QDir::cleanPath(outDir));
}

// The Options page by mouse in the whole window, under every theme kind: the naming
// list opens from its button and takes a clicked row, the format list takes a clicked
// item of its drop-down list, a folder is typed into the directory; leaving the page
// hands all of it to the controller.
TEST_F(MainWindowTest, TheOptionsPageWorksByMouseUnderEveryThemeKind) {
  for (const QString& choice : {QStringLiteral("stored"), QStringLiteral("Flat"), QStringLiteral("OfficeXP"),
                                QStringLiteral("none")}) {
    SCOPED_TRACE(choice.toStdString());
    Open();
    QString why;
    ASSERT_TRUE(window->ThemeSwitcher().Choose(choice, &why)) << why.toStdString();
    Click(W().btnOption);
    ASSERT_EQ(W().pages->currentWidget(), static_cast<QWidget*>(W().panelOption));
    EXPECT_TRUE(W().edtDirectory->hasFocus());  // the page opens in its first field

    TTeComboBox* naming = W().cbNaming;
    EXPECT_TRUE(naming->ReadOnly());
    EXPECT_EQ(naming->ComboStyle(), kcsDropDownList);
    EXPECT_EQ(naming->BevelWidth(), 1);
    EXPECT_EQ(naming->BorderWidth(), 3);
    // One line of text and the frame around it.
    EXPECT_GE(naming->height(), QFontMetrics(naming->font()).height() + 2) << naming->height();
    EXPECT_GE(W().edtDirectory->height(), 21);
    EXPECT_LE(W().edtDirectory->height(), 23);
    const TRect b = naming->ButtonRect();
    QTest::mouseClick(naming, Qt::LeftButton, {}, QPoint((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2));
    ASSERT_TRUE(naming->DroppedDown());
    TTeListBox* list = naming->ListBox();
    QTest::mouseClick(list, Qt::LeftButton, {},
                      QPoint(20, list->ContentRect().Top + naming->ItemHeight() + naming->ItemHeight() / 2));
    EXPECT_FALSE(naming->DroppedDown());
    EXPECT_EQ(naming->ItemIndex(), 1);

    TTeSComboBox* format = W().cbFileFormat;
    EXPECT_EQ(format->ItemHeight(), 16);
    QTest::mouseClick(format, Qt::LeftButton);
    ASSERT_TRUE(format->DroppedDown());
    QTest::qWait(QApplication::doubleClickInterval() + 100);  // a release this soon belongs to the opening click
    QAbstractItemView* view = format->view();
    const QRect wav = view->visualRect(view->model()->index(4, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, wav.center());
    EXPECT_TRUE(WaitFor([&] { return !format->DroppedDown(); }, 2000));
    EXPECT_EQ(format->currentText(), "WAV");

    QTest::mouseClick(W().edtDirectory, Qt::LeftButton);
    W().edtDirectory->selectAll();
    QTest::keyClicks(W().edtDirectory, inDir);
    Click(W().btnBatch);
    EXPECT_EQ(W().pages->currentWidget(), static_cast<QWidget*>(W().panelBatch));
    EXPECT_EQ(window->Controller().OutputDir(), inDir);
    EXPECT_EQ(window->FormatIndex(), 4);
    EXPECT_EQ(window->NamingIndex(), 1);
    window->Controller().FormDestroy();
    window.reset();
  }
}

TEST_F(MainWindowTest, BatchDisablesTheListButtonsAndRefusesDeleteAndClosingUntilItEnds) {
  QStringList notices;
  Open({Clip("a.mp4", "C say size= 1kB time=00:00:03.00 bitrate=1\nC sleep 1\nC write\nC exit 0\n"), Clip("b.mp4")});
  ASSERT_EQ(window->RowCount(), 2);
  EXPECT_EQ(W().pages->currentWidget(), static_cast<QWidget*>(W().panelBatch));
  window->NoticeSink = [&](const QString& title, const QString& body) { notices << title + "|" + body; };
  QTest::keyClick(window.get(), Qt::Key_E, Qt::AltModifier);  // Alt+E extracts
  ASSERT_TRUE(WaitFor([&] { return Progress(0) == "33.3%" || Progress(0) == "33,3%"; }));
  // The user turns to another window while the batch runs.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  for (QPushButton* b : {W().btnAddFile, W().btnLoadList, W().btnSaveList, W().btnConvert, W().btnOption, W().btnClear})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  for (QPushButton* b : {W().btnStopConvert, W().btnBatch, W().btnHelp, W().btnOutput})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(W().sbConvert->Panel(1)->Text().startsWith("Batch converting")) << W().sbConvert->Panel(1)->Text().toStdString();
  W().lvFiles->selectAll();
  QTest::keyClick(W().lvFiles, Qt::Key_Delete);
  EXPECT_EQ(window->RowCount(), 2);
  EXPECT_FALSE(window->close());
  EXPECT_EQ(messages.back(), "Busy! Please stop the conversion before exit");
  // The frame's close button and system menu close the same way.
  messages.clear();
  window->Frame().Close();
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(messages, QStringList{"Busy! Please stop the conversion before exit"});

  ASSERT_TRUE(WaitFor([&] { return !window->Controller().Busy(); }));
  EXPECT_EQ(Progress(0), "Done");
  EXPECT_EQ(Progress(1), "Done");
  // The window was not the active one: the desktop is told, once.
  EXPECT_EQ(notices, QStringList{"Sonolift: batch finished|2 done"});
  EXPECT_EQ(W().progConvert->Position(), 100);
  EXPECT_TRUE(W().sbConvert->Panel(1)->Text().startsWith("2 done, 0 failed, 0 skipped, 0 stopped in "));
  EXPECT_TRUE(W().sbConvert->Panel(1)->Text().endsWith("; files in " + outDir));
  EXPECT_TRUE(W().btnConvert->isEnabled());
  EXPECT_FALSE(W().btnStopConvert->isEnabled());
  QTest::keyClick(W().lvFiles, Qt::Key_Delete);
  EXPECT_EQ(window->RowCount(), 0);
  EXPECT_TRUE(window->close());
}

TEST_F(MainWindowTest, ArgumentsThatGiveNoRowEndTheProgram) {
  Write(inDir + "bad.avi", "P nothing\n");
  Open({inDir + "bad.avi"});
  EXPECT_TRUE(window->TerminateRequested());
  EXPECT_EQ(messages, QStringList{"Unsupported or bad video file: " + inDir + "bad.avi!"});
}

TEST_F(MainWindowTest, DroppedFilesAndListsAreAddedInDropOrder) {
  Open();
  Write(inDir + "x.lst", "#Sonolift File List\r\n" + Clip("c.mp4").toUtf8() + "\r\n");
  auto* mime = new QMimeData();
  mime->setUrls({QUrl::fromLocalFile(Clip("a.mp4")), QUrl::fromLocalFile(inDir + "x.lst"),
                 QUrl::fromLocalFile(Clip("b.mp4"))});
  const QPoint at = W().lvFiles->viewport()->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(W().lvFiles->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(W().lvFiles->viewport(), &drop);
  ASSERT_TRUE(WaitFor([&] { return window->RowCount() == 3; }));
  EXPECT_EQ(window->RowFileName(0), inDir + "a.mp4");
  EXPECT_EQ(window->RowFileName(1), inDir + "c.mp4");
  EXPECT_EQ(window->RowFileName(2), inDir + "b.mp4");
  delete mime;
}

TEST_F(MainWindowTest, HelpAndTheMakerLabelOpenLocalPages) {
  Open();
  Click(W().btnHelp);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].endsWith("help.html"));
  EXPECT_EQ(W().labelInfo->Caption(), "Get help information");
  QTest::mouseClick(W().labelHome, Qt::LeftButton);
  ASSERT_EQ(opened.size(), 2);
  EXPECT_TRUE(opened[1].endsWith("about.html"));
}

TEST_F(MainWindowTest, StoredThemeIsInForceForTheWindowAndItsFrame) {
  ASSERT_FALSE(TMainWindowThemes::StoredPayload().isEmpty()) << "the program carries no stored theme";
  TMainWindow& w = Open();
  TMainWindowThemes& themes = w.Themes();
  ASSERT_EQ(themes.ThemeList().Themes().Count(), 1);
  const QString stored = themes.ThemeList().Themes().Items(0)->ThemeStore();
  EXPECT_EQ(themes.Engine().ThemeIndex(), 0);
  EXPECT_EQ(themes.Link().ThemeIndex(), 0);
  EXPECT_EQ(themes.Engine().ThemeBuilding(), QStringLiteral("No theme"));
  TteTheme* current = ThemeManager().CurrentTheme();
  TteTheme* frame = themes.Link().GetTheme();
  ASSERT_NE(current, nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_NE(current, frame) << "the frame must hold a theme of its own";
  EXPECT_EQ(current->Name, stored);
  EXPECT_EQ(frame->Name, stored);
  EXPECT_TRUE(frame->HasWindow(0, QStringLiteral("default")));
}

// The running window follows the theme in force: after each change the left
// column's panel and a page button are what that theme paints (outside their
// children and the caption), and with no theme the classic raised bevel.
TEST_F(MainWindowTest, EveryControlRepaintsInTheThemeMadeCurrent) {
  Open();
  window->show();
  TTePanel& panel = *W().panelLeft;
  QPushButton& button = *W().btnHelp;
  for (const ThemeKind& kind : ThemeKinds()) {
    TteTheme* theme = MakeCurrent(kind.Make());
    QCoreApplication::processEvents();
    const QImage shot = Grab(panel);
    const int w = panel.width(), h = panel.height();
    // The bottom rows of the column hold no control.
    const TRect children{0, 0, w, h - 6};
    if (!theme) {
      EXPECT_EQ(shot.pixel(0, h - 2), Rgb(GetSysColor(COLOR_BTNHIGHLIGHT))) << kind.Name;
      EXPECT_EQ(shot.pixel(w - 1, h - 1), Rgb(GetSysColor(COLOR_3DDKSHADOW))) << kind.Name;
      continue;
    }
    auto ref = FaceBitmap(w, h);
    theme->PaintPanel(0, ref->Canvas(), {0, 0, w, h}, "default");
    EXPECT_EQ(FirstDifference(shot, *ref, children), "") << kind.Name << " panel";

    const int bw = button.width(), bh = button.height();
    auto face = FaceBitmap(bw, bh);
    theme->PaintButton(0, face->Canvas(), ButtonInfo({0, 0, bw, bh}, 0), "default");
    // The top and bottom four rows, inside the rounded corners: no glyph, no text.
    QImage edges = Grab(button);
    for (int y = 4; y < bh - 4; ++y)
      for (int x = 0; x < bw; ++x) edges.setPixel(x, y, face->GetPixel(x, y) | 0xFF000000u);
    for (int y : {0, 1, 2, 3, bh - 4, bh - 3, bh - 2, bh - 1})
      for (int x : {0, 1, 2, 3, bw - 4, bw - 3, bw - 2, bw - 1}) edges.setPixel(x, y, face->GetPixel(x, y) | 0xFF000000u);
    EXPECT_EQ(FirstDifference(edges, *face), "") << kind.Name << " button";
  }
  ThemeManager().ClearCurrentTheme();
}

// A truncated payload and a packed stream with nothing behind its magic.
// A remembered theme file that no longer gives a usable look (gone, damaged, or a frame
// that covers the window) leaves the built-in theme in force, and the user is told why.
TEST_F(MainWindowTest, ARememberedThemeThatCannotBeUsedFallsBackToTheBuiltInOneWithAWord) {
  const QString covering = tmp.filePath("covering.uskn");
  WriteCoveringSkin(covering);
  const QString damaged = tmp.filePath("damaged.oskn");
  Write(damaged, "_DCT\0not a skin at all");
  for (const QString& file : {tmp.filePath("gone.uskn"), damaged, covering}) {
    Write(tmp.path() + "/strings.ini",
          "[Common]\nstrOutputDir=" + outDir.toUtf8() + "\n[Sonolift]\nTheme=" + file.toUtf8() + "\n");
    messages.clear();
    Open();
    ASSERT_TRUE(WaitFor([&] { return !messages.isEmpty(); })) << file.toStdString();
    EXPECT_TRUE(messages.first().contains(file)) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().endsWith("The built-in theme is used instead.")) << messages.first().toStdString();
    EXPECT_EQ(window->ThemeSwitcher().Current(), kStoredThemeChoice);
    window->Controller().FormDestroy();
    window.reset();
  }
}

TEST(MainWindowThemes, DamagedStoredThemeLeavesNoThemeAndNoFailure) {
  for (const QByteArray& payload :
       {QByteArray("\x02\xff\xff\xff\x7f", 5), QByteArray("\x02\0\0\0\0\x07\0\0\0\0\0\0\0OVMSSTL", 20)}) {
    TMainWindowThemes themes(payload);
    EXPECT_FALSE(themes.Link().GetTheme() && themes.Link().GetTheme()->HasWindow(0, QStringLiteral("default")));
  }
}

// What a theme shows of itself: a frame, buttons in every state, a panel, an edit box
// and a check box painted onto white, and its colour table.
QImage Sample(TteTheme& theme) {
  QImage image(240, 160, QImage::Format_ARGB32);
  image.fill(Qt::white);
  TCanvas canvas(&image);
  const QString object = QStringLiteral("default");
  const uint16_t buttons = WindowButtonBit(kbiSysMenu) | WindowButtonBit(kbiClose) | WindowButtonBit(kbiMinimize);
  theme.PaintWindow(0, canvas, WindowInfo(Bounds(0, 0, 240, 160), true, buttons, QStringLiteral("Sonolift")), object);
  for (uint8_t state = 0; state < 5; ++state)
    theme.PaintButton(0, canvas, TteButtonInfo{Bounds(8 + state * 44, 36, 40, 24), state}, object);
  theme.PaintPanel(0, canvas, Bounds(8, 66, 100, 40), object);
  theme.PaintEdit(0, canvas, TteEditInfo{Bounds(112, 66, 100, 22), 0}, object);
  theme.PaintCheckBox(0, canvas, TteCheckBoxInfo{Bounds(112, 92, 16, 16), 1}, object);
  for (int i = 0; i < kThemeColorCount; ++i) image.setPixel(i, 159, uint32_t(theme.Colors().GetColor(i)));
  return image;
}

// The frame's theme is the engine's copied, not built again: it must be what building
// the stored item gives, and stay apart from the engine's theme through shifts.
TEST(MainWindowThemes, TheFramesThemeIsTheStoredItemAsBuiltAndShiftsOnItsOwn) {
  TMainWindowThemes themes;
  TteTheme* frame = themes.Link().GetTheme();
  TteTheme* current = ThemeManager().CurrentTheme();
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(current, nullptr);
  ASSERT_NE(frame, current);
  const std::unique_ptr<TteTheme> built = themes.ThemeList().Themes().Items(0)->CreateTheme(ThemeManager());
  ASSERT_NE(built, nullptr);
  const QImage unshifted = Sample(*built);
  EXPECT_EQ(Sample(*frame), unshifted);
  EXPECT_EQ(Sample(*current), unshifted);

  themes.Engine().SetDeltaHue(90);
  EXPECT_NE(Sample(*current), unshifted);
  EXPECT_EQ(Sample(*frame), unshifted) << "the engine's shift reached the frame";

  themes.Link().SetDeltaHue(60);
  themes.Link().SetDeltaBrightness(-30);
  built->SetDeltaHue(60);
  built->SetDeltaBrightness(-30);
  EXPECT_EQ(Sample(*frame), Sample(*built));
  themes.Link().SetDeltaHue(0);
  themes.Link().SetDeltaBrightness(0);
  EXPECT_EQ(Sample(*frame), unshifted);
  themes.Engine().SetDeltaHue(0);
  EXPECT_EQ(Sample(*current), unshifted);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName("Sonolift");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

namespace {

// The file list with more rows than it shows: its skinned vertical bar lies over Qt's
// (what the window shows there is the skinned bar), and the three columns fit the
// page at the window's first size, so short names need no horizontal bar.
TEST_F(MainWindowTest, TheFileListsSkinnedBarShowsOverQtsAndTheColumnsFit) {
  Open();
  TFileListView* list = W().lvFiles;
  // Empty, at the first size: "File Name" 200, "Progress" at least the default 50 and
  // its caption whole, and the three within the list.
  const int caption = QFontMetrics(list->header()->font()).horizontalAdvance("Progress");
  EXPECT_EQ(list->header()->sectionSize(0), 200);
  EXPECT_GE(list->header()->sectionSize(2), std::max(50, caption + 6));
  EXPECT_LE(list->header()->sectionPosition(2) + list->header()->sectionSize(2), list->viewport()->width());
  EXPECT_GE(list->header()->sectionSize(1), 100);
  // The window made larger keeps the widths.
  const int progress = list->header()->sectionSize(2);
  window->resize(window->size() + QSize(150, 0));
  QApplication::processEvents();
  EXPECT_EQ(list->header()->sectionSize(2), progress);
  window->resize(window->minimumSize());
  QApplication::processEvents();
  for (int i = 0; i < 40; ++i) window->AddRow(QStringLiteral("/in/clip %1.mp4").arg(i), QStringLiteral("160X120"));
  ASSERT_TRUE(WaitFor([&] { return list->verticalScrollBar()->isVisibleTo(list); }));
  QApplication::processEvents();
  TTeInplaceScrollBar* bar = list->VertInplaceBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_FALSE(list->horizontalScrollBar()->isVisibleTo(list));
  EXPECT_LE(list->header()->sectionPosition(2) + list->header()->sectionSize(2), list->viewport()->width());
  const QImage whole = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage own = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QPoint at = bar->mapTo(window.get(), QPoint(0, 0));
  for (int y = 0; y < own.height(); y += 7)
    for (int x = 0; x < own.width(); x += 3)
      ASSERT_EQ(whole.pixel(at.x() + x, at.y() + y), own.pixel(x, y)) << x << "," << y;
}

// Answers the modal windows that come up, in turn, while the code under test
// waits in them: each step is taken once the window it expects is the modal one.
class ModalScript {
 public:
  using Step = std::function<bool(QWidget* modal)>;  // true when it acted
  explicit ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
    timer_.callOnTimeout([this] {
      if (next_ < steps_.size() && steps_[next_](QApplication::activeModalWidget())) ++next_;
    });
    timer_.start(10);
  }
  size_t Done() const { return next_; }

 private:
  std::vector<Step> steps_;
  size_t next_ = 0;
  QTimer timer_;
};

TEST_F(MainWindowTest, SaveListAsksBeforeReplacingAFileAndKeepsTheNameAsTyped) {
  Open();
  window->AddRow(inDir + "a.mp4", "160X120");
  const QString existing = tmp.path() + "/chosen by mistake.lst";
  struct Case {
    const char* Name;
    QString Typed;
    QMessageBox::StandardButton Answer;  // NoButton: no question expected
    QString Written;                     // the file the list is in afterwards; empty: none
  };
  const std::vector<Case> cases = {
      {"No keeps the file", existing, QMessageBox::No, QString()},
      {"Yes replaces it", existing, QMessageBox::Yes, existing},
      {"a new name is written as typed, without an extension", tmp.path() + "/plain", QMessageBox::NoButton,
       tmp.path() + "/plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Write(existing, "#Sonolift File List\r\n/the/200/entries.mp4\r\n");
    QString question;
    std::vector<ModalScript::Step> steps = {[&](QWidget* m) {
      auto* d = qobject_cast<QFileDialog*>(m);
      if (!d) return false;
      // Typed into the name field, as the user would.
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      if (!name) return false;
      d->setDirectory(QFileInfo(c.Typed).path());
      name->setText(QFileInfo(c.Typed).fileName());
      QMetaObject::invokeMethod(d, &QDialog::accept, Qt::QueuedConnection);
      return true;
    }};
    if (c.Answer != QMessageBox::NoButton)
      steps.push_back([&](QWidget* m) {
        auto* box = qobject_cast<QMessageBox*>(m);
        if (!box) return false;
        question = box->text();
        box->button(c.Answer)->click();
        return true;
      });
    if (c.Written.isEmpty())
      steps.push_back([](QWidget* m) {
        auto* d = qobject_cast<QFileDialog*>(m);
        if (!d) return false;
        d->reject();
        return true;
      });
    ModalScript script(steps);
    Click(W().btnSaveList);
    EXPECT_EQ(script.Done(), steps.size());
    if (c.Answer != QMessageBox::NoButton) {
      EXPECT_TRUE(question.contains("already exists")) << question.toStdString();
    }
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().contains("/the/200/entries.mp4"), c.Written != existing);
    if (!c.Written.isEmpty()) {
      QFile w(c.Written);
      ASSERT_TRUE(w.open(QIODevice::ReadOnly));
      EXPECT_EQ(w.readAll(), "#Sonolift File List\r\n" + (inDir + "a.mp4").toUtf8() + "\r\n");
    }
  }
}

TEST_F(MainWindowTest, WhatTheDesktopCannotOpenIsSaid) {
  Open();
  window->OpenSink = nullptr;
  QStringList asked;
  window->UrlOpener = [&](const QUrl& url) {
    asked << url.toString();
    return false;
  };
  Write(programDir + "help.html", "<p>help</p>");
  window->AddRow(Clip("a.mp4"), "160X120");
  Click(W().btnHelp);
  Click(W().btnOutput);
  W().lvFiles->topLevelItem(0)->setSelected(true);
  window->Controller().lvFilesDblClick();
  ASSERT_EQ(asked.size(), 3);
  const QStringList targets = {programDir + "help.html", outDir, inDir + "a.mp4"};
  ASSERT_EQ(messages.size(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(messages[i], "There is no program on this desktop to open \"" + targets[i] + "\".");

  // A page that is not there is named as missing, without asking the desktop.
  messages.clear();
  asked.clear();
  QFile::remove(programDir + "help.html");
  Click(W().btnHelp);
  EXPECT_TRUE(asked.isEmpty());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("No such file: ")) << messages[0].toStdString();
  EXPECT_TRUE(messages[0].endsWith("help.html")) << messages[0].toStdString();
}

TEST_F(MainWindowTest, MissingFilesAndListsWithoutHeaderAreSaidOncePerList) {
  const QString a = Clip("a.mp4");
  QByteArray text = "#Sonolift File List\r\n" + a.toUtf8() + "\r\n";
  for (int i = 0; i < 12; ++i) text += (inDir + QString("gone %1.mp4").arg(i)).toUtf8() + "\r\n";
  Write(inDir + "many.lst", text);
  Write(inDir + "plain.lst", a.toUtf8() + "\r\n");
  Open({inDir + "gone.mp4", inDir + "many.lst", inDir + "plain.lst"});
  ASSERT_EQ(messages.size(), 3) << messages.join("\n---\n").toStdString();
  EXPECT_EQ(messages[0], "No such file: " + inDir + "gone.mp4");
  QStringList lines;
  for (int i = 0; i < 10; ++i)
    lines << "No such file: " + inDir + QString("gone %1.mp4 (listed in ").arg(i) + inDir + "many.lst)";
  lines << "(2 more not shown)";
  EXPECT_EQ(messages[1], lines.join("\n"));
  EXPECT_EQ(messages[2], "Not a Sonolift list file (its first line is not \"#Sonolift File List\"): " + inDir + "plain.lst");
  EXPECT_EQ(window->RowCount(), 1);
}

TEST_F(MainWindowTest, EveryMessageBoxIsCentredOnTheWindow) {
  Open();
  window->MessageSink = nullptr;
  window->move(40, 30);
  std::vector<QRect> boxes;
  window->MsgBox().OnBoxShown = [&](TTeMessageForm& box) {
    boxes.push_back(box.frameGeometry());
    box.done(mrOk);
  };
  const QRect frame = window->frameGeometry();
  window->ShowMessage("Unsupported or bad video file: /a.mp4!");
  window->ShowMessage("Unsupported or bad video file: /a much longer name, so that this box is wider than the last one.mp4!");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].width(), boxes[1].width());
  for (const QRect& b : boxes) {
    EXPECT_LE(std::abs(b.center().x() - frame.center().x()), 1) << b.x() << " " << frame.x();
    EXPECT_LE(std::abs(b.center().y() - frame.center().y()), 1) << b.y() << " " << frame.y();
  }
}

TEST_F(MainWindowTest, OpenThemeFileStartsInTheUsersThemesFolder) {
  const QByteArray before = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.path() + "/data"));
  Open();
  QString folder, typed = "?";
  ModalScript script({[&](QWidget* m) {
    auto* d = qobject_cast<QFileDialog*>(m);
    if (!d) return false;
    folder = d->directory().absolutePath();
    if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) typed = name->text();
    d->reject();
    return true;
  }});
  const QString chosen = window->ThemeSwitcher().AskThemeFile();
  if (before.isNull())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", before);
  EXPECT_EQ(script.Done(), 1u);
  EXPECT_TRUE(chosen.isEmpty());
  EXPECT_EQ(folder, tmp.path() + "/data/sonolift/themes");
  EXPECT_EQ(typed, "");
}

TEST_F(MainWindowTest, TheStatusBarKeepsItsPanelsAtTheFootOfThePage) {
  Open();
  for (int grow : {0, 200}) {
    SCOPED_TRACE(grow);
    window->resize(window->minimumSize() + QSize(grow, grow));
    QApplication::processEvents();
    TTeStatusBar* bar = W().sbConvert;
    // Along the foot of the page's client area (inside the frame the theme gives it).
    const QRect at(bar->mapTo(W().panelBatch, QPoint(0, 0)), bar->size());
    const QRect client = W().panelBatch->contentsRect();
    EXPECT_EQ(at.left(), client.left());
    EXPECT_EQ(at.right(), client.right());
    EXPECT_EQ(at.bottom(), client.bottom());
    EXPECT_EQ(bar->height(), 25);
    EXPECT_EQ(bar->GetPanelRect(0).Width(), 100);
    EXPECT_EQ(bar->GetPanelRect(1).Width(), 300);
  }
}

TEST_F(MainWindowTest, OnlyTheFileListTakesDrops) {
  Open();
  Click(W().btnOption);
  auto* mime = new QMimeData();
  mime->setText("/some/folder");
  mime->setUrls({QUrl::fromLocalFile(Clip("a.mp4"))});
  W().edtDirectory->setText(outDir);
  const QPoint at = W().edtDirectory->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(W().edtDirectory, &enter);
  EXPECT_FALSE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(W().edtDirectory, &drop);
  EXPECT_EQ(W().edtDirectory->text(), outDir);
  EXPECT_EQ(window->RowCount(), 0);
  delete mime;
}

// The "More" group: its controls under "Encoding:", stored in their own
// section (never in "Common"), read back on the next start.
TEST_F(MainWindowTest, TheMoreGroupIsStoredInItsOwnSectionAndSurvivesARestart) {
  Open();
  Click(W().btnOption);
  EXPECT_EQ(W().grpMore->Caption(), "More");
  EXPECT_EQ(W().ckCopyAudio->text(), "Keep the original audio when the format can hold it");
  EXPECT_EQ(W().ckSkipExisting->text(), "Skip files whose output exists");
  QStringList jobs;
  for (int i = 0; i < W().cbJobs->count(); ++i) jobs << W().cbJobs->itemText(i);
  QStringList expected;
  for (int n = 1; n <= TfrmMain::MaxJobs(); ++n) expected << QString::number(n);
  EXPECT_EQ(jobs, expected);
  EXPECT_EQ(W().cbJobs->currentText(), "1");
  EXPECT_FALSE(W().ckCopyAudio->isChecked());
  EXPECT_FALSE(W().ckSkipExisting->isChecked());
  // Under "Encoding:", inside the page, with nothing over another.
  const QRect encoding = W().grpEncoding->geometry(), more = W().grpMore->geometry();
  EXPECT_GT(more.top(), encoding.bottom());
  EXPECT_LE(more.bottom(), W().panelOption->contentsRect().bottom());
  for (QWidget* c : std::initializer_list<QWidget*>{W().ckCopyAudio, W().cbJobs, W().ckSkipExisting})
    EXPECT_TRUE(W().grpMore->contentsRect().contains(c->geometry())) << c->objectName().toStdString();

  QTest::mouseClick(W().ckCopyAudio, Qt::LeftButton);
  QTest::mouseClick(W().ckSkipExisting, Qt::LeftButton);
  W().cbJobs->setCurrentIndex(W().cbJobs->count() - 1);
  Click(W().btnBatch);
  EXPECT_TRUE(window->Controller().CopyAudio);
  EXPECT_TRUE(window->Controller().SkipExisting);
  EXPECT_EQ(window->Controller().Jobs, TfrmMain::MaxJobs());
  EXPECT_TRUE(window->close());
  window->Controller().FormDestroy();
  window.reset();
  const TIniFile ini(tmp.path() + "/strings.ini");
  EXPECT_EQ(ini.ReadInteger("Sonolift", "CopyAudio", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Sonolift", "SkipExisting", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Sonolift", "Jobs", -1), TfrmMain::MaxJobs());
  for (const char* key : {"CopyAudio", "Jobs", "SkipExisting"})
    EXPECT_EQ(ini.ReadString("Common", key, "absent"), "absent") << key;

  Open();
  EXPECT_TRUE(window->Controller().CopyAudio);
  Click(W().btnOption);
  EXPECT_TRUE(W().ckCopyAudio->isChecked());
  EXPECT_TRUE(W().ckSkipExisting->isChecked());
  EXPECT_EQ(W().cbJobs->currentIndex(), TfrmMain::MaxJobs() - 1);
}

// A lossless FLAC has no bit rate, Opus has one sample rate: the list that does
// not apply is off while that format is chosen; the others leave both on.
TEST_F(MainWindowTest, FlacAndOpusTurnOffTheListThatDoesNotApply) {
  Open();
  Click(W().btnOption);
  struct Case {
    const char* format;
    bool rate, bitRate;
  };
  for (const Case& c : {Case{"FLAC", true, false}, Case{"OPUS", false, true}, Case{"3GP", true, true},
                        Case{"M4A", true, true}, Case{"FLAC", true, false}, Case{"MP3", true, true}}) {
    SCOPED_TRACE(c.format);
    const int index = int(FormatList().indexOf(c.format));
    ASSERT_GE(index, 0);
    W().cbFileFormat->setCurrentIndex(index);
    EXPECT_EQ(W().cbAudioSampleRate->isEnabled(), c.rate);
    EXPECT_EQ(W().cbAudioBitRate->isEnabled(), c.bitRate);
  }
  // Chosen by a stored setting too.
  W().cbFileFormat->setCurrentIndex(int(FormatList().indexOf("OPUS")));
  EXPECT_TRUE(window->close());
  window->Controller().FormDestroy();
  window.reset();
  Open();
  EXPECT_FALSE(W().cbAudioSampleRate->isEnabled());
}

// Two jobs in the window: both rows run at once, each with its own percentage,
// the batch's bar their sum; Stop ends both and removes both partial outputs;
// the status panel says how the batch ended and where its files went.
TEST_F(MainWindowTest, SeveralJobsRunSideBySideAndStopEndsThemAll) {
  const QString gate = tmp.path() + "/gate";  // never opened
  const QByteArray slow = "C say size= 1kB time=00:00:03.00 bitrate=1\nC write\nC wait " + gate.toUtf8() + "\nC exit 0\n";
  Open({Clip("a.mp4", slow), Clip("b.mp4", slow), Clip("c.mp4", slow)});
  window->Controller().Jobs = 2;
  Click(W().btnConvert);
  const QString third = QLocale().toString(33.3, 'f', 1) + "%";
  ASSERT_TRUE(WaitFor([&] { return Progress(0) == third && Progress(1) == third; }))
      << Progress(0).toStdString() << " " << Progress(1).toStdString();
  EXPECT_EQ(Progress(2), "");
  EXPECT_EQ(W().progConvert->Position(), 22);  // (1/3 + 1/3) / 3
  EXPECT_FALSE(W().btnConvert->isEnabled());
  EXPECT_TRUE(W().btnStopConvert->isEnabled());
  EXPECT_TRUE(QFileInfo::exists(outDir + "a.MP3"));
  EXPECT_TRUE(QFileInfo::exists(outDir + "b.MP3"));
  Click(W().btnStopConvert);
  EXPECT_TRUE(W().btnConvert->isEnabled());
  EXPECT_FALSE(W().btnStopConvert->isEnabled());
  EXPECT_FALSE(QFileInfo::exists(outDir + "a.MP3"));
  EXPECT_FALSE(QFileInfo::exists(outDir + "b.MP3"));
  const QString status = W().sbConvert->Panel(1)->Text();
  EXPECT_TRUE(status.startsWith("0 done, 0 failed, 0 skipped, 3 stopped in ")) << status.toStdString();
  EXPECT_TRUE(status.endsWith("; files in " + outDir)) << status.toStdString();
  ASSERT_TRUE(WaitFor([&] { return Progress(0) == "Abort" && Progress(1) == "Abort"; }));
  EXPECT_EQ(QDir(outDir).entryList(QDir::Files | QDir::Hidden), QStringList());
  EXPECT_TRUE(window->close());
}

// The row whose job starts is scrolled into view.
TEST_F(MainWindowTest, TheRunningRowIsBroughtIntoView) {
  const QString gate = tmp.path() + "/gate";
  QStringList clips;
  for (int i = 0; i < 30; ++i) clips << Clip(QStringLiteral("clip %1.mp4").arg(i, 2, 10, QLatin1Char('0')));
  clips << Clip("last.mp4", "C wait " + gate.toUtf8() + "\nC write\nC exit 0\n");
  Open(clips);
  TFileListView* list = W().lvFiles;
  QTreeWidgetItem* last = list->topLevelItem(30);
  ASSERT_FALSE(list->viewport()->rect().intersects(list->visualItemRect(last)));  // below the list's end at first
  Click(W().btnConvert);
  ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(gate + ".started"); }));
  EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(last)));
  Write(gate, "");
  ASSERT_TRUE(WaitFor([&] { return !window->Controller().Busy(); }));
}

// The window's size and the list's column widths, as the user left them, come
// back on the next start (in the program's own section).
TEST_F(MainWindowTest, TheWindowsSizeAndColumnWidthsAreRemembered) {
  Open();
  window->resize(window->size() + QSize(120, 60));
  W().lvFiles->setColumnWidth(0, 260);
  W().lvFiles->setColumnWidth(1, 90);
  QApplication::processEvents();
  const QSize size = window->size();
  const int progress = W().lvFiles->columnWidth(2);
  EXPECT_TRUE(window->close());
  window->Controller().FormDestroy();
  window.reset();
  const TIniFile ini(tmp.path() + "/strings.ini");
  EXPECT_EQ(ini.ReadInteger("Sonolift", "WindowWidth", -1), size.width());
  EXPECT_EQ(ini.ReadString("Common", "WindowWidth", "absent"), "absent");

  Open();
  QApplication::processEvents();
  EXPECT_EQ(window->size(), size);
  EXPECT_EQ(W().lvFiles->columnWidth(0), 260);
  EXPECT_EQ(W().lvFiles->columnWidth(1), 90);
  EXPECT_EQ(W().lvFiles->columnWidth(2), progress);
}

// A new user's first window: MP3, 44100 Hz, 128 kbit/s, stereo, from the
// settings shipped beside the program; a user's own file wins over them.
TEST_F(MainWindowTest, AFreshUserStartsAtMp3With44100HzAnd128KbitsStereo) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(SHIPPED_SETTINGS), programDir + "strings.ini"));
  QFile::remove(tmp.path() + "/strings.ini");
  Open();
  EXPECT_EQ(W().cbFileFormat->currentText(), "MP3");
  EXPECT_EQ(W().cbAudioSampleRate->currentText(), "44100");
  EXPECT_EQ(W().cbAudioBitRate->currentText(), "128");
  EXPECT_FALSE(W().ckMono->isChecked());
  window->Controller().FormDestroy();
  window.reset();

  Write(tmp.path() + "/strings.ini", "[Common]\ncbFileFormat=7\ncbAudioSampleRate=1\nckMono=1\n");
  Open();
  EXPECT_EQ(W().cbFileFormat->currentText(), "OGG");
  EXPECT_EQ(W().cbAudioSampleRate->currentText(), "22050");
  EXPECT_TRUE(W().ckMono->isChecked());
}

// A folder picked in the Add File dialog (its name in the name field, then its
// Open button) adds every video file below it, in name order.
TEST_F(MainWindowTest, AFolderPickedInTheAddDialogAddsTheVideosBelowIt) {
  QDir().mkpath(inDir + "pick/sub");
  Clip("pick/b.mp4");
  Clip("pick/sub/a.mp4");
  Write(inDir + "pick/readme.txt", "text\n");
  Open();
  ModalScript script({[&](QWidget* m) {
    auto* d = qobject_cast<QFileDialog*>(m);
    auto* name = d ? d->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (!name) return false;
    d->setDirectory(inDir);
    name->setText("pick");
    QMetaObject::invokeMethod(d, &QDialog::accept, Qt::QueuedConnection);
    return true;
  }});
  Click(W().btnAddFile);
  EXPECT_EQ(script.Done(), 1u);
  ASSERT_EQ(window->RowCount(), 2);
  EXPECT_EQ(window->RowFileName(0), inDir + "pick/b.mp4");
  EXPECT_EQ(window->RowFileName(1), inDir + "pick/sub/a.mp4");
  EXPECT_EQ(messages, QStringList());
}

}  // namespace
