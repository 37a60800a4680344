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
    std::u16string_view argument;
    std::u16string_view quoted;
  };
  const Case cases[] = {
      {u"http://a/b?x=1&y=2", u"http://a/b?x=1&y=2"},
      {u"x y", u"\"x y\""},
      {u"", u"\"\""},
      {u"say \"hi\"", u"\"say \\\"hi\\\"\""},
      {u"C:\\dir with space\\", u"\"C:\\dir with space\\\\\""},
      {u"a\\\\\"b", u"\"a\\\\\\\\\\\"b\""},
      {u"tab\there", u"\"tab\there\""},
      {u"no\\space\\", u"no\\space\\"},
      // 昞 is 95 5C in code page 936: its trail byte is no backslash here.
      {u"http://x/昞\" b", u"\"http://x/昞\\\" b\""},
      {u"a 昞", u"\"a 昞\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sys::QuoteWindowsArgument(c.argument), c.quoted) << std::string(c.argument.begin(), c.argument.end());
  }

  EXPECT_EQ(sys::WindowsCommandLine(u"C:\\Program Files (x86)\\Tamsel\\Launcher.exe", u""),
            u"\"C:\\Program Files (x86)\\Tamsel\\Launcher.exe\"");
  EXPECT_EQ(sys::WindowsCommandLine(u"D:\\Launcher.exe", u"x y"), u"\"D:\\Launcher.exe\"  \"x y\"");
  EXPECT_EQ(sys::WindowsCommandLine(u"D:\\Launcher.exe", u"http://h/logout?a=1"),
            u"\"D:\\Launcher.exe\"  http://h/logout?a=1");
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
