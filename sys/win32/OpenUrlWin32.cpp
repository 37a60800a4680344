#include <windows.h>
#include <shellapi.h>

#include <string>

#include "sys/Browser.h"

namespace sys {

bool OpenInUserBrowserNative(const std::string& url) {
  // Code page 936 to UTF-16, whatever the system's ANSI code page is.
  const int size = static_cast<int>(url.size());
  const int length = MultiByteToWideChar(936, 0, url.data(), size, nullptr, 0);
  if (length <= 0) return false;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(936, 0, url.data(), size, wide.data(), length);
  const HINSTANCE result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success with a value above 32.
  return reinterpret_cast<INT_PTR>(result) > 32;
}

}  // namespace sys
