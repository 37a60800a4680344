#pragma once
// For other backend files (the browser engine, tray, hot key): the HWND behind a window object.
// Includes <windows.h>; backend files only.
#include <windows.h>

#include "sys/win32/Text.h"

namespace ui {
class CWnd;
}

namespace ui::win32 {

// Code page 936 <-> UTF-16, shared with the other Windows backends (sys/win32/Text.h).
using ::win32::Narrow;
using ::win32::Wide;

// The window's HWND, or null when it has none.
HWND NativeHandle(const CWnd& window);
HWND NativeHandle(const CWnd* window);
HINSTANCE ModuleInstance();
// Device pixels per 96-DPI unit of the top-level window that holds `hwnd` (its DPI / 96, the
// one its skin is drawn at); the system's for a null handle.
double WindowScale(HWND hwnd);

}  // namespace ui::win32
