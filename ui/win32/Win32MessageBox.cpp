#include <windows.h>
#include <commctrl.h>

#include <string>

#include "sys/win32/Text.h"
#include "ui/MessageBox.h"

namespace ui::backend {

HWND NativeOwner(const CWnd* owner);  // ui/win32: the owner's HWND, or null

namespace {

// Tooltips are topmost windows: one showing when the box opens would stay above the question
// until its own time-out. Every tooltip of this thread (each window's own) is popped first.
BOOL CALLBACK PopToolTip(HWND window, LPARAM) {
  wchar_t className[32] = {};
  if (GetClassNameW(window, className, 32) > 0 && lstrcmpiW(className, TOOLTIPS_CLASSW) == 0) {
    SendMessageW(window, TTM_POP, 0, 0);
  }
  return TRUE;
}

void HideToolTips() { EnumThreadWindows(GetCurrentThreadId(), PopToolTip, 0); }

}  // namespace

MsgBoxAnswer ShowMessageBox(const CWnd* owner, std::string_view text, std::string_view caption,
                            MsgBoxButtons buttons) {
  UINT style = MB_OK;
  if (buttons == MsgBoxButtons::OkCancel) style = MB_OKCANCEL;
  if (buttons == MsgBoxButtons::OkCancelDefaultCancel) style = MB_OKCANCEL | MB_DEFBUTTON2;
  HideToolTips();
  const int result = MessageBoxW(NativeOwner(owner), ::win32::Wide(text).c_str(), ::win32::Wide(caption).c_str(), style);
  return result == IDOK ? MsgBoxAnswer::Ok : MsgBoxAnswer::Cancel;
}

}  // namespace ui::backend
