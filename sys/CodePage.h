#pragma once
// Conversion between the client's inner text (code page 936) and UTF-8, which the platform's
// answers, GTK, WebKit and the trace speak. Unconvertible input is replaced, never dropped whole.
#include <string>
#include <string_view>

namespace sys {

std::string Cp936ToUtf8(std::string_view cp936);
std::string Utf8ToCp936(std::string_view utf8);

}  // namespace sys
