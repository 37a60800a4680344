// The start-up rules of the application object as plain functions: the first window, the
// launcher's start text, and the desktop shortcut step on the build's real shortcut service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/DesktopShortcut.h"
#include "app/LauncherApp.h"
#include "launcher/LauncherRules.h"
#include "sys/Files.h"
#include "sys/Shortcut.h"
#include "tests/support/Fixtures.h"

namespace {

namespace fs = std::filesystem;

TEST(StartupRules, FirstWindowByTheLengthOfFirstUrlInBytes) {
  struct Case {
    std::string firstUrl;
    FirstWindow window;
  };
  const Case cases[] = {
      {"", FirstWindow::Launcher},
      {"h", FirstWindow::Launcher},
      {"ht", FirstWindow::Launcher},
      {"htt", FirstWindow::Game},
      {"http://game.example/play?skey=1", FirstWindow::Game},
      {"\xD6\xD0", FirstWindow::Launcher},  // one character, two bytes
      {"\xD6\xD0x", FirstWindow::Game},     // two characters, three bytes
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseFirstWindow(c.firstUrl), c.window) << c.firstUrl.size();
}

TEST(StartupRules, TheLauncherStartsOnTheFirstArgument) {
  struct Case {
    std::vector<std::string> arguments;
    std::string startText;
  };
  const Case cases[] = {
      {{}, ""},
      {{"http://op.example/logout?u=1"}, "http://op.example/logout?u=1"},
      {{"http://first.example/", "http://second.example/"}, "http://first.example/"},
      {{"", "http://second.example/"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher::StartTextFromArguments(c.arguments), c.startText) << c.arguments.size();
}

// A desktop folder, a current directory elsewhere and the program the shortcut points to.
struct Machine {
  fixtures::TempDir dir;
  std::string desktop = (dir.Root() / "Desktop").string();
  std::string current = (dir.Root() / "Games").string();
  std::string program = (dir.Root() / "Games" / "Launcher.exe").string();
  std::string tamsel = (fs::path(desktop) / (std::string("Tamsel") + sys::ShortcutExtension())).string();
  Machine() {
    fs::create_directories(desktop);
    fs::create_directories(current);
    fixtures::WriteFile(program, fixtures::ToBytes("program"));
  }
  int DesktopFiles() const {
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(desktop)) ++files;
    return files;
  }
  std::string TamselTarget() const {
    std::string target;
    // No shortcut (or one that cannot be read) has no target: the cases compare with "".
    if (!sys::ReadShortcutTarget(tamsel, target)) return {};
    return target;
  }
};

TEST(DesktopShortcutStep, CreatesTamselUnlessOneExistsOrStartedInTheDesktop) {
  {
    Machine m;
    EXPECT_EQ(EnsureDesktopShortcut(m.current, m.desktop, m.program), ShortcutStep::Created);
    EXPECT_EQ(m.TamselTarget(), m.program);
    EXPECT_EQ(EnsureDesktopShortcut(m.current, m.desktop, m.program), ShortcutStep::Present);
    EXPECT_EQ(m.DesktopFiles(), 1);
  }
  {
    Machine m;  // started in the desktop folder: nothing looked for, nothing made
    EXPECT_EQ(EnsureDesktopShortcut(m.desktop, m.desktop, m.program), ShortcutStep::StartedInDesktop);
    EXPECT_EQ(m.DesktopFiles(), 0);
  }
  {
    Machine m;  // the folders compare as bytes: another letter case is another folder
    std::string otherCase = m.desktop;
    otherCase.back() = static_cast<char>(otherCase.back() ^ 0x20);
    EXPECT_EQ(EnsureDesktopShortcut(otherCase, m.desktop, m.program), ShortcutStep::Created);
  }
  {
    Machine m;  // a shortcut of another name to the program is enough
    sys::CreateShortcut(m.program, (fs::path(m.desktop) / (std::string("Play") + sys::ShortcutExtension())).string());
    EXPECT_EQ(EnsureDesktopShortcut(m.current, m.desktop, m.program), ShortcutStep::Present);
    EXPECT_FALSE(fs::exists(m.tamsel));
  }
  {
    Machine m;  // "Tamsel" to another program is overwritten
    const std::string old = (m.dir.Root() / "Old.exe").string();
    fixtures::WriteFile(old, fixtures::ToBytes("old"));
    sys::CreateShortcut(old, m.tamsel);
    EXPECT_EQ(EnsureDesktopShortcut(m.current, m.desktop, m.program), ShortcutStep::Created);
    EXPECT_EQ(m.TamselTarget(), m.program);
  }
  {
    Machine m;
    EXPECT_EQ(EnsureDesktopShortcut(m.current, "", m.program), ShortcutStep::NoDesktop);
    EXPECT_EQ(EnsureDesktopShortcut(m.current, m.desktop, ""), ShortcutStep::NoDesktop);
    EXPECT_EQ(m.DesktopFiles(), 0);
    fs::remove_all(m.desktop);  // vanished: silent
    EXPECT_EQ(EnsureDesktopShortcut(m.current, m.desktop, m.program), ShortcutStep::NotCreated);
  }
}

TEST(DesktopShortcutStep, TakesTheSkinsNameWhenItIsOnePlainFileName) {
  const bool windows = fs::path::preferred_separator != '/';
  const struct {
    const char* name;  // code page 936
    std::string file;  // on the desktop, without the extension
  } cases[] = {
      {"MyGame Online", "MyGame Online"},
      {"", "Tamsel"},
      {"../Escaped", "Tamsel"},
      {"a/b", "Tamsel"},
      {"a\\b", "Tamsel"},
      {"Game.", "Tamsel"},
      {".hidden", "Tamsel"},
      {"line\nbreak", "Tamsel"},
      // A double-byte character whose second byte is '\' (0x5C) is one character, not a separator.
      {"\x81\x5C\xCC\xEC", windows ? "" : "\xE4\xB9\x97\xE5\xA4\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine m;
    EXPECT_EQ(EnsureDesktopShortcut(m.current, m.desktop, m.program, c.name), ShortcutStep::Created);
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(m.dir.Root())) {
      if (entry.path().extension() == sys::ShortcutExtension()) files.push_back(entry.path().string());
    }
    ASSERT_EQ(files.size(), 1u) << "one shortcut, in the desktop folder";
    EXPECT_EQ(fs::path(files[0]).parent_path(), fs::path(m.desktop));
    // Under Wine the ANSI code page decides whether the Chinese name can be written.
    if (!c.file.empty()) {
      EXPECT_EQ(fs::path(files[0]).stem().string(), c.file);
    }
    std::string target;
    EXPECT_TRUE(sys::ReadShortcutTarget(files[0], target));
    EXPECT_EQ(target, m.program);
  }
}

// The real desktop of a throwaway home: natively the test makes one; under Wine the runner's
// prefix and HOME are throwaway (scripts/wine-run.sh says so), and the prefix's Desktop is a
// link into that HOME. Elsewhere this would write on a person's desktop, so it does not run.
TEST(DesktopShortcutStep, OnTheUsersDesktopFolder) {
  fixtures::TempDir home;
  const bool windows = fs::path::preferred_separator != '/';
  if (windows && !std::getenv("TAMSEL_THROWAWAY_HOME")) {
    GTEST_SKIP() << "only with a throwaway home (scripts/wine-run.sh)";
  }
  const std::string root = home.Root().string();
  // Natively the test's own home; the Windows process does not read its desktop from these.
  fixtures::ScopedEnv homeEnv("HOME", root.c_str());
  fixtures::ScopedEnv configEnv("XDG_CONFIG_HOME", nullptr);
  if (!windows) fs::create_directories(home.Root() / "Desktop");
  const std::string desktop = sys::DesktopFolder();
  ASSERT_FALSE(desktop.empty());
  EXPECT_TRUE(fs::is_directory(desktop));
  if (!windows) {
    EXPECT_EQ(desktop, (home.Root() / "Desktop").string());
  }

  const std::string program = (home.Root() / "Launcher.exe").string();
  fixtures::WriteFile(program, fixtures::ToBytes("program"));
  const std::string tamsel = sys::JoinPath(desktop, std::string("Tamsel") + sys::ShortcutExtension());
  fs::remove(tamsel);
  EXPECT_EQ(EnsureDesktopShortcut(sys::CurrentDirectory(), desktop, program), ShortcutStep::Created);
  std::string target;
  EXPECT_TRUE(sys::ReadShortcutTarget(tamsel, target));
  EXPECT_EQ(target, program);
  EXPECT_EQ(EnsureDesktopShortcut(sys::CurrentDirectory(), desktop, program), ShortcutStep::Present);
  fs::remove(tamsel);
  EXPECT_EQ(EnsureDesktopShortcut(desktop, desktop, program), ShortcutStep::StartedInDesktop);
  EXPECT_FALSE(fs::exists(tamsel));
}

}  // namespace
