// A skin file whose frame leaves a window no room: its left border is wider than any
// window. Kept apart from the window's tests, whose control names the skin units share.
#pragma once

#include <QString>

void WriteCoveringSkin(const QString& file);
