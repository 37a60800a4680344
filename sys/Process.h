#pragma once
// Starting a program: the game window's confirmed close starts a fresh instance of the client.
// The argument always reaches the new program as exactly one argument, whatever it holds (an
// address from the platform may contain spaces or quotes): on Windows it is quoted by the rules
// the C runtime and CommandLineToArgvW read back; elsewhere it is one argv entry and no shell
// is involved.
#include <functional>
#include <string>
#include <string_view>

namespace sys {

// Starts `program` (a full path as sys::ExecutablePath gives it) with `argument` (code page
// 936) as its single argument, or with none when `argument` is empty, and returns at once
// without waiting for it. True when the program was started.
[[nodiscard]] bool StartProgram(const std::string& program, const std::string& argument);

// The Windows command line for StartProgram, in UTF-16: the program between double quotes,
// then, for a non-empty argument, two spaces and the argument quoted as CommandLineToArgvW
// expects. Quoting works on UTF-16, never on code page 936 bytes, whose trail bytes may be
// 0x5C, a backslash.
std::u16string WindowsCommandLine(std::u16string_view program, std::u16string_view argument);
// One argument quoted for CommandLineToArgvW: unchanged when it needs nothing, else between
// double quotes with backslashes doubled before a quote or the closing quote.
std::u16string QuoteWindowsArgument(std::u16string_view argument);

// Test hook: replaces the platform's starter (an empty function restores it).
void SetProgramStarterForTests(std::function<bool(const std::string&, const std::string&)> starter);

}  // namespace sys
