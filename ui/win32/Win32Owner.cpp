#include <windows.h>

#include "ui/win32/Win32Native.h"

namespace ui::backend {

// The message box's owner window, or none.
HWND NativeOwner(const CWnd* owner) { return win32::NativeHandle(owner); }

}  // namespace ui::backend
