// The run's operator hosts: the configured addresses and the ones the platform answers decide
// which documents get window.external; a captured game address does not.
#include <gtest/gtest.h>

#include <memory>

#include "session/RunState.h"
#include "web/headless/HeadlessBrowser.h"

namespace {

TEST(RunOperatorHosts, ConfiguredAndPlatformAddressesMakeTheRuleACapturedOneDoesNot) {
  auto package = std::make_unique<config::CSkinPackage>();
  config::SkinConfig& config = package->MutableConfig();
  config.urlplatform = "http://platform.test:8080/api";
  config.firstUrl = "";
  config.gameSiteDomain = ".game.test";
  session::RunState run(web::headless::Engine(), std::move(package), {"https://login.test/logout-done"});
  const web::OperatorHosts& hosts = run.OperatorHosts();
  EXPECT_TRUE(hosts.Allows("http://platform.test/x"));
  EXPECT_TRUE(hosts.Allows("https://login.test/"));
  EXPECT_TRUE(hosts.Allows("http://s12.game.test/play"));
  EXPECT_FALSE(hosts.Allows("http://server7.test/"));

  // Any frame of the login page can reach an address with the marker in it: the launcher hands
  // it back to the application, which makes nobody's host of it.
  EXPECT_FALSE(hosts.Allows("http://ads.test/x?r=/game/enter&skey=1"));

  run.NoteOperatorAddress("http://server7.test/enter?skey=1");  // a server_url the platform answered
  run.NoteOperatorAddress("javascript:alert(1)");
  run.NoteOperatorAddress("\\\\evil.test\\share");
  EXPECT_TRUE(hosts.Allows("http://server7.test/"));
  EXPECT_FALSE(hosts.Allows("http://evil.test/"));
  EXPECT_EQ(hosts.Hosts().size(), 3u);  // platform.test, login.test, server7.test
}

TEST(RunOperatorHosts, AnEmptyGameSiteDomainNamesNoHost) {
  auto package = std::make_unique<config::CSkinPackage>();
  config::SkinConfig& config = package->MutableConfig();
  config.urlplatform = "http://platform.test/api";
  config.firstUrl = "";
  config.gameSiteDomain = "";
  session::RunState run(web::headless::Engine(), std::move(package));
  EXPECT_TRUE(run.OperatorHosts().Domains().empty());
  EXPECT_FALSE(run.OperatorHosts().Allows("http://s1.game.test/game/enter?skey=1"));
}

}  // namespace
