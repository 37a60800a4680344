// The trace file holds what a run learns (the server key among it): it is created readable by
// its owner alone, and appended to line by line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/Trace.h"
#include "tests/support/Fixtures.h"

namespace {

namespace fs = std::filesystem;

TEST(TraceFile, IsCreatedForItsOwnerAloneAndAppendedTo) {
  fixtures::TempDir dir;
  const std::string path = dir.Path("trace.jsonl").string();
  {
    fixtures::ScopedEnv trace("TAMSEL_TRACE", path.c_str());
    trace::ReloadSettingForTests();
    trace::Event("test").Utf8("skey", "a server key").Write();
    trace::Event("test").Int("n", 2).Write();
  }
  trace::ReloadSettingForTests();
  const fixtures::Bytes bytes = fixtures::ReadFile(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "{\"event\":\"test\",\"skey\":\"a server key\"}\n{\"event\":\"test\",\"n\":2}\n");
  // Windows has no mode bits: there the file gets a DACL naming the user alone.
  if (fs::path::preferred_separator == '/') {
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  }
}

// What stands at the name decides whether the trace is written there: only a plain file of the
// player's that nobody else may read; never through a link, never into a file others can read.
TEST(TraceFile, IsNeverWrittenThroughALinkNorIntoAWiderFile) {
  const bool posix = fs::path::preferred_separator == '/';
  fixtures::TempDir dir;
  const fs::path target = dir.Path("elsewhere.txt");
  const struct {
    const char* name;
    bool posixOnly;
    void (*plant)(const fs::path& at, const fs::path& target);
    bool written;
  } cases[] = {
      {"an owner-only file", true,
       [](const fs::path& at, const fs::path&) {
         fixtures::WriteFile(at, fixtures::ToBytes("old\n"));
         fs::permissions(at, fs::perms::owner_read | fs::perms::owner_write);
       },
       true},
      {"a file others may read", true,
       [](const fs::path& at, const fs::path&) {
         fixtures::WriteFile(at, fixtures::ToBytes("old\n"));
         fs::permissions(at, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read);
       },
       false},
      {"a link to a file", false,
       [](const fs::path& at, const fs::path& to) {
         fixtures::WriteFile(to, fixtures::ToBytes("old\n"));
         fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
         fs::create_symlink(to, at);
       },
       false},
      {"a dangling link", false, [](const fs::path& at, const fs::path& to) { fs::create_symlink(to, at); }, false},
      {"a folder", false, [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.posixOnly && !posix) continue;
    const fs::path at = dir.Path("trace-" + std::to_string(n++));
    fs::remove(target);
    try {
      c.plant(at, target);
    } catch (const fs::filesystem_error&) {
      continue;  // Wine may have no symbolic links
    }
    {
      fixtures::ScopedEnv trace("TAMSEL_TRACE", at.string().c_str());
      trace::ReloadSettingForTests();
      trace::Event("test").Utf8("skey", "a server key").Write();
    }
    trace::ReloadSettingForTests();
    const fs::path read = fs::is_symlink(at) ? target : at;
    std::string text;
    if (fs::is_regular_file(read)) {
      const fixtures::Bytes bytes = fixtures::ReadFile(read);
      text.assign(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(text.find("a server key") != std::string::npos, c.written) << text;
  }
}

}  // namespace
