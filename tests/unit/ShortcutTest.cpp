// The desktop shortcut service on the build's platform: shell links under Wine, desktop entries
// natively. Desktops are temporary folders, targets real files in them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sys/Shortcut.h"
#include "tests/support/Fixtures.h"

namespace {

namespace fs = std::filesystem;

// The separator is '\' only on Windows, so this picks the platform's expectations at run time, and
// both branches are compiled in each build.
bool IsWindows() { return fs::path::preferred_separator != '/'; }

std::string Ext() { return sys::ShortcutExtension(); }

// A desktop folder with a program beside it that shortcuts can point to.
struct Desktop {
  // Must stay the first member: members initialise in declaration order, and the two paths below
  // are built from dir.Root().
  fixtures::TempDir dir;
  std::string folder = (dir.Root() / "Desktop").string();
  std::string program = (dir.Root() / "Launcher.exe").string();
  Desktop() {
    // The program lies beside this folder and not in it, so a listing of the folder holds nothing
    // but what a test puts there.
    fs::create_directories(folder);
    fixtures::WriteFile(program, fixtures::ToBytes("program"));
  }
  std::string Link(const std::string& name) const { return (fs::path(folder) / (name + Ext())).string(); }
  // Writes the file as well as naming it, so the shortcut made to it has a real target. For
  // "Launcher.exe" it returns the same string as the member program.
  std::string Program(const std::string& name) const {
    const std::string path = (dir.Root() / name).string();
    fixtures::WriteFile(path, fixtures::ToBytes("program"));
    return path;
  }
};

// Keeps a failed read apart from a target that was read: nullopt equals no string, so comparing
// the result with a path also checks that the read succeeded.
std::optional<std::string> TargetOf(const std::string& link) {
  std::string target;
  if (!sys::ReadShortcutTarget(link, target)) return std::nullopt;
  return target;
}

using fixtures::ScopedEnv;

TEST(Shortcut, CreatedShortcutReadsBackItsTargetByteForByte) {
  Desktop desktop;
  // Blanks, $HOME, backticks, ; and & mean something to a shell or in a quoted command line, so
  // each must come back as a plain character, neither expanded nor splitting the name.
  std::vector<std::string> names = {"Launcher.exe", "two words.exe", "$HOME.exe", "`tick`.exe", "semi;colon&amp.exe"};
  if (IsWindows()) {
    // A desktop entry cannot carry these (tests/unit/posix/DesktopEntryGLibTest.cpp).
    names.insert(names.end(), {"100% sure.exe", "%U %f.exe"});
  } else {
    // Characters no Windows file name holds, but a desktop entry must carry through its quoting.
    names.insert(names.end(), {"say \"hi\"", "back\\slash", "four\\\\\\\\ in a row", "new\nline", "tab\there",
                               "\xD6\xD0\xCE\xC4 code page 936 bytes"});
  }
  // Each round writes the same link name, so from the second name on the shortcut also replaces an
  // older one. If that did not happen, the target read back would be the previous program.
  for (const std::string& name : names) {
    const std::string program = desktop.Program(name);
    sys::CreateShortcut(program, desktop.Link("Tamsel"));
    EXPECT_EQ(TargetOf(desktop.Link("Tamsel")), program) << name;
    // Looks the program up by scanning the folder, without being told the link's name, so the
    // search must decode the target as exactly as the direct read above.
    EXPECT_TRUE(sys::ShortcutExists(program, desktop.folder)) << name;
  }
}

TEST(Shortcut, ExistsOnlyForAShortcutToExactlyThatPath) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link name -> program file name
    std::vector<std::string> otherFiles;                     // with the shortcut extension, not shortcuts
    // The expected answer for desktop.program, which is the path ending in Launcher.exe.
    bool exists;
  };
  // In the letter case row the link points to launcher.exe and the question is about Launcher.exe:
  // the answer is false even where the file system treats both names as one file. In the row with
  // a, b and c, the unreadable files stand on both sides of the good one by name, so a search in
  // name order in either direction meets a bad file first and has to go on.
  const Case cases[] = {
      {"empty desktop", {}, {}, false},
      {"other name, same program", {{"My game", "Launcher.exe"}}, {}, true},
      {"only shortcuts elsewhere", {{"Tamsel", "Other.exe"}, {"Editor", "editor.exe"}}, {}, false},
      {"letter case differs", {{"Tamsel", "launcher.exe"}}, {}, false},
      {"unreadable shortcuts beside the one", {{"b", "Launcher.exe"}}, {"a", "c"}, true},
      {"unreadable shortcuts only", {}, {"Tamsel"}, false},
  };
  for (const Case& c : cases) {
    // A new desktop for each case, so links of an earlier row cannot answer for a later one.
    Desktop desktop;
    for (const auto& [link, program] : c.links) sys::CreateShortcut(desktop.Program(program), desktop.Link(link));
    for (const std::string& name : c.otherFiles) {
      fixtures::WriteFile(desktop.Link(name), fixtures::ToBytes("not a shortcut at all\n"));
    }
    EXPECT_EQ(sys::ShortcutExists(desktop.program, desktop.folder), c.exists) << c.what;
  }

  Desktop desktop;
  sys::CreateShortcut(desktop.program, desktop.Link("Tamsel"));
  // The true answer comes first, so the three false ones below are due to the argument that
  // changed and not to a missing shortcut.
  EXPECT_TRUE(sys::ShortcutExists(desktop.program, desktop.folder));
  EXPECT_FALSE(sys::ShortcutExists("", desktop.folder));
  EXPECT_FALSE(sys::ShortcutExists(desktop.program, ""));
  EXPECT_FALSE(sys::ShortcutExists(desktop.program, desktop.folder + "-missing"));
}

TEST(Shortcut, ATamselShortcutPointingElsewhereIsOverwritten) {
  Desktop desktop;
  sys::CreateShortcut(desktop.Program("Old.exe"), desktop.Link("Tamsel"));
  // Shows that the file name alone does not count: Tamsel exists here but leads to Old.exe. The
  // overwrite below would prove nothing if this were already true.
  ASSERT_FALSE(sys::ShortcutExists(desktop.program, desktop.folder));
  sys::CreateShortcut(desktop.program, desktop.Link("Tamsel"));
  EXPECT_EQ(TargetOf(desktop.Link("Tamsel")), desktop.program);
  EXPECT_TRUE(sys::ShortcutExists(desktop.program, desktop.folder));
  // Replaced in place: no second file, no leftover of the write.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(desktop.folder)) ++files;
  EXPECT_EQ(files, 1);
}

TEST(Shortcut, FailuresAreSilent) {
  Desktop desktop;
  // The parent folder "missing" is never made, so the shortcut cannot be written. The call must
  // return normally and must not create the folder on the way.
  const std::string missingFolder = (fs::path(desktop.folder) / "missing" / ("Tamsel" + Ext())).string();
  sys::CreateShortcut(desktop.program, missingFolder);
  EXPECT_FALSE(fs::exists(missingFolder));

  // A marker value: the three failing reads share this variable, and the last check proves that a
  // failed read leaves the caller's string as it was.
  std::string target = "untouched";
  EXPECT_FALSE(sys::ReadShortcutTarget(desktop.Link("absent"), target));
  fixtures::WriteFile(desktop.Link("garbage"), fixtures::ToBytes("\x01\x02garbage"));
  EXPECT_FALSE(sys::ReadShortcutTarget(desktop.Link("garbage"), target));
  EXPECT_FALSE(sys::ReadShortcutTarget(desktop.folder, target));  // a folder
  EXPECT_EQ(target, "untouched");
}

// The entry is written to a partial file beside it first, whose name (the pid) anyone can guess:
// a link planted there is never written through, and the entry lands as a plain file.
TEST(DesktopEntry, APlantedLinkAtThePartialNameIsNotWrittenThrough) {
  if (IsWindows()) GTEST_SKIP() << "desktop entries are the shortcuts of the other platforms";
  fixtures::TempDir dir;
  const fs::path link = dir.Path("Tamsel.desktop");
  const fs::path victim = dir.Path("victim.txt");
  fixtures::WriteFile(victim, fixtures::ToBytes("the player's own file\n"));
  fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  const std::string pid = fs::read_symlink("/proc/self").string();
  fs::create_symlink(victim, link.string() + ".partial-" + pid);

  sys::CreateShortcut("/opt/tamsel/Launcher", link.string(), "");
  const fixtures::Bytes victimBytes = fixtures::ReadFile(victim);
  EXPECT_EQ(std::string(victimBytes.begin(), victimBytes.end()), "the player's own file\n");
  EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::is_symlink(link));
  std::string target;
  EXPECT_TRUE(sys::ReadShortcutTarget(link.string(), target));
  EXPECT_EQ(target, "/opt/tamsel/Launcher");
  EXPECT_FALSE(fs::exists(fs::symlink_status(link.string() + ".partial-" + pid)));
}

TEST(DesktopEntry, TheTargetIsTheProgramOfTheExecLine) {
  if (IsWindows()) GTEST_SKIP() << "desktop entries are the shortcuts of the other platforms";
  struct Case {
    const char* what;
    const char* text;
    std::optional<std::string> target;
  };
  // The quoted escapes row is undone in two steps. The file holds /a\\\\b \\$c \\"d\\` between
  // quotes; the string rules halve the backslashes to /a\\b \$c \"d\`, and the quoting rules then
  // give /a\b $c "d`. In the string escapes row \s becomes a blank before the line is split, so
  // /a\sb turns into /a and an argument b.
  const Case cases[] = {
      {"plain with field code", "[Desktop Entry]\nType=Application\nExec=/opt/t/Launcher %U\n", "/opt/t/Launcher"},
      {"quoted with arguments", "[Desktop Entry]\nExec = \"/a b/Launcher\" --x\n", "/a b/Launcher"},
      {"quoted escapes", "[Desktop Entry]\nExec=\"/a\\\\\\\\b \\\\$c \\\\\"d\\\\`\"\n", "/a\\b $c \"d`"},
      {"string escapes", "[Desktop Entry]\nExec=/a\\sb\n", "/a"},
      {"a percent sign, which GLib refuses", "[Desktop Entry]\nExec=/x/100%%\n", std::nullopt},
      {"localised key first", "[Desktop Entry]\nExec[de]=/other\nExecX=/no\nExec=/x\n", "/x"},
      {"CRLF lines", "[Desktop Entry]\r\nExec=/x/Launcher\r\n", "/x/Launcher"},
      {"comments and blanks", "# c\n\n[Desktop Entry]\n# Exec=/no\nExec=/x\n", "/x"},
      {"another group only", "[Desktop Action New]\nExec=/x\n", std::nullopt},
      {"after another group", "[Desktop Entry]\nName=a\n[Desktop Action New]\nExec=/x\n", std::nullopt},
      {"open quote", "[Desktop Entry]\nExec=\"/x y\n", std::nullopt},
      {"empty", "[Desktop Entry]\nExec=\n", std::nullopt},
      {"no group", "Exec=/x\n", std::nullopt},
  };
  fixtures::TempDir dir;
  for (const Case& c : cases) {
    // The same path is written again for each case, so a row's text replaces the one before it.
    const std::string path = (dir.Root() / "entry.desktop").string();
    fixtures::WriteFile(path, fixtures::ToBytes(c.text));
    EXPECT_EQ(TargetOf(path), c.target) << c.what;
  }
  // Something of many megabytes named like an entry is not read.
  const std::string huge = (dir.Root() / "huge.desktop").string();
  // The text starts with an entry that would give /x, and the 2,097,152 '#' characters after it
  // form a comment line. Only the size is left as a reason for having no target.
  fixtures::WriteFile(huge, fixtures::ToBytes("[Desktop Entry]\nExec=/x\n" + std::string(2 << 20, '#')));
  EXPECT_EQ(TargetOf(huge), std::nullopt);
}

TEST(DesktopFolder, FollowsTheUserDirsFileElseHomeDesktop) {
  if (IsWindows()) GTEST_SKIP() << "the shell names the Windows desktop (see the Wine desktop test)";
  struct Case {
    const char* what;
    const char* userDirs;  // null: no file
    const char* folder;    // made under HOME; null: none
    const char* expected;  // under HOME; "" for none
  };
  // A usable value in the file wins even when its folder is missing: the Gone row has a ~/Desktop
  // and still expects nothing. A relative value or an absent key counts as no value, and then
  // ~/Desktop is taken.
  const Case cases[] = {
      {"no file, ~/Desktop", nullptr, "Desktop", "/Desktop"},
      {"no file, no ~/Desktop", nullptr, nullptr, ""},
      {"file names another folder", "# made by a tool\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n", "Schreibtisch",
       "/Schreibtisch"},
      {"trailing slash dropped", "XDG_DESKTOP_DIR=\"$HOME/Bureau/\"\n", "Bureau", "/Bureau"},
      {"escaped quote in the name", "XDG_DESKTOP_DIR=\"$HOME/a\\\"b\"\n", "a\"b", "/a\"b"},
      {"named folder missing", "XDG_DESKTOP_DIR=\"$HOME/Gone\"\n", "Desktop", ""},
      {"relative value ignored", "XDG_DESKTOP_DIR=\"Schreibtisch\"\n", "Desktop", "/Desktop"},
      {"other keys only", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "Desktop", "/Desktop"},
  };
  for (const Case& c : cases) {
    fixtures::TempDir home;
    const std::string root = home.Root().string();
    // Both guards need names: an unnamed object would end with its own statement, before
    // DesktopFolder is called.
    ScopedEnv homeEnv("HOME", root.c_str());
    const std::string config = root + "/config";
    ScopedEnv configEnv("XDG_CONFIG_HOME", config.c_str());
    if (c.folder) fs::create_directories(root + "/" + c.folder);
    if (c.userDirs) {
      // The configuration folder is made only together with the file, so the rows without a file
      // also cover a configuration path that does not exist.
      fs::create_directories(config);
      fixtures::WriteFile(config + "/user-dirs.dirs", fixtures::ToBytes(c.userDirs));
    }
    // The first character of expected tells the two outcomes apart: "/Desktop" becomes the home
    // path plus /Desktop, while "" must stay an empty string and not turn into the home path
    // itself.
    EXPECT_EQ(sys::DesktopFolder(), *c.expected ? root + c.expected : std::string()) << c.what;
  }

  // An absolute value and the default configuration folder.
  fixtures::TempDir home, elsewhere;
  const std::string root = home.Root().string();
  ScopedEnv homeEnv("HOME", root.c_str());
  ScopedEnv configEnv("XDG_CONFIG_HOME", nullptr);
  fs::create_directories(root + "/.config");
  fixtures::WriteFile(root + "/.config/user-dirs.dirs",
                      fixtures::ToBytes("XDG_DESKTOP_DIR=\"" + elsewhere.Root().string() + "\"\n"));
  // No Desktop folder is made in this home and elsewhere lies outside it, so the result can come
  // only from the value in the file.
  EXPECT_EQ(sys::DesktopFolder(), elsewhere.Root().string());
}

}  // namespace
