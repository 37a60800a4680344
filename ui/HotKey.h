#pragma once
// A global hot key: pressed anywhere, it reaches `window` as OnHotKey(id) on the UI thread.
// Windows: RegisterHotKey. X11: a key grab on the root window (with the Caps Lock and Num Lock
// variants, so the key works whatever their state).
#include "ui/Messages.h"

namespace ui {

// modifiers: modifier::kAlt, kControl, kShift. False when another program holds the key.
[[nodiscard]] bool RegisterHotKey(CWnd& window, int id, unsigned modifiers, int virtualKey);
void UnregisterHotKey(CWnd& window, int id);

}  // namespace ui
