#pragma once
// Opening an address in the user's own web browser. Windows: the shell's "open" verb; Linux:
// xdg-open, started without a shell so that no character of the address is interpreted.
#include <functional>
#include <string>

namespace sys {

// `url` in code page 936. True when the opener was started.
bool OpenInUserBrowser(const std::string& url);

// Test hook: replaces the platform's opener (an empty function restores it).
void SetUrlOpenerForTests(std::function<bool(const std::string&)> opener);

}  // namespace sys
