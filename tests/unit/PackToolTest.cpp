// The packaging tool: the skin checks it refuses on, and building onto an executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <system_error>

#include "config/CSkinPackage.h"
#include "tests/support/Fixtures.h"
#include "tools/pack/PackCommands.h"
#include "sys/ExecutableFile.h"
#include "tools/pack/SkinCheck.h"
#include "tools/pack/SkinFiles.h"
#include "tools/pack/ZipWriter.h"
#include "config/MemoryZip.h"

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

TEST_F(PackToolTest, PacksOnlyTheSkinsOwnVisibleFiles) {
  fs::create_directories(skin_ / ".git/objects");
  fixtures::WriteFile(skin_ / ".git/config", fixtures::ToBytes("[remote] url = secret"));
  fixtures::WriteFile(skin_ / ".notes", fixtures::ToBytes("private"));
  fixtures::WriteFile(skin_ / "extra.txt", fixtures::ToBytes("unused"));
  fixtures::WriteFile(dir_.Path("outside.txt"), fixtures::ToBytes("the operator's other files"));
  // The packer runs where links exist (the Windows suite runs under Wine, which cannot make them:
  // there only the hidden and unnamed files are checked).
  std::error_code noLinks;
  fs::create_symlink(dir_.Path("outside.txt"), skin_ / "leak.png", noLinks);
  const bool links = !noLinks;
  if (links) fs::create_symlink("logo.png", skin_ / "inside.png");

  std::string report = Report();
  EXPECT_TRUE(std::regex_search(report, std::regex("extra.txt: warning: cg.txt never names this file"))) << report;
  if (links) {
    EXPECT_TRUE(std::regex_search(report, std::regex("leak.png: symbolic link to .*outside.txt leads outside the skin folder")))
        << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("inside.png: warning: cg.txt never names this file"))) << report;
  }
  EXPECT_EQ(report.find(".git"), std::string::npos) << report;
  EXPECT_EQ(report.find(".notes"), std::string::npos) << report;
  std::ostringstream log, err;
  const std::string out = dir_.Path("packed").string();
  if (links) {
    EXPECT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), out, false, log, err), 1)
        << "a link out of the folder is refused";
    EXPECT_FALSE(fs::exists(out));
    fs::remove(skin_ / "leak.png");
  }
  ASSERT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), out, false, log, err), 0) << err.str();
  config::CSkinPackage package;
  ASSERT_TRUE(package.OpenPackageAt(out));
  std::vector<std::string> names;
  for (const auto& m : package.Archive()->List()) names.push_back(m.name);
  if (links) {
    EXPECT_EQ(std::count(names.begin(), names.end(), "config/inside.png"), 1) << "a link inside the folder is packed";
  }
  EXPECT_EQ(std::count(names.begin(), names.end(), "config/extra.txt"), 1) << "unnamed files are only a warning";
  for (const auto& name : names) {
    EXPECT_EQ(name.find("/."), std::string::npos) << name;
    EXPECT_EQ(name.find("leak"), std::string::npos) << name;
  }
}

TEST_F(PackToolTest, RefusesWhatAPackageCannotHold) {
  pack::ZipWriter zip;
  for (int i = 0; i < 0xFFFF; ++i) ASSERT_TRUE(zip.Add(std::to_string(i), {}, pack::ZipMethod::Stored));
  EXPECT_FALSE(zip.Add("one more", {}, pack::ZipMethod::Stored)) << "the entry count is 16 bits";
  EXPECT_FALSE(pack::ZipWriter().Add(std::string(0x10000, 'n'), {}, pack::ZipMethod::Stored)) << "so is a name's length";
  const auto archive = zip.Finish();
  config::MemoryZip memory;
  ASSERT_TRUE(memory.Open(archive.data(), archive.size()));
  EXPECT_EQ(memory.List().size(), 0xFFFFu);

  // A (sparse) file of 4 GiB: its size does not fit a member's 32 bits.
  {
    std::ofstream(skin_ / "huge.bin").put('x');
  }
  fs::resize_file(skin_ / "huge.bin", 0x100000000ull);
  std::vector<pack::Problem> problems;
  const auto files = pack::ListSkinFiles(skin_.string(), problems);
  EXPECT_TRUE(std::none_of(files.begin(), files.end(), [](const pack::SkinFile& f) { return f.member == "config/huge.bin"; }));
  EXPECT_TRUE(std::regex_search(Report(), std::regex("huge.bin: 4294967296 bytes: a package member holds at most 4294967295")))
      << Report();
  std::ostringstream log, err;
  EXPECT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), dir_.Path("p").string(), false, log, err), 1);
}

TEST_F(PackToolTest, TellsTheOperatorAtTheLineInFileOrder) {
  EditConfig("picCount = 18", "picCount = abc");
  EditConfig("linkCount=7", "linkCount=5000");
  EditConfig("url=http://127.0.0.1:8765/\r?\n", "url=ftp://127.0.0.1/\n");
  EditConfig("url=http://127.0.0.1:8765/service", "url=http://127.0.0.1:8765/customer service");
  const std::string report = Report();
  const struct {
    const char* expected;  // regex over the report
  } cases[] = {
      {"cg.txt:62: linkCount 5000 is more than 1000, the most sections the client reads"},
      {"cg.txt:64: warning: picCount = \"abc\" is not a number: the client reads it as 0"},
      {"cg.txt:76: warning: link1 url \"ftp://127.0.0.1/\" is not an http:// or https:// address"},
      {"cg.txt:382: warning: gamebutton9 url \"http://127.0.0.1:8765/customer service\" is not an http"},
  };
  for (const auto& c : cases) EXPECT_TRUE(std::regex_search(report, std::regex(c.expected))) << c.expected << "\n" << report;
  // Every message of cg.txt in line order.
  int previous = 0;
  for (const auto& p : pack::CheckSkin(skin_.string())) {
    if (p.file != (skin_ / "cg.txt").string()) continue;
    EXPECT_LE(previous, p.line) << pack::FormatProblem(p);
    previous = p.line;
  }
  std::ostringstream log, err;
  EXPECT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), dir_.Path("p").string(), false, log, err), 1)
      << "a count over the bound is refused";
}

TEST_F(PackToolTest, FrameBoundsNearTheLimitsOfIntAreOutsideTheSheet) {
  // x + width and the frames' bottom used to overflow int (undefined; the sanitizer stops).
  EditConfig("x=84(\r?\n)y=35(\r?\n)width=28(\r?\n)height=26(\r?\n)interval=3",
             "x=2147483647$1y=2147483000$2width=28$3height=1000000000$4interval=2000000000");
  EXPECT_TRUE(std::regex_search(
      Report(), std::regex("cg.txt:[0-9]+: gamePic4: 3 frame\\(s\\) of 28x1000000000 at \\(2147483647, 2147483000\\) "
                           "reach outside style.png")))
      << Report();
}

}  // namespace
