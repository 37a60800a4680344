#pragma once
// Code page 936 <-> UTF-16 at the Win32 boundary, whatever the system's ANSI code page is: the
// one conversion of the Windows backends. It sits in the bottom layer's backend so that every
// Windows backend (sys/win32, ui/win32, web/win32) uses it; a backend of a higher layer may
// include the bottom layer's backend helpers. Backend files only: includes <windows.h>.
#include <windows.h>

#include <string>
#include <string_view>

namespace win32 {

// Text in `codePage` (936 unless said) to UTF-16; empty when it cannot be converted.
inline std::wstring Wide(std::string_view text, UINT codePage = 936) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), length);
  return wide;
}

// UTF-16 to text in `codePage` (936 unless said); a character the code page lacks becomes '?'.
inline std::string Narrow(std::wstring_view wide, UINT codePage = 936) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace win32
