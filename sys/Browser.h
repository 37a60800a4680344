#pragma once
// Opening an address in the user's own web browser. Windows: the shell's "open" verb; Linux:
// xdg-open, started without a shell so that no character of the address is interpreted.
//
// Addresses come from the skin, from pages and from the platform's answers, so only plain web
// addresses are opened: anything else handed to the shell could start a program (a path, a
// "\\host\share\x.exe" share, a file: address) or be read by it as more than one argument.
#include <functional>
#include <string>
#include <string_view>

namespace sys {

// An absolute http or https address with a host, without blanks, control characters, quotes,
// backslashes or carets.
bool IsOpenableWebAddress(std::string_view url);

// `url` in code page 936. True when the opener was started; false (and nothing started) for an
// address IsOpenableWebAddress refuses.
[[nodiscard]] bool OpenInUserBrowser(const std::string& url);

// Test hook: replaces the platform's opener (an empty function restores it). Refused addresses
// never reach it.
void SetUrlOpenerForTests(std::function<bool(const std::string&)> opener);

}  // namespace sys
