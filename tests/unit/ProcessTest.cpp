// Starting a program with one argument that stays one argument.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "sys/Process.h"
#include "tests/support/Fixtures.h"

namespace {

TEST(ProcessCommandLine, WindowsQuotingKeepsTheArgumentWhole) {
  struct Case {
    const char* argument;
    const char* quoted;
  };
  const Case cases[] = {
      {"http://a/b?x=1&y=2", "http://a/b?x=1&y=2"},
      {"x y", "\"x y\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir with space\\", "\"C:\\dir with space\\\\\""},
      {"a\\\\\"b", "\"a\\\\\\\\\\\"b\""},
      {"tab\there", "\"tab\there\""},
      {"no\\space\\", "no\\space\\"},
  };
  for (const Case& c : cases) EXPECT_EQ(sys::QuoteWindowsArgument(c.argument), c.quoted) << c.argument;

  EXPECT_EQ(sys::WindowsCommandLine("C:\\Program Files (x86)\\Tamsel\\Launcher.exe", ""),
            "\"C:\\Program Files (x86)\\Tamsel\\Launcher.exe\"");
  EXPECT_EQ(sys::WindowsCommandLine("D:\\Launcher.exe", "x y"), "\"D:\\Launcher.exe\"  \"x y\"");
  EXPECT_EQ(sys::WindowsCommandLine("D:\\Launcher.exe", "http://h/logout?a=1"),
            "\"D:\\Launcher.exe\"  http://h/logout?a=1");
}

TEST(StartProgram, TheArgumentArrivesAsOneArgvEntryWithoutAShell) {
  if (std::filesystem::path::preferred_separator != '/') GTEST_SKIP() << "runs a POSIX system's touch";
  fixtures::TempDir dir;
  // touch creates exactly one file when it receives exactly one argument; a shell would have
  // split the name and run the command substitution.
  const std::string name = (dir.Root() / "x y \"z\" $(touch pwned) ;").string();
  ASSERT_TRUE(sys::StartProgram("/usr/bin/touch", name));
  for (int i = 0; i < 100 && !std::filesystem::exists(name); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(std::filesystem::exists(name));
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Root())) ++files;
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(sys::StartProgram((dir.Root() / "missing").string(), ""));
}

}  // namespace
