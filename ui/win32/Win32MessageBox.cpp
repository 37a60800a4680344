#include <windows.h>

#include <string>

#include "ui/MessageBox.h"

namespace ui::backend {
namespace {

// Code page 936 to UTF-16, so the texts show right whatever the system's ANSI code page is.
std::wstring Wide(std::string_view cp936) {
  const int size = static_cast<int>(cp936.size());
  const int length = MultiByteToWideChar(936, 0, cp936.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(936, 0, cp936.data(), size, wide.data(), length);
  return wide;
}

}  // namespace

HWND NativeOwner(const CWnd* owner);  // ui/win32: the owner's HWND, or null

MsgBoxAnswer ShowMessageBox(const CWnd* owner, std::string_view text, std::string_view caption,
                            MsgBoxButtons buttons) {
  UINT style = MB_OK;
  if (buttons == MsgBoxButtons::OkCancel) style = MB_OKCANCEL;
  if (buttons == MsgBoxButtons::OkCancelDefaultCancel) style = MB_OKCANCEL | MB_DEFBUTTON2;
  const int result = MessageBoxW(NativeOwner(owner), Wide(text).c_str(), Wide(caption).c_str(), style);
  return result == IDOK ? MsgBoxAnswer::Ok : MsgBoxAnswer::Cancel;
}

}  // namespace ui::backend
