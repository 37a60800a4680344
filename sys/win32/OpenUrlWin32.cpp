#include <windows.h>
#include <shellapi.h>

#include <string>

#include "sys/Browser.h"
#include "sys/win32/Text.h"

namespace sys {

bool OpenInUserBrowserNative(const std::string& url) {
  const std::wstring wide = win32::Wide(url);
  if (wide.empty()) return false;
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace sys
