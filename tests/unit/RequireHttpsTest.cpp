// [global] requireHttps: read from the skin, carried by the run's operator hosts, and enforced
// where the game window gives its page window.external (the GM chat window's page is set up
// with the same hosts).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/CSkinPackage.h"
#include "game/CGameDialog.h"
#include "session/RunState.h"
#include "tests/support/GameWindowFixture.h"
#include "web/headless/HeadlessBrowser.h"

namespace {

namespace hlweb = web::headless;

TEST(RequireHttps, ReadFromTheSkinAndCarriedByTheRun) {
  const struct {
    const char* line;
    bool required;
  } cases[] = {{"", false}, {"requireHttps=0\n", false}, {"requireHttps=1\n", true}, {"RequireHTTPS = 1\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto package = std::make_unique<config::CSkinPackage>();
    const std::string text = std::string("[global]\nlinkCount=1\nurlplatform=http://platform.test/api\n") + c.line;
    ASSERT_TRUE(package->LoadIniData(text.data(), text.size()));
    ASSERT_TRUE(package->ReadConfig());
    EXPECT_EQ(package->Config().requireHttps, c.required);
    session::RunState run(web::headless::Engine(), std::move(package));
    EXPECT_EQ(run.OperatorHosts().HttpsRequired(), c.required);
    EXPECT_EQ(run.OperatorHosts().Allows("http://platform.test/chat"), !c.required);
    EXPECT_TRUE(run.OperatorHosts().Allows("https://platform.test/chat"));
  }
}

class RequireHttpsWindows : public fixtures::GameWindowTest {
 protected:
  void BeforeCreate() override { run_->NoteOperatorAddress(fixtures::kGameStartAddress); }
  // Whether a call from the document at `url` reaches the game window's object.
  bool GamePageReaches(const std::string& url) {
    return hlweb::FakeBrowser::Of(*D().Browser())->CallExternalFrom(url, "Is360Game", {}).has_value();
  }
};

TEST_F(RequireHttpsWindows, ByDefaultHttpPagesGetWindowExternal) {
  EXPECT_TRUE(GamePageReaches("http://127.0.0.1:9/game/enter"));
  EXPECT_TRUE(GamePageReaches("https://127.0.0.1:9/game/enter"));
}

TEST_F(RequireHttpsWindows, WithTheKeyOnlyHttpsPagesGetWindowExternal) {
  adjust_ = [](config::SkinConfig& config) { config.requireHttps = true; };
  TearDown();
  SetUp();
  EXPECT_FALSE(GamePageReaches("http://127.0.0.1:9/game/enter"));
  EXPECT_TRUE(GamePageReaches("https://127.0.0.1:9/game/enter"));
}

}  // namespace
