// Tests that open a popup menu through a control: a step run once the menu's first
// level is running (the menu opens, and runs its loop, inside the caller's next call).
#pragma once

#include <QTimer>
#include <functional>

#include "te_popup_menu.h"

inline void WhenAMenuRuns(std::function<void(TTePopupMenu& menu, TTePopupWindow& level)> step) {
  QTimer::singleShot(0, [step] {
    TTePopupMenu* menu = TTePopupMenu::Current();
    TTePopupWindow* level = menu ? menu->FirstLevel() : nullptr;
    if (!level || !level->Tracking()) {
      WhenAMenuRuns(step);
      return;
    }
    step(*menu, *level);
  });
}
