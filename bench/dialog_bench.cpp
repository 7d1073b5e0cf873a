// The directory dialog opened on a folder of 5,000 sub-folders, from Execute to the
// first frame painted, under the stored theme. Runs offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <QTest>

#include "te_dialogs.h"
#include "te_shell_tree.h"
#include "theme_manager.h"

namespace {

void BM_DirectoryDialogOpenAndPaint(benchmark::State& state) {
  QTemporaryDir root;
  QDir dir(root.path());
  // Names are padded to four digits (7 becomes "folder 0007"), so "folder 2500" exists and lies in
  // the middle of the listing.
  for (int i = 0; i < 5000; ++i) dir.mkdir(QStringLiteral("folder %1").arg(i, 4, 10, QLatin1Char('0')));
  TTeDirectoryDialog dialog;
  dialog.Directory = dir.filePath(QStringLiteral("folder 2500"));
  // Rejecting right after the forced repaint ends the dialog's modal loop, so each Execute returns
  // once the first frame is painted.
  dialog.OnShown = [](QDialog& window) {
    window.repaint();
    window.reject();
  };
  for (auto _ : state) benchmark::DoNotOptimize(dialog.Execute());
}
BENCHMARK(BM_DirectoryDialogOpenAndPaint)->Unit(benchmark::kMillisecond);

// The same until the starting folder, among its 5,000 sisters, is read, scrolled into
// view and painted.
void BM_DirectoryDialogUntilTheFolderShows(benchmark::State& state) {
  QTemporaryDir root;
  QDir dir(root.path());
  for (int i = 0; i < 5000; ++i) dir.mkdir(QStringLiteral("folder %1").arg(i, 4, 10, QLatin1Char('0')));
  TTeDirectoryDialog dialog;
  dialog.Directory = dir.filePath(QStringLiteral("folder 2500"));
  dialog.OnShown = [&dialog, &state](QDialog& window) {
    TTeShellTree* tree = dialog.Panel()->teDirTree;
    // qWaitFor keeps processing events for up to 10 s until the current row's left-middle point, 8
    // pixels in, lies inside the viewport.
    if (!QTest::qWaitFor([tree] {
          const QRect r = tree->visualRect(tree->currentIndex());
          return tree->viewport()->rect().contains(QPoint(r.left() + 8, r.center().y()));
        }, 10000))
      state.SkipWithError("the folder did not show");
    // On a timeout the dialog is still painted and rejected, so Execute returns and the run ends
    // marked skipped.
    window.repaint();
    window.reject();
  };
  for (auto _ : state) benchmark::DoNotOptimize(dialog.Execute());
}
BENCHMARK(BM_DirectoryDialogUntilTheFolderShows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // One theme serves every benchmark and is cleared after all have run.
  ThemeManager().SetCurrentTheme(ThemeManager().LoadThemeFromFile(QStringLiteral(SONOLIFT_THEMES_DIR "/sonolift.theme")));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  ThemeManager().ClearCurrentTheme();
  return 0;
}
