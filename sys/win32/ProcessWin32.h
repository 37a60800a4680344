#pragma once
// The command line the Windows backend starts a program with, for its tests. Backend file only.
#include <string>

namespace win32 {

// `program` as sys::ExecutablePath gives it: the running executable is named by its UTF-16 path
// (GetModuleFileNameW), exact whatever the ANSI code page lacks; any other path is read in the
// ANSI code page it came from. `argument` is code page 936, converted once and quoted in UTF-16.
std::wstring CommandLineFor(const std::string& program, const std::string& argument);

}  // namespace win32
