#pragma once
// For other backend files (the browser engine, tray, hot key): the HWND behind a window object,
// and the object behind an HWND of ours. Includes <windows.h>; backend files only.
#include <windows.h>

namespace ui {
class CWnd;
}

namespace ui::win32 {

// The window's HWND, or null when it has none.
HWND NativeHandle(const CWnd& window);
HWND NativeHandle(const CWnd* window);
// The object whose window `hwnd` is, or null for a window that is not ours.
CWnd* FromHandle(HWND hwnd);
HINSTANCE ModuleInstance();

}  // namespace ui::win32
