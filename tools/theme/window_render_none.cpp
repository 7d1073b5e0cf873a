/*
 * Serves builds without the main window: a plain GUI application is made, and both image calls
 * throw ToolFailure instead of rendering.
 */
#include "window_render.h"

#include "te_theme.h"
#include "theme_files.h"

std::unique_ptr<QGuiApplication> MakeToolApplication(int& argc, char** argv) {
  return std::make_unique<QGuiApplication>(argc, argv);
}

QImage RenderWindowImage(std::unique_ptr<TteTheme>, bool) {
  throw ToolFailure{QStringLiteral("this build of the tool has no main window; use sonolift-theme")};
}

QImage RenderHintImage(std::unique_ptr<TteTheme>, const QString&) {
  throw ToolFailure{QStringLiteral("this build of the tool has no hint window; use sonolift-theme")};
}
