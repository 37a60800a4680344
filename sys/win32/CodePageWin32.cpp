#include "sys/CodePage.h"
#include "sys/win32/Text.h"

namespace sys {
namespace {

// A character outside the Basic Multilingual Plane is two UTF-16 units, and the conversion to
// code page 936 would give one '?' for each: it becomes one '?' here, one per character, as the
// Linux build gives it.
std::wstring OneUnitPerCharacter(std::wstring wide) {
  std::wstring out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const wchar_t unit = wide[i];
    const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
                      wide[i + 1] <= 0xDFFF;
    out.push_back(pair ? L'?' : unit);
    if (pair) ++i;
  }
  return out;
}

}  // namespace

std::string Cp936ToUtf8(std::string_view cp936) { return win32::Narrow(win32::Wide(cp936, 936), CP_UTF8); }
std::string Utf8ToCp936(std::string_view utf8) {
  return win32::Narrow(OneUnitPerCharacter(win32::Wide(utf8, CP_UTF8)), 936);
}

}  // namespace sys
