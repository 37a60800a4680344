#include "sys/CodePage.h"
#include "sys/win32/Text.h"

namespace sys {

std::string Cp936ToUtf8(std::string_view cp936) { return win32::Narrow(win32::Wide(cp936, 936), CP_UTF8); }
std::string Utf8ToCp936(std::string_view utf8) { return win32::Narrow(win32::Wide(utf8, CP_UTF8), 936); }

}  // namespace sys
