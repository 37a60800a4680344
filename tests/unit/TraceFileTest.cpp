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

}  // namespace
