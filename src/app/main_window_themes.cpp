// Reading the main window's stored theme, as the window's persisted properties are
// read at start: list first, then engine and link, then Loaded on each.
#include "main_window_themes.h"

#include <QBuffer>
#include <QFile>
#include <QtGlobal>

#include "app_error.h"
#include "theme_manager.h"
#include "theme_msux.h"

QByteArray TMainWindowThemes::StoredPayload() {
  QFile stored(QStringLiteral(":/stored/ThemeList1.ThemeStream"));
  if (!stored.open(QIODevice::ReadOnly)) return {};
  return stored.readAll();
}

TMainWindowThemes::TMainWindowThemes(const QByteArray& storedPayload) {
  engine_.BeginLoading();
  link_.BeginLoading();
  // Properties are read in their stored order; the list reference is resolved only
  // once everything is read, so the index is set while no list is known yet and the
  // theme is made once, by Loaded.
  engine_.SetThemeIndex(0);
  link_.SetThemeIndex(0);
  engine_.SetThemeList(&list_);
  link_.SetThemeList(&list_);
  if (!storedPayload.isEmpty()) {
    TTeThemeStream& item = list_.Themes().Add();
    QBuffer buffer;
    buffer.setData(storedPayload);
    buffer.open(QIODevice::ReadOnly);
    try {
      item.ReadThemeStream(buffer, ThemeManager());
    } catch (const std::exception& e) {
      qWarning("Sonolift: the stored theme cannot be read: %s", qPrintable(ExceptionMessage(e)));
      list_.Themes().Clear();
    }
  }
  list_.Loaded();
  // A theme that fails to build must not keep the window from opening.
  const auto load = [](TTeThemeSource& source, std::unique_ptr<TteTheme> made) {
    try {
      source.Loaded(std::move(made));
    } catch (const std::exception& e) {
      qWarning("Sonolift: the stored theme cannot be built: %s", qPrintable(ExceptionMessage(e)));
    }
  };
  load(engine_, nullptr);
  // The link's theme is made from the same item: a copy of the engine's, just built
  // and not yet shifted, is what building it again would give.
  load(link_, CopyOfEngineTheme());
}

std::unique_ptr<TteTheme> TMainWindowThemes::CopyOfEngineTheme() const {
  const TTeThemeStream* item = list_.Themes().Items(0);
  if (!item || engine_.ThemeIndex() != 0 || link_.ThemeIndex() != 0) return nullptr;
  const auto* built = dynamic_cast<const TTeThemeMsStyles*>(ThemeManager().CurrentTheme());
  if (!built || built->Name != item->ThemeStore() || !built->FileName.isEmpty()) return nullptr;
  return built->CopyBuilt();
}
