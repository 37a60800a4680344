// The restart's command line on Windows, read back by the system's own reader: each argument
// (code page 936, as the client holds it) arrives whole and unchanged, double-byte characters
// whose trail byte is 0x5C (a backslash in ASCII) included, and the program is the running
// executable's own UTF-16 path.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sys/ExecutableFile.h"
#include "sys/win32/ProcessWin32.h"
#include "sys/win32/Text.h"

namespace {

std::vector<std::wstring> ReadBack(const std::wstring& line) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> arguments;
  if (!argv) return arguments;
  for (int i = 0; i < count; ++i) arguments.emplace_back(argv[i]);
  LocalFree(argv);
  return arguments;
}

TEST(ProcessWin32, TheRestartCommandLineRoundTripsThroughCommandLineToArgvW) {
  wchar_t module[MAX_PATH + 1] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
  // Code page 936 bytes: 昞 is 95 5C, 乗 is 81 5C, 丂 is 81 40.
  const char* cases[] = {
      "http://x/\x95\x5C\" b",
      "\x95\x5C",
      "a \x95\x5C",
      "a \x95\x5C\x95\x5C\"",
      "C:\\dir with space\\\x81\x5C\\",
      "http://h/logout?u=\x81\x40&s=1 2",
      "say \"hi\"",
      "plain",
  };
  for (const char* argument : cases) {
    const std::wstring line = ::win32::CommandLineFor(sys::ExecutablePath(), argument);
    const std::vector<std::wstring> read = ReadBack(line);
    ASSERT_EQ(read.size(), 2u) << argument;
    EXPECT_EQ(read[0], module) << argument;
    EXPECT_EQ(read[1], ::win32::Wide(argument)) << argument;
  }
  const std::vector<std::wstring> alone = ReadBack(::win32::CommandLineFor(sys::ExecutablePath(), ""));
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0], module);
}

}  // namespace
