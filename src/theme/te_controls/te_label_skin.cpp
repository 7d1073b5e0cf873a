// The one question the labels ask of a skin-file theme.
#include "theme_skinfile.h"

class TteTheme;
bool SkinFileLacksObject(const TteTheme* theme, const QString& name);

bool SkinFileLacksObject(const TteTheme* theme, const QString& name) {
  const auto* skin = dynamic_cast<const TTeSkinFile*>(theme);
  return skin && skin->Source().FindObject(name) == nullptr;
}
