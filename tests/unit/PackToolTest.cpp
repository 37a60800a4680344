// The packaging tool: the skin checks it refuses on, and building onto an executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <system_error>

#include "base/Trace.h"
#include "config/CSkinPackage.h"
#include "sys/CodePage.h"
#include "sys/Signature.h"
#include "tests/support/Fixtures.h"
#include "tools/pack/PackCommands.h"
#include "sys/ExecutableFile.h"
#include "tools/pack/SkinCheck.h"
#include "tools/pack/SkinFiles.h"
#include "tools/pack/ZipWriter.h"
#include "config/MemoryZip.h"
#include "config/SkinImage.h"

namespace fs = std::filesystem;

namespace {

// The tests copy the sample from the source tree, whose place is fixed at compile time, and change
// just the copies, so one test's mistakes never reach another test or the tree itself.
const fs::path kSample = fs::path(TAMSEL_SOURCE_DIR) / "skins/sample";

// Gives each test its own copy of the sample skin in a temporary folder, which the test spoils
// with EditConfig or plain file calls and then judges through Report or the pack commands. The
// members are public because the case tables and Mistakes() hold functions that work on the
// fixture from outside the class.
class PackToolTest : public ::testing::Test {
 public:
  // skin_ does not exist yet at this point, so the copy creates it. A test that wants a second
  // fresh copy has to remove the folder first, since a copy onto existing files fails.
  void SetUp() override { fs::copy(kSample, skin_, fs::copy_options::recursive); }

  // Replaces a line of cg.txt (matched by regex over its ASCII key part).
  void EditConfig(const std::string& pattern, const std::string& replacement) {
    // The file is in code page 936, so it is handled as plain bytes: the patterns match its ASCII
    // part and the Chinese texts pass through untouched.
    const auto bytes = fixtures::ReadFile(skin_ / "cg.txt");
    const std::string text(bytes.begin(), bytes.end());
    // Each match in the file is replaced, not just the first, so a pattern must be long enough to
    // hit the intended key. Patterns such as "x=40(\r?\n)" take in the line end for this reason,
    // as "x=40" alone would also match the start of "x=400", and $1 then puts back the line end
    // the file had.
    const std::string edited = std::regex_replace(text, std::regex(pattern), replacement);
    // Without this check a pattern that stopped matching after a change of the sample would leave
    // the skin as it was, and the test would judge the wrong thing. The assertion leaves just this
    // function; the calling test goes on with the unedited skin, already marked as failed.
    ASSERT_TRUE(text != edited) << "no match for " << pattern;
    fixtures::WriteFile(skin_ / "cg.txt", fixtures::ToBytes(edited));
  }

  // Runs the checker anew on each call, so the text describes the skin as it stands at that
  // moment. Problems keep the checker's order, one to a line, which lets the multi-line patterns
  // below test the order too.
  std::string Report() {
    std::string report;
    for (const auto& p : pack::CheckSkin(skin_.string())) report += pack::FormatProblem(p) + "\n";
    return report;
  }

  // Must stay declared before skin_, whose initializer asks it for a path; members are initialized
  // in the order of declaration.
  fixtures::TempDir dir_;
  fs::path skin_ = dir_.Path("skin");
};

// The sample points at the dev server for updates but carries no key (the tests give it one
// where they need it): that is the one thing said about it.
const char kSampleUpdateWarning[] =
    "cg.txt:25: warning: server \"127.0.0.1\" is set but updateKey is empty: the client asks the server for updates "
    "and refuses every release it offers (none verifies without the key), so it never updates itself\n";

TEST_F(PackToolTest, SampleSkinHasNoProblems) {
  // Compares the whole report instead of searching it, so a new message about the sample fails
  // here. The checker puts the skin folder before the file name, which the constant leaves out.
  EXPECT_EQ(Report(), skin_.string() + "/" + kSampleUpdateWarning);
}

TEST_F(PackToolTest, RefusesBrokenSkinsNamingFileAndLine) {
  // The patterns are searched for anywhere in the report, so a case may cause further messages
  // without failing. Where the line is written as [0-9]+ the case does not depend on where the
  // sample has that key.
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
    // The previous case may have deleted, added or edited files, so the folder is made again from
    // the sample; removing it first also keeps the copy from failing on files that are already
    // there.
    fs::remove_all(skin_);
    fs::copy(kSample, skin_, fs::copy_options::recursive);
    c.breakIt(*this);
    const auto problems = pack::CheckSkin(skin_.string());
    EXPECT_TRUE(pack::HasErrors(problems));
    EXPECT_TRUE(std::regex_search(Report(), std::regex(c.expected))) << Report();
  }
}

// Every mistake an operator makes on purpose, each a fixture skin (the sample with one mistake)
// and the message the checker gives: at its file and line, naming the key or file and saying
// what the client will do.
struct Mistake {
  const char* rule;  // the rule that catches it (SkinRuleIds)
  const char* name;
  std::function<void(PackToolTest&)> make;
  const char* expected;  // regex over the report
  // Speaks of the whole report, not of the message in `expected`: the case "imag" looks for a
  // warning, yet the skin is refused because of another problem that the same slip causes.
  bool refused;          // an error: build writes nothing
};

// Builds the table shared by two tests: one makes each mistake and reads the report, the other
// checks that no rule of the checker lacks an example. A new rule therefore needs an entry here.
std::vector<Mistake> Mistakes() {
  using T = PackToolTest;
  return {
      {"encoding", "saved as UTF-8",
       [](T& t) {
         // Turns the whole file into UTF-8 while its keys and line ends stay the same, so the
         // texts outside ASCII are what gives the encoding away.
         const auto bytes = fixtures::ReadFile(t.skin_ / "cg.txt");
         fixtures::WriteFile(t.skin_ / "cg.txt", fixtures::ToBytes(sys::Cp936ToUtf8(std::string(bytes.begin(), bytes.end()))));
       },
       "cg.txt:1: warning: cg.txt is not saved in code page 936 \\(GBK\\): this line reads as UTF-8; the client shows "
       "its texts \\(the close question",
       false},
      {"encoding", "a byte-order mark",
       [](T& t) {
         auto bytes = fixtures::ReadFile(t.skin_ / "cg.txt");
         bytes.insert(bytes.begin(), {0xEF, 0xBB, 0xBF});
         fixtures::WriteFile(t.skin_ / "cg.txt", bytes);
       },
       "cg.txt:1: warning: cg.txt is not saved in code page 936 \\(GBK\\): it starts with a UTF-8 byte-order mark", false},
      {"names", "linkCont", [](T& t) { t.EditConfig("linkCount=7", "linkCont=7"); },
       "cg.txt:62: \\[global\\] has no linkCount \\(linkCont is no key\\): the client would not start.*\n.*cg.txt:62: "
       "warning: unknown key linkCont in \\[global\\]: the client never reads it \\(did you mean linkCount\\?\\)",
       true},
      {"names", "gameheadr", [](T& t) { t.EditConfig("gameheader=", "gameheadr="); },
       "cg.txt:11: warning: unknown key gameheadr in \\[global\\]: the client never reads it \\(did you mean gameheader\\?\\)",
       false},
      {"names", "imag", [](T& t) { t.EditConfig("image=4", "imag=4"); },
       "cg.txt:309: warning: unknown key imag in \\[gamebutton1\\]: the client never reads it \\(did you mean image\\?\\)",
       true},
      {"names", "[gamebuton5]", [](T& t) { t.EditConfig("\\[gamebutton5\\]", "[gamebuton5]"); },
       "cg.txt:65: warning: there is no section \\[gamebutton5\\] though gameButtonCount=13: the client makes it of "
       "default values\n.*cg.txt:65: gamebutton5 image 0 is not a game picture.*\n(.*\n)*.*cg.txt:336: warning: unknown "
       "section \\[gamebuton5\\]: the client never reads it \\(did you mean \\[gamebutton5\\]\\?\\)",
       true},
      {"names", "a section beyond its count", [](T& t) { t.EditConfig("gameButtonCount=13", "gameButtonCount=12"); },
       "cg.txt:[0-9]+: warning: \\[gamebutton13\\] is beyond gameButtonCount=12: the client never reads it", false},
      {"values", "a number that is none", [](T& t) { t.EditConfig("picCount = 18", "picCount = 18a"); },
       "cg.txt:64: warning: picCount = \"18a\" is not a number: the client reads it as 18", false},
      {"values", "a shortcut name with a path", [](T& t) { t.EditConfig("gkey=demo-game", "shortcutName=../Game"); },
       "cg.txt:19: warning: shortcutName \"../Game\" is not one plain file name .*: the client names the desktop "
       "shortcut \"Tamsel\" instead",
       false},
      {"update-key", "the secret key",
       [](T& t) { t.EditConfig("gkey=demo-game", "updateKey=" + sys::EncodeBase64(std::string(64, 'k'))); },
       "cg.txt:19: updateKey holds a secret key \\(the file tamsel-pack keygen wrote, not its .pub\\)", true},
      {"update-key", "no key", [](T& t) { t.EditConfig("gkey=demo-game", "updateKey=abc"); },
       "cg.txt:19: updateKey is not a public key made by tamsel-pack keygen .*: the client would refuse every update",
       true},
      {"starts", "linkCount 0", [](T& t) { t.EditConfig("linkCount=7", "linkCount=0"); },
       "cg.txt:62: linkCount is below 1: the client would not start", true},
      {"addresses", "a login area without http://",
       [](T& t) { t.EditConfig("url=http://127.0.0.1:8765/login", "url=127.0.0.1:8765/login"); },
       "cg.txt:104: warning: link5 url \"127.0.0.1:8765/login\" is not an http:// or https:// address without blanks: "
       "the page area never loads it",
       false},
      {"addresses", "a platform without http://",
       [](T& t) { t.EditConfig("urlplatform=http://", "urlplatform=ftp://"); },
       "cg.txt:17: warning: urlplatform \"ftp://127.0.0.1:8765/api/platform\" is not an http:// or https:// address "
       "without blanks: every platform query fails",
       false},
      {"addresses", "a first address with a blank", [](T& t) { t.EditConfig("firstUrl=", "firstUrl=http://a b/"); },
       "cg.txt:9: warning: firstUrl \"http://a b/\" is not an http:// or https:// address without blanks: the game "
       "window opens on it and stays empty",
       false},
      {"addresses", "an update server with https://",
       [](T& t) { t.EditConfig("server=127.0.0.1", "server=https://127.0.0.1"); },
       "cg.txt:25: warning: server \"https://127.0.0.1\" is not a host name .*: the client would ask "
       "\"http://https://127.0.0.1:8765/update/version.txt\"",
       false},
      {"addresses", "a version path without /", [](T& t) { t.EditConfig("versionUrl=/update", "versionUrl=update"); },
       "cg.txt:27: warning: versionUrl \"update/version.txt\" is not a path starting with \"/\" without blanks: the "
       "client would ask \"http://127.0.0.1:8765update/version.txt\"",
       false},
      {"addresses", "a Linux release path without /",
       [](T& t) { t.EditConfig("exeUrl=/update/Launcher.exe(\r?\n)", "exeUrl=/update/Launcher.exe$1linuxExeUrl=update/Launcher$1"); },
       "cg.txt:29: warning: linuxExeUrl \"update/Launcher\" is not a path starting with \"/\" without blanks: the "
       "client would ask \"http://127.0.0.1:8765update/Launcher\"",
       false},
      {"pictures", "a link picture missing", [](T& t) { fs::remove(t.skin_ / "2_o.png"); },
       "cg.txt:[0-9]+: missing picture 2_o.png \\(link2 button\\)", true},
      {"look-sizes", "a pressed look smaller than the normal one",
       [](T& t) {
         // Any readable picture of another size than 2_n.png does here, because the rule compares
         // the sizes of a button's looks and not what they show.
         fixtures::WriteFile(t.skin_ / "2_d.png", fixtures::SolidRgbaPng(100, 20, 0xFF0000FF));
         fs::remove(t.skin_ / "2_d@2x.png");  // the sample's twin would no longer be twice the size
       },
       "cg.txt:[0-9]+: warning: 2_d.png is 100x20 but 2_n.png is [0-9]+x[0-9]+: the button is as large as 2_n.png, so "
       "this look leaves a black area",
       false},
      {"links-on-background", "a page area partly outside",
       [](T& t) { t.EditConfig("x=818(\r?\n)", "x=1000$1"); },
       "cg.txt:105: warning: link5's page area \\(1000, 156\\) - \\(1372, 592\\) lies partly outside main1.png "
       "\\(1243x784\\): the launcher shows only the part inside",
       false},
      {"links-on-background", "a button wholly outside", [](T& t) { t.EditConfig("x=40(\r?\n)", "x=2000$1"); },
       "cg.txt:77: warning: link1's button \\(2000, 648\\) - .* lies wholly outside main1.png \\(1243x784\\): the "
       "launcher does not show it at all",
       false},
      {"game-pictures", "a button image beyond picCount", [](T& t) { t.EditConfig("image=4", "image=19"); },
       "cg.txt:309: gamebutton1 image 19 is not a game picture \\(1..18\\)", true},
      {"update-and-site", "an update server without a key", [](T&) {},
       "cg.txt:25: warning: server \"127.0.0.1\" is set but updateKey is empty: the client asks the server for "
       "updates and refuses every release it offers",
       false},
      {"update-and-site", "no game site domain", [](T& t) { t.EditConfig("gameSiteDomain=127.0.0.1", "gameSiteDomain="); },
       "cg.txt:13: warning: gameSiteDomain is empty: only the hosts of urlplatform, firstUrl, the launcher's start "
       "address and the addresses the login and the platform hand over get window.external",
       false},
      {"page-engine", "an engine the client does not have",
       [](T& t) { t.EditConfig("gkey=demo-game", "pageEngine=chromium"); },
       "cg.txt:19: pageEngine \"chromium\" is not control or webview2", true},
      {"page-engine", "the control's GPU rendering neither on nor off",
       [](T& t) { t.EditConfig("gkey=demo-game", "controlGpuRendering=2"); },
       "cg.txt:19: warning: controlGpuRendering = \"2\" is neither 0 nor 1", false},
      {"double-pictures", "an @2x picture not twice its 1x picture",
       [](T& t) { fixtures::WriteFile(t.skin_ / "logo@2x.png", fixtures::SolidRgbaPng(10, 10, 0xFF0000FF)); },
       "logo@2x.png: logo@2x.png is 10x10 but logo.png is [0-9]+x[0-9]+: an @2x picture must be exactly twice its 1x "
       "picture",
       true},
      {"files", "a file cg.txt never names",
       [](T& t) { fixtures::WriteFile(t.skin_ / "extra.txt", fixtures::ToBytes("unused")); },
       "extra.txt: warning: cg.txt never names this file", false},
  };
}

TEST_F(PackToolTest, EachMistakeIsNamedAtItsLine) {
  for (const Mistake& m : Mistakes()) {
    // The table holds many cases in one test; the trace puts the rule and the name of the mistake
    // into each failure message.
    SCOPED_TRACE(std::string(m.rule) + ": " + m.name);
    fs::remove_all(skin_);
    fs::copy(kSample, skin_, fs::copy_options::recursive);
    m.make(*this);
    const std::string report = Report();
    // In these patterns a dot does not match a line end. "linkCont" therefore asks for its two
    // messages on neighbouring lines, while "[gamebuton5]" has (.*\n)* between two of its messages
    // to let others stand there.
    EXPECT_TRUE(std::regex_search(report, std::regex(m.expected))) << report;
    EXPECT_EQ(pack::HasErrors(pack::CheckSkin(skin_.string())), m.refused) << report;
    // In file order: cg.txt first, by line.
    int previous = 0;
    for (const auto& p : pack::CheckSkin(skin_.string())) {
      if (p.file != (skin_ / "cg.txt").string()) break;
      EXPECT_LE(previous, p.line) << pack::FormatProblem(p);
      previous = p.line;
    }
  }
}

TEST_F(PackToolTest, EveryRuleHasAFixtureSkin) {
  const std::vector<Mistake> mistakes = Mistakes();
  for (const std::string& rule : pack::SkinRuleIds()) {
    // `rule` is a std::string, so the comparison with the table's C string is by content and not
    // by pointer.
    EXPECT_TRUE(std::any_of(mistakes.begin(), mistakes.end(), [&](const Mistake& m) { return m.rule == rule; }))
        << "no fixture shows a mistake of rule " << rule;
  }
}

// Sets the compression method recorded for `member` in its local header and in the central
// directory, as a ZIP tool that compresses with another method writes it.
void ForgeMethod(fixtures::Bytes& image, const std::string& member, std::uint16_t method) {
  // Compares the four bytes of a ZIP record signature at offset i. The loop's bound keeps these
  // reads inside the image.
  auto at = [&](std::size_t i, const char* signature) { return std::equal(signature, signature + 4, image.begin() + i); };
  auto named = [&](std::size_t nameAt) {
    // The length is tested first because a name starting near the end of the image would otherwise
    // be read past it. Just the first member.size() bytes are compared, so a longer name with the
    // same beginning matches as well.
    return nameAt + member.size() <= image.size() && std::equal(member.begin(), member.end(), image.begin() + nameAt);
  };
  int forged = 0;
  // The image is an executable with an archive behind it, and each byte offset is tried. The 46
  // bytes kept free are the fixed part of a central directory header, the longer of the two kinds;
  // the end record behind the directory is long enough for the last header to be reached still.
  for (std::size_t i = 0; i + 46 < image.size(); ++i) {
    std::size_t methodAt = 0;
    // A local header has 30 fixed bytes before the name and its method at offset 8; a central
    // header has 46 and keeps the method at offset 10. Asking for the name as well keeps a chance
    // signature in the executable's own bytes from being taken for a header.
    if (at(i, "PK\x03\x04") && named(i + 30)) methodAt = i + 8;
    if (at(i, "PK\x01\x02") && named(i + 46)) methodAt = i + 10;
    // Zero can stand for "no header here", since a real position is at least 8.
    if (!methodAt) continue;
    // ZIP numbers are little-endian: method 12 (BZip2) becomes the bytes 0C 00 and method 14
    // (LZMA) 0E 00. The packed data and its sizes stay as they were, so the member merely claims
    // another method.
    image[methodAt] = static_cast<std::uint8_t>(method & 0xFF);
    image[methodAt + 1] = static_cast<std::uint8_t>(method >> 8);
    ++forged;
  }
  // One local and one central header are expected. Fewer would mean the member is not in the
  // package under this name, more that something else was overwritten, and the tests built on the
  // image would prove nothing.
  ASSERT_EQ(forged, 2) << member;
}

TEST_F(PackToolTest, CheckNamesMembersTheClientCannotReadAndAlwaysSaysWhyItWouldNotStart) {
  std::ostringstream log, err;
  const std::string packed = dir_.Path("packed").string();
  // The package is built once and each case spoils a copy of its bytes. The `false` says that an
  // executable which already carries a package is not to be replaced.
  ASSERT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), packed, false, log, err), 0) << err.str();
  const fixtures::Bytes good = fixtures::ReadFile(packed);
  const struct {
    const char* name;
    std::function<void(fixtures::Bytes&)> spoil;
    // Empty for the cases without a readable archive, as there are no members to list.
    const char* listing;  // regex over the listing, or empty
    const char* why;      // regex over the reason
  } cases[] = {
      {"cg.txt in BZip2", [](fixtures::Bytes& b) { ForgeMethod(b, "config/cg.txt", 12); },
       "config/cg.txt  [0-9]+ bytes \\(BZip2 [0-9]+\\): the client cannot read this compression method",
       "the client would not start: linkCount in config/cg.txt is below 1, so the client ends at once without a message "
       "\\(it is compressed with BZip2, which the client cannot read"},
      {"the background in LZMA", [](fixtures::Bytes& b) { ForgeMethod(b, "config/main1.png", 14); },
       "config/main1.png  [0-9]+ bytes \\(LZMA [0-9]+\\): the client cannot read",
       "the client would not start: config/main1.png is not a PNG picture the client decodes \\(it is compressed with "
       "LZMA"},
      {"nothing appended", [](fixtures::Bytes& b) { b = fixtures::OwnImage(); }, "",
       "the client would not start: nothing is appended to the executable"},
      {"no archive", [](fixtures::Bytes& b) { b = fixtures::OwnImage(); b.resize(b.size() + 100, 'x'); }, "",
       "the client would not start: what is appended to the executable is not a ZIP archive"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::Bytes bytes = good;
    c.spoil(bytes);
    const std::string spoilt = dir_.Path("spoilt").string();
    fixtures::WriteFile(spoilt, bytes);
    // The streams are shared by the cases and by the build above; without emptying them a pattern
    // could match text from an earlier run.
    log.str("");
    err.str("");
    EXPECT_EQ(pack::CheckCommand(spoilt, log, err), 1);
    // The listing of the members goes to `log` and the reason why the client would not start to
    // `err`, so each pattern is searched in its own stream.
    if (*c.listing) {
      EXPECT_TRUE(std::regex_search(log.str(), std::regex(c.listing))) << log.str();
    }
    EXPECT_TRUE(std::regex_search(err.str(), std::regex(c.why))) << err.str();
  }
}

TEST_F(PackToolTest, TheClientTracesTheMemberItCannotInflateAndItsMethod) {
  std::ostringstream log, err;
  const std::string packed = dir_.Path("packed").string();
  ASSERT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), packed, false, log, err), 0);
  fixtures::Bytes bytes = fixtures::ReadFile(packed);
  ForgeMethod(bytes, "config/cg.txt", 12);
  const std::string path = dir_.Path("trace.jsonl").string();
  {
    // The tracer takes its setting from the environment when told to reload, so the variable has
    // to be set before the reload, and both before the package is opened.
    fixtures::ScopedEnv trace("TAMSEL_TRACE", path.c_str());
    trace::ReloadSettingForTests();
    config::CSkinPackage package;
    ASSERT_TRUE(package.OpenPackageBytes(bytes.data(), bytes.size()));
    // Loading succeeds although the member cannot be inflated; the failure shows in ReadConfig,
    // which finds no usable configuration. The client itself says nothing about the cause, so the
    // trace is where it can be found.
    ASSERT_TRUE(package.LoadIni("config/cg.txt"));
    EXPECT_FALSE(package.ReadConfig());
  }
  // Reloads once more after the block, when the scoped variable is gone, so that later tests do
  // not go on tracing into this test's file.
  trace::ReloadSettingForTests();
  const auto traced = fixtures::ReadFile(path);
  const std::string text(traced.begin(), traced.end());
  // Searches for the complete record with its braces, so the names, values and order of its fields
  // are all fixed by this test.
  EXPECT_NE(text.find(R"({"event":"package","member":"config/cg.txt","failure":"compression method","method":"BZip2"})"),
            std::string::npos)
      << text;
}

TEST_F(PackToolTest, CheckRunsTheSkinRulesOverThePackedMembers) {
  std::ostringstream log, err;
  const std::string packed = dir_.Path("packed").string();
  ASSERT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), packed, false, log, err), 0);
  // The build writes to the same stream, so its output is dropped to leave just what the check
  // says.
  err.str("");
  EXPECT_EQ(pack::CheckCommand(packed, log, err), 0);
  // The same rules run over the package give the same text as over the folder, with the member
  // prefix "config/" where the folder's path stood.
  EXPECT_EQ(err.str(), std::string("config/") + kSampleUpdateWarning) << "the sample has nothing else to say";

  EditConfig("gameheader=", "gameheadr=");
  const std::string mistaken = dir_.Path("mistaken").string();
  // Packs again because the edit changed the folder, not the package built before. The build must
  // succeed, as an unknown key is a warning and not an error.
  ASSERT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), mistaken, false, log, err), 0);
  err.str("");
  EXPECT_EQ(pack::CheckCommand(mistaken, log, err), 0) << "a warning does not keep the client from starting";
  EXPECT_TRUE(std::regex_search(err.str(), std::regex("^config/cg.txt:11: warning: unknown key gameheadr in \\[global\\]")))
      << err.str();
}

TEST_F(PackToolTest, LongValuesAreWarningsOnly) {
  // 200 bytes against the 127 that are kept: the title would lose its last 73, which changes what
  // the player sees but does not keep the client from starting.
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
  // Takes the packed file from the step before as the executable to build onto. Without the
  // replace flag this must fail and, as checked below, leave no output.
  EXPECT_EQ(pack::BuildCommand(skin_.string(), once, twice, false, log, err), 1);
  EXPECT_NE(err.str().find("already carries"), std::string::npos);
  EXPECT_FALSE(fs::exists(twice));
  // Changes the title between the two builds, so that reading it back from the result tells the
  // new package from the old one.
  EditConfig("title=Tamsel-Online", "title=Replaced");
  ASSERT_EQ(pack::BuildCommand(skin_.string(), once, twice, true, log, err), 0) << err.str();
  config::CSkinPackage package;
  ASSERT_TRUE(package.OpenPackageAt(twice));
  // The package starts where the plain executable ends. Had the new archive been put behind the
  // old one, this offset would be larger by the size of the old package.
  EXPECT_EQ(package.Layout().imageEnd, fs::file_size(exe)) << "the old package is replaced, not kept";
  ASSERT_TRUE(package.LoadIni("config/cg.txt"));
  ASSERT_TRUE(package.ReadConfig());
  EXPECT_EQ(package.Config().title, "Replaced");
  EXPECT_EQ(pack::CheckCommand(twice, log, err), 0);

  const std::string notAnExe = dir_.Path("notes.txt").string();
  fixtures::WriteFile(notAnExe, fixtures::ToBytes("just text"));
  // The input has to be an executable in the first place; a text file is refused before anything
  // about packages matters.
  EXPECT_EQ(pack::BuildCommand(skin_.string(), notAnExe, dir_.Path("x").string(), false, log, err), 1);
  EXPECT_EQ(pack::CheckCommand(exe.string(), log, err), 1) << "nothing appended: the client would not start";
}

TEST_F(PackToolTest, PacksOnlyTheSkinsOwnVisibleFiles) {
  // Hidden entries of three kinds are planted: a folder, a file within it and a file at the top.
  // The texts stand for things an operator would not want to give out with the client.
  fs::create_directories(skin_ / ".git/objects");
  fixtures::WriteFile(skin_ / ".git/config", fixtures::ToBytes("[remote] url = secret"));
  fixtures::WriteFile(skin_ / ".notes", fixtures::ToBytes("private"));
  fixtures::WriteFile(skin_ / "extra.txt", fixtures::ToBytes("unused"));
  fixtures::WriteFile(dir_.Path("outside.txt"), fixtures::ToBytes("the operator's other files"));
  // The packer runs where links exist (the Windows suite runs under Wine, which cannot make them:
  // there only the hidden and unnamed files are checked).
  std::error_code noLinks;
  // This overload reports a failure through the error code instead of throwing, which lets the
  // test go on where links cannot be made.
  fs::create_symlink(dir_.Path("outside.txt"), skin_ / "leak.png", noLinks);
  const bool links = !noLinks;
  // A relative target is resolved from the link's own folder, so this one stays inside the skin.
  // The throwing overload will do here because the first link has just been made.
  if (links) fs::create_symlink("logo.png", skin_ / "inside.png");

  std::string report = Report();
  EXPECT_TRUE(std::regex_search(report, std::regex("extra.txt: warning: cg.txt never names this file"))) << report;
  if (links) {
    EXPECT_TRUE(std::regex_search(report, std::regex("leak.png: symbolic link to .*outside.txt leads outside the skin folder")))
        << report;
    EXPECT_TRUE(std::regex_search(report, std::regex("inside.png: warning: cg.txt never names this file"))) << report;
  }
  // Hidden files are left out without a word: they are neither packed nor reported, unlike
  // extra.txt, which is packed with a warning.
  EXPECT_EQ(report.find(".git"), std::string::npos) << report;
  EXPECT_EQ(report.find(".notes"), std::string::npos) << report;
  std::ostringstream log, err;
  const std::string out = dir_.Path("packed").string();
  if (links) {
    EXPECT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), out, false, log, err), 1)
        << "a link out of the folder is refused";
    EXPECT_FALSE(fs::exists(out));
    // Removes the link and not the file it points to. With it gone the same skin must build, which
    // shows that the link was the reason for the refusal.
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
    // Member names have the form config/name, so "/." finds a hidden file or folder at whatever
    // depth it was packed.
    EXPECT_EQ(name.find("/."), std::string::npos) << name;
    EXPECT_EQ(name.find("leak"), std::string::npos) << name;
  }
}

TEST_F(PackToolTest, RefusesWhatAPackageCannotHold) {
  pack::ZipWriter zip;
  // Fills the archive to 65535 entries, the largest count that 16 bits hold; the next one must be
  // refused. Empty stored members keep this quick.
  for (int i = 0; i < 0xFFFF; ++i) ASSERT_TRUE(zip.Add(std::to_string(i), {}, pack::ZipMethod::Stored));
  EXPECT_FALSE(zip.Add("one more", {}, pack::ZipMethod::Stored)) << "the entry count is 16 bits";
  // 0x10000 is 65536, one more than the longest name length the format can record.
  EXPECT_FALSE(pack::ZipWriter().Add(std::string(0x10000, 'n'), {}, pack::ZipMethod::Stored)) << "so is a name's length";
  const auto archive = zip.Finish();
  config::MemoryZip memory;
  // The writer keeps to the bounds of the format, the reader to its own, lower one of 4096
  // members, and says so in its refusal.
  EXPECT_FALSE(memory.Open(archive.data(), archive.size())) << "the format holds them; the client's budget does not";
  EXPECT_EQ(memory.Refusal(), "it has more than 4096 members, the most a package may have");

  // A (sparse) file of 4 GiB: its size does not fit a member's 32 bits.
  {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is resized below.
    std::ofstream(skin_ / "huge.bin").put('x');
  }
  // 0x100000000 is 4294967296, exactly one byte more than a member can hold.
  fs::resize_file(skin_ / "huge.bin", 0x100000000ull);
  std::vector<pack::Problem> problems;
  const auto files = pack::ListSkinFiles(skin_.string(), problems);
  // The file must be missing from the list and not just be reported, because the list is what gets
  // packed.
  EXPECT_TRUE(std::none_of(files.begin(), files.end(), [](const pack::SkinFile& f) { return f.member == "config/huge.bin"; }));
  EXPECT_TRUE(std::regex_search(Report(), std::regex("huge.bin: 4294967296 bytes: a package member holds at most 4294967295")))
      << Report();
  std::ostringstream log, err;
  EXPECT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), dir_.Path("p").string(), false, log, err), 1);
}

TEST_F(PackToolTest, TellsTheOperatorAtTheLineInFileOrder) {
  // "abc" has no leading digits and reads as 0, whereas the "18a" in the table of mistakes reads
  // as 18.
  EditConfig("picCount = 18", "picCount = abc");
  EditConfig("linkCount=7", "linkCount=5000");
  // The pattern includes the slash and the line end, so it leaves longer addresses on the same
  // server, such as the login page, alone. The replacement ends with one line end as well, which
  // keeps the line numbers below valid.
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
    // Skips the problems of other files instead of stopping at them, so a cg.txt message that
    // stood behind another file's would be compared too.
    if (p.file != (skin_ / "cg.txt").string()) continue;
    EXPECT_LE(previous, p.line) << pack::FormatProblem(p);
    previous = p.line;
  }
  std::ostringstream log, err;
  EXPECT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), dir_.Path("p").string(), false, log, err), 1)
      << "a count over the bound is refused";
}

// x is the largest value of a 32-bit int, so adding the width of 28 already exceeds it, and y plus
// the height makes 3147483000. A sum that wrapped to a negative number would look as if it lay
// inside the sheet; the message must still come, with the values as they were written.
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

namespace {

// What another user leaves at the output's names in a shared folder: build writes only through
// a file it made itself, and a planted link or folder changes nothing of the operator's.
TEST_F(PackToolTest, BuildNeverWritesThroughWhatOthersLeftAtItsOutput) {
  const fs::path victim = dir_.Path("private.key");
  const fixtures::Bytes secret = fixtures::ToBytes("the operator's private key");
  const fs::path out = dir_.Path("Tamsel.exe");
  const fs::path partial = dir_.Path("Tamsel.exe.partial");
  const struct {
    const char* name;
    std::function<void(std::error_code&)> plant;
    // When a link stands at the output's own name the build still succeeds, since it can put a new
    // file in the link's place without touching the target.
    bool refused;  // else the build succeeds
  } cases[] = {
      {"a link at the partial name", [&](std::error_code& e) { fs::create_symlink(victim, partial, e); }, true},
      {"a folder at the partial name", [&](std::error_code& e) { fs::create_directory(partial, e); }, true},
      {"a link at the output's name", [&](std::error_code& e) { fs::create_symlink(victim, out, e); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes a planted link itself and not its target, and copes with a folder or with nothing
    // there. This has to come before the victim is written, so each case starts without leftovers.
    for (const fs::path& p : {out, partial, victim}) fs::remove_all(p);
    fixtures::WriteFile(victim, secret);
    // Readable and writable by the owner alone, with no execute right, so an executable's mode
    // applied to this file would show where the platform keeps such modes.
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
    // The mode is read back instead of assumed, because the platform may keep less than was asked
    // for.
    const fs::perms mode = fs::status(victim).permissions();  // on Windows only "read-only" is kept
    std::error_code noLinks;  // under Wine no links can be made: only the folder case runs there
    c.plant(noLinks);
    if (noLinks) continue;
    std::ostringstream log, err;
    const int status = pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), out.string(), false, log, err);
    // Holds for refused and successful builds alike: neither the bytes nor the mode of the linked
    // file may change.
    EXPECT_EQ(fixtures::ReadFile(victim), secret);
    EXPECT_EQ(fs::status(victim).permissions(), mode)
        << "the executable's mode must never reach a file someone linked in";
    if (c.refused) {
      EXPECT_EQ(status, 1);
      EXPECT_TRUE(std::regex_search(err.str(), std::regex("Tamsel.exe.partial: .*nothing written"))) << err.str();
      // symlink_status looks at the link itself. A plain exists() would follow it and answer for
      // the target instead.
      EXPECT_TRUE(fs::exists(fs::symlink_status(partial))) << "what was planted is left as it was";
      EXPECT_FALSE(fs::exists(fs::symlink_status(out)));
    } else {
      EXPECT_EQ(status, 0) << err.str();
      EXPECT_FALSE(fs::is_symlink(out)) << "the link is replaced by the output";
      // After a successful build the partial file must be gone, so that a later build does not
      // find its name taken and refuse.
      EXPECT_FALSE(fs::exists(fs::symlink_status(partial)));
      config::CSkinPackage package;
      EXPECT_TRUE(package.OpenPackageAt(out.string()));
    }
  }
}

// The Windows page engine's keys are known, each engine name is taken, and a skin with an @2x
// picture beside every picture (four times the pixels) is accepted whole: no file it never names,
// nothing over the budgets, packed and checked.
TEST_F(PackToolTest, KnowsTheEngineKeysAndDoublePictures) {
  // The new keys are put in front of gkey, which is kept, so the file grows by three lines and the
  // server's line moves from 25 to 28.
  EditConfig("gkey=demo-game", "pageEngine=webview2\ncontrolDocumentMode=11001\ncontrolGpuRendering=1\ngkey=demo-game");
  // Three lines more above the server's line.
  const std::string warning = std::regex_replace(kSampleUpdateWarning, std::regex("^cg.txt:25:"), "cg.txt:28:");
  for (const auto& entry : fs::directory_iterator(skin_)) {
    if (entry.path().extension() != ".png") continue;
    const fixtures::Bytes bytes = fixtures::ReadFile(entry.path());
    const std::optional<config::PictureSize> size = config::PngHeaderSize(bytes.data(), bytes.size());
    ASSERT_TRUE(size) << entry.path();
    // The new picture is a plain fill of exactly twice the width and height, as the checker treats
    // any other size of an @2x picture as an error.
    fixtures::WriteFile(skin_ / (entry.path().stem().string() + "@2x.png"),
                        fixtures::SolidRgbaPng(int(size->width * 2), int(size->height * 2), 0x336699FF));
  }
  // Full equality again: a message about an unknown key, an unnamed picture or a wrong size would
  // fail here, and the familiar warning merely has its new line number.
  EXPECT_EQ(Report(), skin_.string() + "/" + warning);
  std::ostringstream log, err;
  const std::string packed = dir_.Path("packed").string();
  ASSERT_EQ(pack::BuildCommand(skin_.string(), fixtures::OwnImagePath().string(), packed, false, log, err), 0) << err.str();
  err.str("");
  EXPECT_EQ(pack::CheckCommand(packed, log, err), 0) << err.str();
  EXPECT_EQ(err.str(), "config/" + warning);

  // Swaps one engine name for the other on the same line; the report must stay the same to the
  // letter, so both names are accepted.
  EditConfig("pageEngine=webview2", "pageEngine=control");
  EXPECT_EQ(Report(), skin_.string() + "/" + warning);
}

}  // namespace
