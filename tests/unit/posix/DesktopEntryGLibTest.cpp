// The desktop shortcut as desktops read it: every entry the client counts as created or present
// must be one GLib's own reader (GKeyFile through GDesktopAppInfo, what GNOME's and most
// desktops' launchers use) accepts and that starts exactly the program. A path it cannot carry
// is reported as not created, and nothing is left on the desktop.
#include <gio/gdesktopappinfo.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/DesktopShortcut.h"
#include "tests/support/Fixtures.h"

namespace {

namespace fs = std::filesystem;

// The program GLib would start from the entry (the first word of its Exec value, as GLib's
// shell parser reads it; the entries here hold no field codes); empty when GLib refuses the
// entry.
std::string GLibProgram(const std::string& entry) {
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
  if (!info) return {};
  char* exec = g_desktop_app_info_get_string(info, "Exec");
  std::string program;
  gchar** argv = nullptr;
  if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) program = argv[0];
  g_strfreev(argv);
  g_free(exec);
  g_object_unref(info);
  return program;
}

TEST(DesktopEntryGLib, EveryEntryTheClientCountsIsOneGLibStartsTheProgramOf) {
  struct Case {
    const char* name;
    bool created;
  };
  const Case cases[] = {
      {"Launcher", true},
      {"two words", true},
      {"say \"hi\"", true},
      {"back\\slash", true},
      {"$HOME `tick` semi;colon&amp", true},
      {"new\nline", true},
      {"100% sure", false},
      {"%U %f", false},
  };
  for (const Case& c : cases) {
    fixtures::TempDir dir;
    const std::string desktop = (dir.Root() / "Desktop").string();
    fs::create_directories(desktop);
    const std::string program = (dir.Root() / c.name).string();
    fixtures::WriteFile(program, fixtures::ToBytes("#!/bin/sh\n"));
    ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    const std::string entry = desktop + "/" + config::kDefaultShortcutName + ".desktop";

    const ShortcutStep first = EnsureDesktopShortcut(dir.Root().string(), desktop, program);
    EXPECT_EQ(first, c.created ? ShortcutStep::Created : ShortcutStep::NotCreated) << c.name;
    EXPECT_EQ(GLibProgram(entry), c.created ? program : "") << c.name << ": what GLib starts";
    EXPECT_EQ(fs::exists(entry), c.created) << c.name;
    // The next start finds it, or again finds none.
    const ShortcutStep second = EnsureDesktopShortcut(dir.Root().string(), desktop, program);
    EXPECT_EQ(second, c.created ? ShortcutStep::Present : ShortcutStep::NotCreated) << c.name;
  }
}

// An entry an earlier client wrote for such a path ("%%" in its Exec line) is refused by GLib:
// it does not count as the shortcut.
TEST(DesktopEntryGLib, AnOldEntryWithADoubledPercentDoesNotCountAsPresent) {
  fixtures::TempDir dir;
  const std::string desktop = (dir.Root() / "Desktop").string();
  fs::create_directories(desktop);
  const std::string program = (dir.Root() / "100% sure").string();
  fixtures::WriteFile(program, fixtures::ToBytes("#!/bin/sh\n"));
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const std::string entry = desktop + "/Tamsel.desktop";
  fixtures::WriteFile(entry, fixtures::ToBytes("[Desktop Entry]\nType=Application\nName=Tamsel\nExec=\"" +
                                               (dir.Root() / "100%% sure").string() + "\"\n"));
  ASSERT_EQ(GLibProgram(entry), "") << "GLib refuses it";
  EXPECT_EQ(EnsureDesktopShortcut(dir.Root().string(), desktop, program), ShortcutStep::NotCreated);
}

}  // namespace
