/*
 * Drives a loaded theme through the calls the program makes, so that a fuzzer's bytes reach the
 * geometry, painting and table code and not only the reader. ExerciseTheme first makes sure a GUI
 * application exists, then queries and paints every window kind the theme has, paints the
 * contact-sheet cells, and last reads the colour, system-colour and font tables. Query results are
 * thrown away; only a crash or a sanitizer report matters.
 */
#include "theme_exercise.h"

#include <QGuiApplication>

#include "render_ops.h"
#include "te_bitmap.h"
#include "te_theme.h"
#include "theme_tables.h"

namespace {

void ExerciseWindows(TteTheme& theme) {
  const QString object = QStringLiteral("default");
  const uint16_t allButtons = 0x3FF;
  const TRect sizes[] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 60, 40}, {0, 0, 240, 160}};
  // Kinds 0 to 6; a kind the theme does not have is skipped before any query on it.
  for (uint8_t kind = 0; kind <= 6; ++kind) {
    if (!theme.HasWindow(kind, object)) continue;
    for (const TRect& rect : sizes) {
      (void)theme.GetWindowRegion(kind, rect, object);
      for (bool active : {true, false}) {
        const TteWindowInfo info = WindowInfo(rect, active, allButtons, QStringLiteral("Sonolift"));
        (void)theme.WindowContentRect(kind, info, object);
        (void)theme.WindowCaptionRect(kind, info, object);
        for (int button = 0; button <= 9; ++button) (void)theme.WindowButtonRect(kind, info, button, object);
        // For the 0x0 and 1x1 sizes some points lie outside the rectangle, e.g. Right - 3 is -3
        // for the empty one, so hit tests also see out-of-range points.
        for (const auto [x, y] : {std::pair{0, 0}, {2, 2}, {rect.Right / 2, 8}, {rect.Right - 3, 5},
                                  {rect.Right / 2, rect.Bottom / 2}, {rect.Right - 1, rect.Bottom - 1}})
          (void)theme.WindowHitTest(kind, info, x, y, object);
        // Geometry is still queried for the empty rectangle, but no zero-sized bitmap is made or
        // painted.
        if (rect.IsEmpty()) continue;
        TteBitmap bitmap;
        bitmap.SetSize(rect.Width(), rect.Height());
        theme.PaintWindow(kind, bitmap.Canvas(), info, object);
      }
    }
  }
}

void ExerciseTables(TteTheme& theme) {
  // Starts at -1, below any valid index, so the lookup's lower bound is tested too.
  for (int i = -1; i <= 22; ++i) (void)theme.Colors().GetColor(i);
  for (int i = 0; i < kThemeSysColorCount; ++i) (void)theme.SysColors().Substitute(i);
  for (int i = 0; i < kThemeFontCount; ++i) {
    (void)theme.Fonts().GetFont(i);
    (void)theme.Fonts().GetObjectFont(i, QStringLiteral("default"));
  }
  (void)theme.GetCustomColor(QStringLiteral("Window"));
}

}  // namespace

void EnsureGuiApplication() {
  // QGuiApplication keeps references to argc and argv, so they are static to outlive this call.
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  // Made once per process and never deleted; the offscreen platform is set before construction so
  // that no display is needed.
  if (!QGuiApplication::instance()) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
  }
}

void ExerciseTheme(TteTheme& theme) {
  EnsureGuiApplication();
  ExerciseWindows(theme);
  // Built on the first call only and reused for every theme after it.
  static std::vector<SheetCell> cells = MakeSheetCells();
  PaintSheetCells(theme, cells);
  ExerciseTables(theme);
}
