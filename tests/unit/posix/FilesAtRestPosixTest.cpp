// What a run leaves on the disk is the player's alone: the browser engine's folders are made
// owner-only (an existing wider one of the player's narrowed), never through a link, never
// another user's; the trace goes only into a file of the player's own.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/Trace.h"
#include "sys/PrivateFolders.h"
#include "tests/support/Fixtures.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kOtherUser = 65534;  // nobody

unsigned ModeOf(const fs::path& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(PrivateFolder, IsMadeOwnerOnlyAndNeverThroughALink) {
  fixtures::TempDir dir;
  const fs::path elsewhere = dir.Path("elsewhere");
  fs::create_directory(elsewhere);
  chmod(elsewhere.c_str(), 0755);
  const struct {
    const char* name;
    void (*plant)(const fs::path& at, const fs::path& elsewhere);
    bool made;
  } cases[] = {
      {"nothing there", [](const fs::path&, const fs::path&) {}, true},
      {"a folder of ours, 0755", [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         chmod(at.c_str(), 0755);
       }, true},
      {"a folder of ours, 0777", [](const fs::path& at, const fs::path&) {
         fs::create_directory(at);
         chmod(at.c_str(), 0777);
       }, true},
      {"a link to a folder", [](const fs::path& at, const fs::path& to) { fs::create_directory_symlink(to, at); }, false},
      {"a dangling link", [](const fs::path& at, const fs::path& to) { fs::create_symlink(to / "none", at); }, false},
      {"a file", [](const fs::path& at, const fs::path&) { fixtures::WriteFile(at, fixtures::ToBytes("x")); }, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path at = dir.Path("folder-" + std::to_string(n++));
    c.plant(at, elsewhere);
    EXPECT_EQ(sys::MakeOwnerOnlyFolder(at.string()), c.made);
    if (c.made) {
      EXPECT_EQ(ModeOf(at), 0700u);
    }
    EXPECT_EQ(ModeOf(elsewhere), 0755u) << "a link's target is never changed";
  }
  if (geteuid() != 0) return;
  // Another user's folder stays as it is (only root can make one here).
  const fs::path theirs = dir.Path("theirs");
  fs::create_directory(theirs);
  chmod(theirs.c_str(), 0755);
  ASSERT_EQ(chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_FALSE(sys::MakeOwnerOnlyFolder(theirs.string()));
  EXPECT_EQ(ModeOf(theirs), 0755u);
}

TEST(TraceFile, IsNeverWrittenIntoAnotherUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user's here";
  fixtures::TempDir dir;
  const fs::path path = dir.Path("trace.jsonl");
  fixtures::WriteFile(path, fixtures::ToBytes("theirs\n"));
  chmod(path.c_str(), 0600);
  ASSERT_EQ(chown(path.c_str(), kOtherUser, kOtherUser), 0);
  {
    fixtures::ScopedEnv trace("TAMSEL_TRACE", path.c_str());
    trace::ReloadSettingForTests();
    trace::Event("test").Utf8("skey", "a server key").Write();
  }
  trace::ReloadSettingForTests();
  const fixtures::Bytes bytes = fixtures::ReadFile(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "theirs\n");
}

}  // namespace
