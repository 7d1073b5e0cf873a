// The skinned directory dialog: its layout, choosing a folder by click, by keys and by
// a typed path, cancelling, and the tree painted by the theme.
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "te_button.h"
#include "te_check_box.h"
#include "te_dialogs.h"
#include "te_font_dialog.h"
#include "te_label.h"
#include "te_shell_tree.h"
#include "theme_kinds.h"

namespace {

// A folder with a few sub-folders, and what lies below it.
struct Folders {
  QTemporaryDir root;
  Folders() {
    // mkpath also creates missing parents, so the root ends up with exactly three folders (alpha,
    // beta, gamma) and beta holds inner; the keys test relies on that count of three.
    for (const char* sub : {"alpha", "beta", "beta/inner", "gamma"}) QDir(root.path()).mkpath(QLatin1String(sub));
  }
  // Only joins names and never checks the disk, so it also builds the path of a folder that does
  // not exist, as the missing-folder case needs.
  QString Path(const char* sub) const { return QDir(root.path()).filePath(QLatin1String(sub)); }
  QStringList Contents() const {
    QStringList all;
    // Hidden entries are included and the walk goes into sub-folders, so anything the dialog
    // writes anywhere below the root shows up.
    QDirIterator it(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) all << it.next();
    // Sorting makes two snapshots comparable whatever order the iterator returns entries in.
    all.sort();
    return all;
  }
};

// Runs the dialog and answers it with act once it is up (with the window active);
// a dialog the action left open is cancelled.
bool RunDialog(TTeDirectoryDialog& d, const std::function<void(QDialog&, TTeDirectoryPanel&)>& act) {
  // The hook is set before Execute so it is in place when the window appears; act is captured by
  // value, so it outlives the caller's temporary function object.
  d.OnShown = [&d, act](QDialog& w) {
    w.activateWindow();
    if (QTest::qWaitForWindowActive(&w)) act(w, *d.Panel());
    // If act did not close the dialog, or was skipped because the window never became active,
    // reject ends the modal run so Execute returns false instead of hanging.
    if (!QTest::qWaitFor([&w] { return !w.isVisible(); })) w.reject();
  };
  return d.Execute();
}

// Clicks the centre of the button named OKButton; if no such child exists, the pointer passed to
// the click is null.
void ClickOk(QDialog& w) { QTest::mouseClick(w.findChild<TTeButton*>(QStringLiteral("OKButton")), Qt::LeftButton); }

// Waits until the tree shows the folder (the model reads folders in the background)
// and clicks it.
bool ClickFolder(TTeShellTree& tree, const QString& path) {
  QModelIndex index;
  // The index is looked up again on each poll, because it stays invalid until the background read
  // reaches the folder; a height above zero means its parents are expanded and it is laid out.
  if (!QTest::qWaitFor([&] {
        index = tree.IndexOf(path);
        tree.scrollTo(index);
        return index.isValid() && tree.visualRect(index).height() > 0;
      }))
    return false;
  const QRect r = tree.visualRect(index);
  // Clicks a fixed 30 pixels into the cell rather than at its centre, because the cell can be as
  // wide as the widest folder and its centre may lie outside the viewport.
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 30, r.center().y()));
  return true;
}

TEST(DirectoryDialog, LayoutCaptionAndButtons) {
  TTeDirectoryDialog d;
  QSize client;
  QString caption;
  QRect ok, cancel;
  bool okDefault = false, cancelEscape = false;
  RunDialog(d, [&](QDialog& w, TTeDirectoryPanel&) {
    client = w.contentsRect().size();
    caption = w.windowTitle();
    // Geometry is made relative to the client area's top-left, so the expected rectangles do not
    // depend on the frame's border width.
    const QPoint origin = w.contentsRect().topLeft();
    auto* okButton = w.findChild<TTeButton*>(QStringLiteral("OKButton"));
    auto* cancelButton = w.findChild<TTeButton*>(QStringLiteral("CancelButton"));
    ok = okButton->geometry().translated(-origin);
    cancel = cancelButton->geometry().translated(-origin);
    okDefault = okButton->Default() && okButton->Kind() == bkOK;
    cancelEscape = cancelButton->Cancel() && cancelButton->Kind() == bkCancel;
    // Closing here ends RunDialog's wait at once.
    w.reject();
  });
  EXPECT_EQ(client, QSize(253, 291));
  EXPECT_EQ(caption, QStringLiteral("Select Directory"));
  // The buttons are 70 wide with a 10-pixel gap (51+70=121, then 131); the right margin is
  // 253-201=52 and the bottom 261+25=286 sits 5 above the client's 291.
  EXPECT_EQ(ok, QRect(51, 261, 70, 25));
  EXPECT_EQ(cancel, QRect(131, 261, 70, 25));
  EXPECT_TRUE(okDefault);
  EXPECT_TRUE(cancelEscape);
}

TEST(DirectoryDialog, AClickedFolderFillsTheFieldAndOkReturnsIt) {
  Folders f;
  const QStringList before = f.Contents();
  TTeDirectoryDialog d;
  d.Directory = f.Path("alpha");
  QString shown, selected, afterClick;
  bool clicked = false;
  const bool ok = RunDialog(d, [&](QDialog& w, TTeDirectoryPanel& p) {
    shown = p.teSelDir->text();
    selected = p.teDirTree->SelectedPath();
    // Results are stored and checked after Execute, because a fatal assertion inside the lambda
    // would only leave the lambda.
    clicked = ClickFolder(*p.teDirTree, f.Path("gamma"));
    afterClick = p.teSelDir->text();
    ClickOk(w);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(shown, f.Path("alpha"));
  EXPECT_EQ(selected, f.Path("alpha"));
  ASSERT_TRUE(clicked);
  EXPECT_EQ(afterClick, f.Path("gamma"));
  EXPECT_EQ(d.Directory, f.Path("gamma"));
  // Compares the snapshot taken before the dialog ran with one taken after.
  EXPECT_EQ(f.Contents(), before) << "the dialog created something";
}

TEST(DirectoryDialog, TheStartingFolderIsSelectedAndScrolledIntoView) {
  Folders f;
  TTeDirectoryDialog d;
  // As the window passes it: with a separator at the end.
  d.Directory = f.Path("beta/inner") + QLatin1Char('/');
  bool inView = false;
  QString selected;
  RunDialog(d, [&](QDialog& w, TTeDirectoryPanel& p) {
    TTeShellTree& tree = *p.teDirTree;
    selected = tree.SelectedPath();
    // The parents are read in the background; the folder comes into view once they are.
    // (Its cell is as wide as the widest folder: its start, where the icon is, counts.)
    inView = QTest::qWaitFor([&] {
      const QRect r = tree.visualRect(tree.currentIndex());
      // Tests a point 8 pixels into the cell, not its centre, for the same width reason as in
      // ClickFolder.
      return tree.viewport()->rect().contains(QPoint(r.left() + 8, r.center().y()));
    });
    w.reject();
  });
  EXPECT_EQ(selected, f.Path("beta/inner"));
  EXPECT_TRUE(inView);
}

TEST(DirectoryDialog, KeysMoveTheChoiceAndEnterTakesIt) {
  Folders f;
  TTeDirectoryDialog d;
  d.Directory = f.Path("alpha");
  const bool ok = RunDialog(d, [&](QDialog&, TTeDirectoryPanel& p) {
    p.teDirTree->setFocus();
    // Waits for all three root children; sorted, beta follows alpha, so one Down from alpha
    // reaches beta and Return accepts it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.teDirTree->model()->rowCount(p.teDirTree->IndexOf(f.root.path())) == 3; }));
    QTest::keyClick(p.teDirTree, Qt::Key_Down);
    QTest::keyClick(p.teDirTree, Qt::Key_Return);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(d.Directory, f.Path("beta"));
}

TEST(DirectoryDialog, TypedMissingAndCancelled) {
  Folders f;
  struct Case {
    const char* Name;
    QString Start;
    std::function<void(QDialog&, TTeDirectoryPanel&)> Act;
    bool Ok;
    QString Directory;
    // A null QString means nothing was selected, as for the missing folder.
    QString Selected;  // in the tree when the dialog came up
  };
  const QString missing = f.Path("no such folder/below");
  const std::vector<Case> cases = {
      {"a typed path is returned as typed, existing or not", f.Path("alpha"),
       [](QDialog&, TTeDirectoryPanel& p) {
         p.teSelDir->setFocus();
         // Selecting all first makes the typed text replace the starting path instead of being
         // inserted into it.
         p.teSelDir->selectAll();
         QTest::keyClicks(p.teSelDir, QStringLiteral("relative/typed dir"));
         QTest::keyClick(p.teSelDir, Qt::Key_Return);
       },
       true, QStringLiteral("relative/typed dir"), f.Path("alpha")},
      {"a missing folder is shown, nothing selected, and returned unchanged", missing,
       [](QDialog& w, TTeDirectoryPanel&) { ClickOk(w); }, true, missing, QString()},
      {"Escape cancels and keeps the old value", f.Path("beta"),
       [&](QDialog&, TTeDirectoryPanel& p) {
         // Changing the selection before Escape shows that a cancel also discards a choice made in
         // the tree.
         ClickFolder(*p.teDirTree, f.Path("gamma"));
         QTest::keyClick(p.teDirTree, Qt::Key_Escape);
       },
       false, f.Path("beta"), f.Path("beta")},
      {"the frame's close cancels", f.Path("beta"),
       [](QDialog& w, TTeDirectoryPanel&) { w.findChild<TTeForm*>()->Close(); }, false, f.Path("beta"),
       f.Path("beta")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTeDirectoryDialog d;
    d.Directory = c.Start;
    // The sentinel differs from the missing case's null string, so a case whose action never ran
    // fails the Selected check.
    QString selected = QStringLiteral("?");
    const bool ok = RunDialog(d, [&](QDialog& w, TTeDirectoryPanel& p) {
      selected = p.teDirTree->SelectedPath();
      c.Act(w, p);
    });
    EXPECT_EQ(ok, c.Ok);
    EXPECT_EQ(d.Directory, c.Directory);
    EXPECT_EQ(selected, c.Selected);
  }
}

TEST(DirectoryDialog, TheTreeFrameIsTheThemesUnderEveryThemeKind) {
  for (const ThemeKind& kind : ThemeKinds()) {
    SCOPED_TRACE(kind.Name);
    // MakeCurrent may yield null, which selects the classic frame branch below.
    TteTheme* theme = MakeCurrent(kind.Make());
    TTeShellTree tree;
    tree.resize(120, 90);
    tree.show();
    const QImage shot = Grab(tree);
    if (theme && theme->HasTree(0, QStringLiteral("default"))) {
      std::unique_ptr<TteBitmap> ref = FaceBitmap(120, 90);
      theme->PaintTree(0, ref->Canvas(), {0, 0, 120, 90}, QStringLiteral("default"));
      // The frame ring: the outer pixel row and column, corners aside.
      for (int x = 4; x < 116; ++x) ASSERT_EQ(shot.pixel(x, 0) & 0xFFFFFF, ref->GetPixel(x, 0) & 0xFFFFFF) << x;
      for (int y = 4; y < 86; ++y) ASSERT_EQ(shot.pixel(0, y) & 0xFFFFFF, ref->GetPixel(0, y) & 0xFFFFFF) << y;
    } else {
      // Without a tree face in the theme, the top edge shows two rings: button shadow outside,
      // dark shadow inside.
      EXPECT_EQ(shot.pixel(5, 0), Rgb(GetSysColor(COLOR_BTNSHADOW)));
      EXPECT_EQ(shot.pixel(5, 1), Rgb(GetSysColor(COLOR_3DDKSHADOW)));
    }
  }
  // Clears the theme so the tests that follow start without one.
  ThemeManager().ClearCurrentTheme();
}

TEST(DirectoryDialog, TreeItemStatesByTable) {
  struct Case {
    TTeTreeItemStateInput In;
    uint8_t State;
  };
  const std::vector<Case> cases = {
      {{true, false, false, false}, 0}, {{true, false, false, true}, 1}, {{true, true, false, true}, 2},
      {{true, true, true, false}, 3},   {{false, true, true, true}, 4},
  };
  // Each of the five rows maps one combination of the four input flags to its state number, 0
  // through 4.
  for (const Case& c : cases) EXPECT_EQ(TreeItemState(c.In), c.State);
}

TEST(FontDialog, SizesWithinTheLimits) {
  // With flags 0 the 10 and 20 limits are ignored and the full list of 16 sizes comes back.
  EXPECT_EQ(FontDialogSizes(0, 10, 20).size(), 16) << "limits apply only with fdLimitSize";
  EXPECT_EQ(FontDialogSizes(fdLimitSize, 10, 20), QList<int>({10, 11, 12, 14, 16, 18, 20}));
  // A maximum of 0 leaves no upper limit, and sizes below 30 are dropped, so only 36, 48 and 72
  // remain.
  EXPECT_EQ(FontDialogSizes(fdLimitSize, 30, 0), QList<int>({36, 48, 72}));
}

// Runs the font dialog and answers it with act once it is up; one left open is cancelled.
bool RunFontDialog(TTeFontDialog& d, const std::function<void(QDialog&, TTeFontPanel&)>& act) {
  d.OnShown = [&d, act](QDialog& w) {
    w.activateWindow();
    if (QTest::qWaitForWindowActive(&w)) act(w, *d.Panel());
    if (!QTest::qWaitFor([&w] { return !w.isVisible(); })) w.reject();
  };
  return d.Execute();
}

TEST(FontDialog, ChoicesReachTheFontOnOkNotOnCancelAndApplyCopiesThem) {
  const auto choose = [](TTeFontPanel& p) {
    p.teFontStyles->SetItemIndex(3);                            // Bold Italic
    // The row is found by its text rather than a fixed index, so the test does not depend on the
    // list's layout.
    p.teFontSizes->SetItemIndex(p.teFontSizes->Items().IndexOf(QStringLiteral("14")));
    p.UnderlineCheck->setChecked(true);
  };
  {
    TTeFontDialog d;
    QString caption;
    QSize client;
    const bool ok = RunFontDialog(d, [&](QDialog& w, TTeFontPanel& p) {
      caption = w.windowTitle();
      client = w.contentsRect().size();
      choose(p);
      QTest::mouseClick(w.findChild<TTeButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(caption, QStringLiteral("Font"));
    EXPECT_EQ(client.width(), 340 + 80);
    EXPECT_TRUE(d.Font.bold() && d.Font.italic() && d.Font.underline());
    EXPECT_EQ(d.Font.pointSize(), 14);
  }
  {
    TTeFontDialog d;
    // A non-default size makes it visible whether the cancel left Font untouched.
    d.Font.setPointSize(9);
    const bool ok = RunFontDialog(d, [&](QDialog&, TTeFontPanel& p) {
      choose(p);
      // Escape sent to the name list cancels the whole dialog.
      QTest::keyClick(p.teFontNames, Qt::Key_Escape);
    });
    EXPECT_FALSE(ok);
    EXPECT_FALSE(d.Font.bold());
    EXPECT_EQ(d.Font.pointSize(), 9);
  }
  {
    TTeFontDialog d;
    d.Options |= fdApplyButton;
    int applied = 0;
    bool boldWhenApplied = false;
    d.OnApply = [&](TTeFontDialog& sender) {
      ++applied;
      // Bold is read at the moment of the callback, which shows the choices are copied into Font
      // before OnApply runs.
      boldWhenApplied = sender.Font.bold();
    };
    RunFontDialog(d, [&](QDialog& w, TTeFontPanel& p) {
      choose(p);
      QTest::mouseClick(w.findChild<TTeButton*>(QStringLiteral("ApplyButton")), Qt::LeftButton);
      // Rejecting after Apply leaves exactly one OnApply call to count.
      w.reject();
    });
    EXPECT_EQ(applied, 1);
    EXPECT_TRUE(boldWhenApplied);
  }
}

}  // namespace
