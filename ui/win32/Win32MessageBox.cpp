/*
 * Shows a modal message box and reduces its result to two answers: IDOK gives Ok, and everything
 * else, including a box that could not be shown, gives Cancel.
 */
#include <windows.h>

#include <string>

#include "sys/win32/Text.h"
#include "ui/MessageBox.h"

namespace ui::backend {

HWND NativeOwner(const CWnd* owner);  // ui/win32: the owner's HWND, or null

MsgBoxAnswer ShowMessageBox(const CWnd* owner, std::string_view text, std::string_view caption,
                            MsgBoxButtons buttons) {
  UINT style = MB_OK;
  if (buttons == MsgBoxButtons::OkCancel) style = MB_OKCANCEL;
  // Makes Cancel the default button, so pressing Enter straight away declines.
  if (buttons == MsgBoxButtons::OkCancelDefaultCancel) style = MB_OKCANCEL | MB_DEFBUTTON2;
  const int result = MessageBoxW(NativeOwner(owner), ::win32::Wide(text).c_str(), ::win32::Wide(caption).c_str(), style);
  return result == IDOK ? MsgBoxAnswer::Ok : MsgBoxAnswer::Cancel;
}

}  // namespace ui::backend
