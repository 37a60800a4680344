/*
 * Ties system-wide hot keys to a window, translating portable modifier bits into MOD_ flags.
 * Registration returns false if the combination is already taken; removal needs the same window
 * and id.
 */
#include <windows.h>

#include "ui/HotKey.h"
#include "ui/win32/Win32Native.h"

namespace ui {

bool RegisterHotKey(CWnd& window, int id, unsigned modifiers, int virtualKey) {
  UINT mods = 0;
  if (modifiers & modifier::kAlt) mods |= MOD_ALT;
  if (modifiers & modifier::kControl) mods |= MOD_CONTROL;
  if (modifiers & modifier::kShift) mods |= MOD_SHIFT;
  return ::RegisterHotKey(win32::NativeHandle(window), id, mods, static_cast<UINT>(virtualKey)) != FALSE;
}

void UnregisterHotKey(CWnd& window, int id) { ::UnregisterHotKey(win32::NativeHandle(window), id); }

}  // namespace ui
