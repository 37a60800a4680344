// The packaging tool: the skin checks it refuses on, and building onto an executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

#include "config/CSkinPackage.h"
#include "tests/support/Fixtures.h"
#include "tools/pack/PackCommands.h"
#include "sys/ExecutableFile.h"
#include "tools/pack/SkinCheck.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSample = fs::path(TAMSEL_SOURCE_DIR) / "skins/sample";

class PackToolTest : public ::testing::Test {
 public:
  void SetUp() override { fs::copy(kSample, skin_, fs::copy_options::recursive); }

  // Replaces a line of cg.txt (matched by regex over its ASCII key part).
  void EditConfig(const std::string& pattern, const std::string& replacement) {
    const auto bytes = fixtures::ReadFile(skin_ / "cg.txt");
    const std::string text(bytes.begin(), bytes.end());
    const std::string edited = std::regex_replace(text, std::regex(pattern), replacement);
    ASSERT_TRUE(text != edited) << "no match for " << pattern;
    fixtures::WriteFile(skin_ / "cg.txt", fixtures::ToBytes(edited));
  }

  std::string Report() {
    std::string report;
    for (const auto& p : pack::CheckSkin(skin_.string())) report += pack::FormatProblem(p) + "\n";
    return report;
  }

  fixtures::TempDir dir_;
  fs::path skin_ = dir_.Path("skin");
};

TEST_F(PackToolTest, SampleSkinHasNoProblems) {
  EXPECT_EQ(Report(), "");
}

TEST_F(PackToolTest, RefusesBrokenSkinsNamingFileAndLine) {
  const struct {
    const char* name;
    std::function<void(PackToolTest&)> breakIt;
    const char* expected;  // regex over the report
  } cases[] = {
      {"no cg.txt", [](PackToolTest& t) { fs::remove(t.skin_ / "cg.txt"); }, "cg.txt: unreadable configuration"},
      {"linkCount 0", [](PackToolTest& t) { t.EditConfig("linkCount=7", "linkCount=0"); },
       "cg.txt:[0-9]+: linkCount is below 1"},
      {"sprite sheet missing", [](PackToolTest& t) { fs::remove(t.skin_ / "style.png"); },
       "style.png: missing picture style.png"},
      {"link picture missing", [](PackToolTest& t) { fs::remove(t.skin_ / "2_o.png"); },
       "cg.txt:[0-9]+: missing picture 2_o.png \\(link2 button\\)"},
      {"frames outside the sheet", [](PackToolTest& t) { t.EditConfig("x=84(\r?\n)y=35", "x=400$1y=35"); },
       "cg.txt:[0-9]+: gamePic4: 3 frame\\(s\\) of 28x26 at \\(400, 35\\) reach outside style.png"},
      {"button image beyond picCount", [](PackToolTest& t) { t.EditConfig("image=4", "image=19"); },
       "cg.txt:[0-9]+: gamebutton1 image 19 is not a game picture \\(1..18\\)"},
      {"edge image 0", [](PackToolTest& t) { t.EditConfig("edgeImage3=11", "edgeImage3=0"); },
       "cg.txt:[0-9]+: edgeImage3 0 is not a game picture"},
      {"unreadable logo", [](PackToolTest& t) { fixtures::WriteFile(t.skin_ / "logo.png", fixtures::ToBytes("nope")); },
       "logo.png: unreadable PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(skin_);
    fs::copy(kSample, skin_, fs::copy_options::recursive);
    c.breakIt(*this);
    const auto problems = pack::CheckSkin(skin_.string());
    EXPECT_TRUE(pack::HasErrors(problems));
    EXPECT_TRUE(std::regex_search(Report(), std::regex(c.expected))) << Report();
  }
}

TEST_F(PackToolTest, LongValuesAreWarningsOnly) {
  EditConfig("title=Tamsel-Online", "title=" + std::string(200, 'T'));
  const auto problems = pack::CheckSkin(skin_.string());
  EXPECT_FALSE(pack::HasErrors(problems));
  EXPECT_TRUE(std::regex_search(Report(), std::regex("cg.txt:[0-9]+: warning: title is 200 bytes and will be cut to 127")));
}

TEST_F(PackToolTest, BuildRefusesAPackedExecutableUnlessReplacing) {
  std::ostringstream log, err;
  const fs::path exe = fixtures::OwnImagePath();
  const std::string once = dir_.Path("once").string(), twice = dir_.Path("twice").string();
  ASSERT_EQ(pack::BuildCommand(skin_.string(), exe.string(), once, false, log, err), 0) << err.str();
  EXPECT_EQ(pack::BuildCommand(skin_.string(), once, twice, false, log, err), 1);
  EXPECT_NE(err.str().find("already carries"), std::string::npos);
  EXPECT_FALSE(fs::exists(twice));
  EditConfig("title=Tamsel-Online", "title=Replaced");
  ASSERT_EQ(pack::BuildCommand(skin_.string(), once, twice, true, log, err), 0) << err.str();
  config::CSkinPackage package;
  ASSERT_TRUE(package.OpenPackageAt(twice));
  EXPECT_EQ(package.Layout().imageEnd, fs::file_size(exe)) << "the old package is replaced, not kept";
  ASSERT_TRUE(package.LoadIni("config/cg.txt"));
  ASSERT_TRUE(package.ReadConfig());
  EXPECT_EQ(package.Config().title, "Replaced");
  EXPECT_EQ(pack::CheckCommand(twice, log, err), 0);

  const std::string notAnExe = dir_.Path("notes.txt").string();
  fixtures::WriteFile(notAnExe, fixtures::ToBytes("just text"));
  EXPECT_EQ(pack::BuildCommand(skin_.string(), notAnExe, dir_.Path("x").string(), false, log, err), 1);
  EXPECT_EQ(pack::CheckCommand(exe.string(), log, err), 1) << "nothing appended: the client would not start";
}

}  // namespace
