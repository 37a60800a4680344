// The packaging tool on plain http: a warning at each address of the skin that would travel in
// the clear, saying what it exposes, and the key that makes the client require https.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/Fixtures.h"
#include "tools/pack/AddressRules.h"
#include "tools/pack/SkinCheck.h"

namespace fs = std::filesystem;

namespace {

TEST(PlainHttp, EachAddressInTheClearIsNamedWithWhatItExposes) {
  config::LinkItem login;
  login.type = 4;
  config::LinkItem homepage;  // opened in the player's own browser: no page of the client's
  homepage.type = 1;
  homepage.url = "http://www.game.example/";
  const struct {
    const char* name;
    const char* urlplatform;
    const char* firstUrl;
    const char* loginPage;
    bool requireHttps;
    std::vector<std::string> expected;  // "key: regex over its message"
  } cases[] = {
      {"all https", "https://api.game.example/q", "https://s1.game.example/enter", "https://www.game.example/login",
       false, {}},
      {"all http", "http://api.game.example/q", "http://s1.game.example/enter", "HTTP://www.game.example/login",
       false,
       {"urlplatform: urlplatform \"http://api.game.example/q\" is plain http: every query carries the session "
        "key in the clear.*answers \\(they are not signed\\).*gsurl, each server_url, logout_url.*get "
        "window.external; use https://$",
        "firstUrl: firstUrl \"http://s1.game.example/enter\" is plain http: anyone on the network path can read "
        "the session key in it and change the game page, which gets window.external; use https://$",
        "url: link2 url \"HTTP://www.game.example/login\" is plain http: .*choose the game address \\(and its "
        "session key\\) the launcher takes; use https://$"}},
      {"http with requireHttps", "http://api.game.example/q", "http://s1.game.example/enter", "", true,
       {"urlplatform: .*\\(with requireHttps=1 only their https pages\\)",
        "firstUrl: .*, and with requireHttps=1 the game page there gets no window.external"}},
      // This machine's own addresses cross no network: the dev server, ./run and the tests.
      {"loopback", "http://127.0.0.1:8765/api/platform", "http://localhost:8765/game/enter",
       "http://[::1]:8765/login", false, {}},
      {"a name that only starts like loopback", "http://127.0.0.1.evil.example/q", "", "", false,
       {"urlplatform: .* is plain http"}},
      // Not addresses at all: the address checks name them, not this one.
      {"no addresses", "", "", "127.0.0.1:8765/login", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config::SkinConfig config;
    config.urlplatform = c.urlplatform;
    config.firstUrl = c.firstUrl;
    config.requireHttps = c.requireHttps;
    login.url = c.loginPage;
    const std::vector<pack::AddressWarning> warnings = pack::PlainHttpWarnings(config, {homepage, login});
    ASSERT_EQ(warnings.size(), c.expected.size());
    for (std::size_t i = 0; i < warnings.size(); ++i) {
      const std::string shown = std::string(warnings[i].key) + ": " + warnings[i].message;
      EXPECT_TRUE(std::regex_search(shown, std::regex(c.expected[i]))) << shown;
    }
  }
}

class PlainHttpSkin : public ::testing::Test {
 protected:
  void SetUp() override { fs::copy(fs::path(TAMSEL_SOURCE_DIR) / "skins/sample", skin_, fs::copy_options::recursive); }

  void EditConfig(const std::string& pattern, const std::string& replacement) {
    const auto bytes = fixtures::ReadFile(skin_ / "cg.txt");
    const std::string text(bytes.begin(), bytes.end());
    const std::string edited = std::regex_replace(text, std::regex(pattern), replacement);
    ASSERT_NE(text, edited) << "no match for " << pattern;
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

// The sample on the operator's own servers: each http address warned at its line, and the skin
// still packs (warnings only).
TEST_F(PlainHttpSkin, TheCheckWarnsAtEachHttpAddressLine) {
  EditConfig("http://127\\.0\\.0\\.1:8765", "http://www.game.example");
  const std::string report = Report();
  EXPECT_TRUE(std::regex_search(report, std::regex("cg.txt:17: warning: urlplatform \"http://www.game.example/api/"
                                                   "platform\" is plain http: ")))
      << report;
  EXPECT_TRUE(std::regex_search(report, std::regex("cg.txt:104: warning: link5 url \"http://www.game.example/login\" "
                                                   "is plain http: ")))
      << report;
  EXPECT_FALSE(std::regex_search(report, std::regex("link1 url .*plain http"))) << "opened in the player's browser";
  EXPECT_FALSE(pack::HasErrors(pack::CheckSkin(skin_.string()))) << report;
}

TEST_F(PlainHttpSkin, TheCheckKnowsRequireHttps) {
  EditConfig("(urlplatform=[^\r\n]*)", "$1\nrequireHttps=1");
  // The sample's update server without a key has a warning of its own; nothing else is said.
  const std::string report = Report();
  EXPECT_FALSE(std::regex_search(report, std::regex("plain http|unknown key"))) << "a known key, and loopback addresses warn of nothing:\n" << report;
  EditConfig("requireHttps=1", "requireHttp=1");
  EXPECT_TRUE(std::regex_search(Report(), std::regex("unknown key requireHttp in \\[global\\].*did you mean "
                                                     "requireHttps\\?")))
      << Report();
}

}  // namespace
