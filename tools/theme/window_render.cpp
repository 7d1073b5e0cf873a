/*
 * Paints the program's windows into images for the theme tool, under a widget application; the
 * hint path installs the theme, or clears it, before building the window.
 */
#include "window_render.h"

#include <QApplication>

#include "main_window_render.h"
#include "te_hint.h"
#include "te_theme.h"
#include "theme_manager.h"

std::unique_ptr<QGuiApplication> MakeToolApplication(int& argc, char** argv) {
  return std::make_unique<QApplication>(argc, argv);
}

QImage RenderWindowImage(std::unique_ptr<TteTheme> theme, bool optionsPage) {
  return RenderMainWindow(std::move(theme), optionsPage ? TPage::Options : TPage::Batch);
}

QImage RenderHintImage(std::unique_ptr<TteTheme> theme, const QString& text) {
  if (theme) ThemeManager().SetCurrentTheme(std::move(theme));
  else ThemeManager().ClearCurrentTheme();
  TTeHint hint;
  TTeHintWindow window;
  // Kept off the screen; grab below still paints it into an image.
  window.setAttribute(Qt::WA_DontShowOnScreen);
  window.ActivateHint(hint.CalcHintRect(text).ToQRect(), text, &hint);
  return window.grab().toImage();
}
