// The skinned open and save dialogs: filters, typed names and paths, folders and zip
// names, the questions before overwriting or creating, and the remembered folder.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "te_button.h"
#include "te_file_dialogs.h"
#include "te_label.h"
#include "te_message.h"
#include "te_shell_list.h"

namespace {

// The filter text alternates a description and its patterns, split by "|", with the patterns of
// one entry split by ";"; brackets inside a description stay part of its text.
TEST(FileDialogNames, FiltersByTable) {
  using E = TFileFilterEntry;
  EXPECT_EQ(ParseFileFilter(QStringLiteral("Video|*.mp4;*.avi|All files|*.*")),
            (std::vector<E>{{"Video", {"*.mp4", "*.avi"}}, {"All files", {"*.*"}}}));
  EXPECT_EQ(ParseFileFilter(QStringLiteral("Lists (*.lst)|*.lst")), (std::vector<E>{{"Lists (*.lst)", {"*.lst"}}}));
  // An empty pattern field stands for "*", and a description with no pattern field after it
  // ("Odd") makes no entry.
  EXPECT_EQ(ParseFileFilter(QStringLiteral("Empty||Odd")), (std::vector<E>{{"Empty", {"*"}}}));
  EXPECT_TRUE(ParseFileFilter(QString()).empty());
}

// Typed names are joined to the shown folder unless absolute: ".." is folded away, spaces around
// the name are trimmed, a doubled slash becomes one and "~" becomes the home folder.
TEST(FileDialogNames, TypedNamesZipNamesAndExtensionsByTable) {
  const QString folder = QStringLiteral("/data/clips");
  const struct {
    const char* Typed;
    QString Resolved;
  } typed[] = {
      {"a.mp4", "/data/clips/a.mp4"},
      {"sub/b.mp4", "/data/clips/sub/b.mp4"},
      {"../other/c.mp4", "/data/other/c.mp4"},
      {"/abs/path/d.mp4", "/abs/path/d.mp4"},
      {"  /abs//e.mp4 ", "/abs/e.mp4"},
      {"~/f.mp4", QDir::homePath() + "/f.mp4"},
  };
  for (const auto& t : typed) EXPECT_EQ(ResolveTypedName(folder, QLatin1String(t.Typed)), t.Resolved) << t.Typed;

  // Only a ".zip" ending in any letter case, after a name, marks a zip folder; ".zip" alone, "zip"
  // and longer endings do not.
  for (const char* zip : {"a.zip", "ARCHIVE.ZIP", "/x/y/b.Zip"}) EXPECT_TRUE(IsZipFolderName(QLatin1String(zip))) << zip;
  for (const char* no : {"a.zipper", "a.zip.d", ".zip", "zip", "a.gz"}) EXPECT_FALSE(IsZipFolderName(QLatin1String(no))) << no;

  const struct {
    const char* Name;
    QStringList Patterns;
    const char* Default;
    const char* Result;
  } ext[] = {
      {"list", {"*.lst"}, "", "list.lst"},
      {"list", {"*.lst", "*.txt"}, "lst", "list.lst"},
      {"list", {"*.*"}, ".txt", "list.txt"},
      {"list", {"*"}, "", "list"},
      {"list.old", {"*.lst"}, "lst", "list.old"},
      {"/a.b/list", {"*.lst"}, "", "/a.b/list.lst"},
  };
  // A name with no extension takes the extension of the first pattern; a wildcard extension
  // ("*.*") takes the default with its dot dropped, and "*" with no default adds nothing. An
  // existing extension stays, and a dot in a folder part ("/a.b/") does not count as one.
  for (const auto& e : ext)
    EXPECT_EQ(WithDefaultExtension(QLatin1String(e.Name), e.Patterns, QLatin1String(e.Default)), QLatin1String(e.Result))
        << e.Name;
}

// A folder with clips, a text file, a sub-folder and a folder with a zip name.
struct Clips {
  // Removed with everything in it when the Clips object goes, so each test starts from the same
  // six entries in the root: three files, "sub" and the two folders with zip-like names.
  QTemporaryDir root;
  Clips() {
    for (const char* f : {"a.mp4", "b.avi", "notes.txt", "sub/c.mp4"}) {
      // Makes the parent folder first so that "sub/c.mp4" can be written.
      QDir(root.path()).mkpath(QFileInfo(QDir(root.path()).filePath(QLatin1String(f))).path());
      QFile file(QDir(root.path()).filePath(QLatin1String(f)));
      file.open(QIODevice::WriteOnly);
      // Each file gets one byte, so no file is empty.
      file.write("x");
    }
    // A folder, not a file, whose name passes IsZipFolderName.
    QDir(root.path()).mkpath(QStringLiteral("bundle.zip"));
    // A folder whose name only starts like a zip name and so stays an ordinary folder.
    QDir(root.path()).mkpath(QStringLiteral("tools.zipper"));
  }
  QString Path(const char* name) const { return QDir(root.path()).filePath(QLatin1String(name)); }
};

// Runs the dialog and answers it with act once it is up; a dialog left open is cancelled.
bool RunFileDialog(TTeOpenDialog& d, const std::function<void(QDialog&, TTeOpenPanel&)>& act) {
  // The hook runs inside Execute's event loop; d is captured by reference to reach its panel, act
  // by value since this function returns only after Execute does.
  d.OnShown = [&d, act](QDialog& w) {
    w.activateWindow();
    // If the window never becomes active, act is skipped and the wait below ends in a reject.
    if (QTest::qWaitForWindowActive(&w)) act(w, *d.Panel());
    // Waits up to 2 seconds for act to close the window, then rejects it so that Execute returns
    // false instead of hanging.
    if (!QTest::qWaitFor([&w] { return !w.isVisible(); }, 2000)) w.reject();
  };
  return d.Execute();
}

void Type(TTeOpenPanel& p, const QString& text) {
  // Select-all makes the typed text replace whatever the field holds; Return then confirms it as
  // OK would.
  p.teFileName->setFocus();
  p.teFileName->selectAll();
  QTest::keyClicks(p.teFileName, text);
  QTest::keyClick(p.teFileName, Qt::Key_Return);
}

// The names the list shows once the model has read the folder (count of them known).
QStringList Shown(TTeShellList& list, int count) {
  QStringList names;
  // Fails the test if the model does not reach count rows within qWaitFor's default timeout, but
  // still returns the rows it has by then.
  EXPECT_TRUE(QTest::qWaitFor([&] { return list.model()->rowCount(list.rootIndex()) == count; })) << count;
  for (int r = 0; r < list.model()->rowCount(list.rootIndex()); ++r)
    names << list.model()->index(r, 0, list.rootIndex()).data().toString();
  // Sorted, so the model's own order does not matter to the comparisons.
  names.sort();
  return names;
}

// Answers every message box with the given button, counting the boxes.
struct Answers {
  int Result;
  int Boxes = 0;
  QString Text;
  explicit Answers(int result) : Result(result) {
    // The hook captures this; the destructor clears it, so no later box reaches an Answers that is
    // gone. Text keeps only the last box's message.
    DefaultMessage().OnBoxShown = [this](TTeMessageForm& box) {
      ++Boxes;
      Text = box.Message()->Caption();
      // Closes the box with Result, as if its button had been pressed.
      box.done(Result);
    };
  }
  ~Answers() { DefaultMessage().OnBoxShown = nullptr; }
};

TEST(OpenDialog, IncludeItemLeavesEntriesOutWhenTheOptionAsks) {
  Clips c;
  // Without ofEnableIncludeNotify the handler is never asked and all six entries show; with it, an
  // entry the handler refuses stays in the model but its row is hidden.
  for (bool notify : {false, true}) {
    SCOPED_TRACE(notify);
    TTeOpenDialog d;
    d.InitialDir = c.root.path();
    d.Filter = QStringLiteral("All|*.*");
    if (notify) d.Options |= ofEnableIncludeNotify;
    QStringList asked;
    d.OnIncludeItem = [&](TTeOpenDialog& sender, const QString& path, bool& include) {
      EXPECT_EQ(&sender, &d);
      asked << QFileInfo(path).fileName();
      include = !path.endsWith(QLatin1String(".txt")) && !path.endsWith(QLatin1String("/sub"));
    };
    QStringList visible;
    RunFileDialog(d, [&](QDialog& w, TTeOpenPanel& p) {
      TTeShellList& list = *p.teFilesList;
      // Waits for all six rows: refused entries are hidden, not left out of the model.
      Shown(list, 6);
      for (int r = 0; r < list.model()->rowCount(list.rootIndex()); ++r)
        if (!list.isRowHidden(r)) visible << list.model()->index(r, 0, list.rootIndex()).data().toString();
      visible.sort();
      w.reject();
    });
    if (notify) {
      EXPECT_EQ(visible, QStringList({"a.mp4", "b.avi", "bundle.zip", "tools.zipper"}));
      EXPECT_TRUE(asked.contains(QStringLiteral("notes.txt")));
    } else {
      EXPECT_EQ(visible.size(), 6);
      EXPECT_TRUE(asked.isEmpty());
    }
  }
}

TEST(SaveDialog, HasASavePanelAndBothWindowsGoNoSmallerThan300By200) {
  Clips c;
  for (bool saving : {false, true}) {
    SCOPED_TRACE(saving);
    TTeSaveDialog save;
    TTeOpenDialog open;
    TTeOpenDialog& d = saving ? save : open;
    d.InitialDir = c.root.path();
    // savePanel starts at the wrong answer, so the check below fails if act never runs.
    QSize minimum, smallest;
    bool savePanel = !saving;
    RunFileDialog(d, [&](QDialog& w, TTeOpenPanel& p) {
      minimum = w.minimumSize();
      savePanel = qobject_cast<TTeSavePanel*>(&p) != nullptr;
      // The window, frame included, is what cannot be made smaller.
      w.resize(10, 10);
      smallest = w.size();
      w.reject();
    });
    EXPECT_EQ(minimum, QSize(300, 200));
    EXPECT_EQ(smallest, QSize(300, 200));
    EXPECT_EQ(savePanel, saving);
  }
}

// Folders show under every filter: five rows for Video are two clips and three folders, four for
// Text are the notes and the three folders.
TEST(OpenDialog, TheFilterShowsMatchingFilesAndEveryFolder) {
  Clips c;
  TTeOpenDialog d;
  d.InitialDir = c.root.path();
  d.Filter = QStringLiteral("Video|*.mp4;*.avi|Text|*.txt|All|*.*");
  QStringList video, text, all;
  RunFileDialog(d, [&](QDialog& w, TTeOpenPanel& p) {
    video = Shown(*p.teFilesList, 5);
    p.teFileTypes->setCurrentIndex(1);
    text = Shown(*p.teFilesList, 4);
    p.teFileTypes->setCurrentIndex(2);
    all = Shown(*p.teFilesList, 6);
    w.reject();
  });
  EXPECT_EQ(video, QStringList({"a.mp4", "b.avi", "bundle.zip", "sub", "tools.zipper"}));
  EXPECT_EQ(text, QStringList({"bundle.zip", "notes.txt", "sub", "tools.zipper"}));
  EXPECT_EQ(all.size(), 6);
  // FilterIndex counts from 1, so the third combo entry (index 2) gives 3.
  EXPECT_EQ(d.FilterIndex, 3) << "the type chosen is kept for the next time";
}

TEST(OpenDialog, TypedNamesPathsFoldersAndZipNames) {
  Clips c;
  struct Case {
    const char* Name;
    QStringList Typed;  // typed one after the other
    bool Ok;
    QString FileName;
    QString Folder;  // where the dialog ended
  };
  // With ofFileMustExist, a typed folder is entered and the dialog stays open, so a later name is
  // taken from there; bundle.zip is taken as a file although it is a folder, while tools.zipper is
  // entered.
  const std::vector<Case> cases = {
      {"a name in the folder", {"a.mp4"}, true, c.Path("a.mp4"), c.root.path()},
      {"an absolute path elsewhere", {c.Path("sub/c.mp4")}, true, c.Path("sub/c.mp4"), c.root.path()},
      {"a relative path", {"sub/../sub/c.mp4"}, true, c.Path("sub/c.mp4"), c.root.path()},
      {"a folder is entered, then a name there", {"sub", "c.mp4"}, true, c.Path("sub/c.mp4"), c.Path("sub")},
      {"a zip folder counts as a file", {"bundle.zip"}, true, c.Path("bundle.zip"), c.root.path()},
      {"a name like a zip is a folder", {"tools.zipper"}, false, QString(), c.Path("tools.zipper")},
      {"a missing file that must exist keeps the dialog open", {"missing.mp4"}, false, QString(), c.root.path()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    TTeOpenDialog d;
    // A name of its own: the folder of a dialog's last OK comes before InitialDir.
    d.setObjectName(QLatin1String(k.Name));
    d.InitialDir = c.root.path();
    d.Options |= ofFileMustExist;
    QString folder;
    const bool ok = RunFileDialog(d, [&](QDialog& w, TTeOpenPanel& p) {
      for (const QString& t : k.Typed) Type(p, t);
      // Read before any reject, while the panel still shows the last folder typed.
      folder = d.Folder();
      // An accepted dialog is already closed; only one still open is rejected.
      if (w.isVisible()) w.reject();
    });
    EXPECT_EQ(ok, k.Ok);
    EXPECT_EQ(folder, k.Folder);
    if (k.Ok) {
      EXPECT_EQ(d.FileName, k.FileName);
      EXPECT_EQ(d.Files, QStringList{k.FileName});
    }
  }
}

TEST(OpenDialog, ListSelectionDoubleClickMultiSelectAndCreatePrompt) {
  Clips c;
  {
    TTeOpenDialog d;
    d.InitialDir = c.root.path();
    d.Filter = QStringLiteral("Video|*.mp4;*.avi");
    d.Options |= ofAllowMultiSelect;
    QString field;
    const bool ok = RunFileDialog(d, [&](QDialog&, TTeOpenPanel& p) {
      Shown(*p.teFilesList, 5);
      // Select-all in the list: the name field quotes each selected file and separates them by
      // spaces, leaving out the plain folders but keeping bundle.zip as a file.
      p.teFilesList->selectAll();
      field = p.teFileName->text();
      QTest::mouseClick(p.OkButton, Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(field, QStringLiteral("\"a.mp4\" \"b.avi\" \"bundle.zip\""));
    EXPECT_EQ(d.Files, QStringList({c.Path("a.mp4"), c.Path("b.avi"), c.Path("bundle.zip")}));
  }
  {
    TTeOpenDialog d;
    d.InitialDir = c.root.path();
    QString folder;
    const bool ok = RunFileDialog(d, [&](QDialog&, TTeOpenPanel& p) {
      Shown(*p.teFilesList, 6);
      p.teFilesList->SelectName(QStringLiteral("sub"));
      // Return on a selected folder enters it; Return on a file below accepts the dialog.
      QTest::keyClick(p.teFilesList, Qt::Key_Return);
      folder = d.Folder();
      // Waits until the list has read "sub", which holds only c.mp4.
      Shown(*p.teFilesList, 1);
      p.teFilesList->SelectName(QStringLiteral("c.mp4"));
      QTest::keyClick(p.teFilesList, Qt::Key_Return);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(folder, c.Path("sub"));
    EXPECT_EQ(d.FileName, c.Path("sub/c.mp4"));
  }
  // ofCreatePrompt asks once about a missing name: No keeps the dialog open until RunFileDialog
  // rejects it, Yes accepts it.
  for (int answer : {int(mrNo), int(mrYes)}) {
    SCOPED_TRACE(answer);
    Answers a(answer);
    TTeOpenDialog d;
    d.InitialDir = c.root.path();
    d.Options |= ofCreatePrompt;
    const bool ok = RunFileDialog(d, [&](QDialog&, TTeOpenPanel& p) { Type(p, QStringLiteral("new.mp4")); });
    EXPECT_EQ(a.Boxes, 1);
    EXPECT_EQ(a.Text, QStringLiteral("The requested file does not exist. Do you like to create new file?"));
    EXPECT_EQ(ok, answer == mrYes);
    EXPECT_FALSE(QFile::exists(c.Path("new.mp4"))) << "the dialog creates nothing";
  }
}

TEST(SaveDialog, ExtensionsOverwriteQuestionAndPlacesThatCannotHoldAFile) {
  Clips c;
  struct Case {
    const char* Name;
    QString Typed;
    int Answer;
    bool Ok;
    QString FileName;
    int Boxes;
    QString Question;
  };
  const QString replace = QStringLiteral("a.lst already exists. Do you want to replace it?");
  // An empty a.lst, so that typing "a" or "a.lst" hits an existing file and the overwrite question
  // is asked.
  QFile list(c.Path("a.lst"));
  list.open(QIODevice::WriteOnly);
  list.close();
  // "a" gets the .lst of the filter before the check, so it asks about a.lst; a missing folder
  // shows one message, answered with mrOk, and keeps the dialog open.
  const std::vector<Case> cases = {
      {"a new name gets the type's extension", "b", mrYes, true, c.Path("b.lst"), 0, {}},
      {"an existing name asks, No keeps the dialog", "a", mrNo, false, {}, 1, replace},
      {"an existing name asks, Yes takes it", "a.lst", mrYes, true, c.Path("a.lst"), 1, replace},
      {"an absolute path is kept as it is", c.Path("sub/x.lst"), mrYes, true, c.Path("sub/x.lst"), 0, {}},
      {"a missing folder cannot hold the file", c.Path("gone/x.lst"), mrOk, false, {}, 1,
       QStringLiteral("You cannot save in the folder you specified. Please choise another location.")},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    Answers a(k.Answer);
    TTeSaveDialog d;
    d.InitialDir = c.root.path();
    d.Filter = QStringLiteral("Lists|*.lst");
    d.Options |= ofOverwritePrompt;
    QString caption, button;
    const bool ok = RunFileDialog(d, [&](QDialog& w, TTeOpenPanel& p) {
      caption = w.windowTitle();
      button = p.OkButton->Caption();
      Type(p, k.Typed);
    });
    EXPECT_EQ(caption, QStringLiteral("Save"));
    EXPECT_EQ(button, QStringLiteral("&Save"));
    EXPECT_EQ(ok, k.Ok);
    EXPECT_EQ(a.Boxes, k.Boxes);
    // The message text is checked only where a box was expected.
    if (k.Boxes) {
      EXPECT_EQ(a.Text, k.Question);
    }
    if (k.Ok) {
      EXPECT_EQ(d.FileName, k.FileName);
    }
  }
}

TEST(OpenDialog, TheFolderOfTheLastOkIsRememberedInTheRunAndInTheSettings) {
  Clips c;
  QTemporaryDir config;
  // The settings file is put in a temporary folder, so the remembered folders come only from this
  // test.
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  {
    TTeOpenDialog d;
    d.setObjectName(QStringLiteral("RememberingDialog"));
    d.InitialDir = c.root.path();
    // The name is typed relative to the root; the folder remembered is the one shown at OK, the
    // root, not "sub".
    ASSERT_TRUE(RunFileDialog(d, [&](QDialog&, TTeOpenPanel& p) { Type(p, QStringLiteral("sub/c.mp4")); }));
    // Same object name and no InitialDir, so it can start only from the folder remembered by the
    // first dialog.
    TTeOpenDialog again;
    again.setObjectName(QStringLiteral("RememberingDialog"));
    QString folder;
    RunFileDialog(again, [&](QDialog& w, TTeOpenPanel&) {
      folder = again.Folder();
      w.reject();
    });
    EXPECT_EQ(folder, c.root.path()) << "the folder shown at the last OK";
  }
  QSettings settings(TTeOpenDialog::SettingsFile(), QSettings::IniFormat);
  // The folder is stored under the dialog's object name.
  EXPECT_EQ(settings.value(QStringLiteral("software/orvane/themeengine/4.0/dialogs/RememberingDialog")).toString(),
            c.root.path());
  // A dialog never used in this run starts where the settings say.
  settings.setValue(QStringLiteral("software/orvane/themeengine/4.0/dialogs/FreshDialog"), c.Path("sub"));
  // Written to the file before the fresh dialog reads it.
  settings.sync();
  TTeOpenDialog fresh;
  fresh.setObjectName(QStringLiteral("FreshDialog"));
  QString folder;
  RunFileDialog(fresh, [&](QDialog& w, TTeOpenPanel&) {
    folder = fresh.Folder();
    w.reject();
  });
  EXPECT_EQ(folder, c.Path("sub"));
  // Undone here, so later tests use the usual configuration folder.
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
