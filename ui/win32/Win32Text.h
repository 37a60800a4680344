/*
 * Both conversions call the system function twice, first without a buffer to get the length, then
 * to fill a string of that size.
 */
#pragma once
// Code page 936 <-> UTF-16 at the Win32 boundary, whatever the system's ANSI code page is.
#include <windows.h>

#include <string>
#include <string_view>

namespace ui::win32 {

inline std::wstring Wide(std::string_view cp936) {
  const int size = static_cast<int>(cp936.size());
  const int length = MultiByteToWideChar(936, 0, cp936.data(), size, nullptr, 0);
  // The explicit size leaves out a terminator; empty or failed input gives length 0, hence an
  // empty string.
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(936, 0, cp936.data(), size, wide.data(), length);
  return wide;
}

inline std::string Narrow(std::wstring_view wide) {
  const int size = static_cast<int>(wide.size());
  // Characters missing from code page 936 are silently substituted, so a round trip can lose text.
  const int length = WideCharToMultiByte(936, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0) WideCharToMultiByte(936, 0, wide.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace ui::win32
