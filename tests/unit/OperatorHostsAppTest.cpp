// The application's operator hosts: the configured addresses and the ones the platform answers
// decide which documents get window.external; a captured game address does not.
#include <gtest/gtest.h>

#include "app/LauncherApp.h"

namespace {

TEST(LauncherAppOperatorHosts, ConfiguredAndPlatformAddressesMakeTheRuleACapturedOneDoesNot) {
  LauncherApp app;
  config::SkinConfig& config = app.Package().MutableConfig();
  config.urlplatform = "http://platform.test:8080/api";
  config.firstUrl = "";
  config.gameSiteDomain = ".game.test";
  app.SetCommandLine({"https://login.test/logout-done"});
  app.NoteConfiguredOperatorHosts();
  const web::OperatorHosts& hosts = app.OperatorHosts();
  EXPECT_TRUE(hosts.Allows("http://platform.test/x"));
  EXPECT_TRUE(hosts.Allows("https://login.test/"));
  EXPECT_TRUE(hosts.Allows("http://s12.game.test/play"));
  EXPECT_FALSE(hosts.Allows("http://server7.test/"));

  // Any frame of the login page can reach an address with the marker in it.
  app.SetGameUrl("http://ads.test/x?r=/game/enter&skey=1");
  EXPECT_FALSE(hosts.Allows("http://ads.test/x?r=/game/enter&skey=1"));

  app.NoteOperatorAddress("http://server7.test/enter?skey=1");  // a server_url the platform answered
  app.NoteOperatorAddress("javascript:alert(1)");
  app.NoteOperatorAddress("\\\\evil.test\\share");
  EXPECT_TRUE(hosts.Allows("http://server7.test/"));
  EXPECT_FALSE(hosts.Allows("http://evil.test/"));
  EXPECT_EQ(hosts.Hosts().size(), 3u);  // platform.test, login.test, server7.test
}

TEST(LauncherAppOperatorHosts, AnEmptyGameSiteDomainNamesNoHost) {
  LauncherApp app;
  config::SkinConfig& config = app.Package().MutableConfig();
  config.urlplatform = "http://platform.test/api";
  config.firstUrl = "";
  config.gameSiteDomain = "";
  app.NoteConfiguredOperatorHosts();
  EXPECT_TRUE(app.OperatorHosts().Domains().empty());
  app.SetGameUrl("http://s1.game.test/game/enter?skey=1");
  EXPECT_FALSE(app.OperatorHosts().Allows("http://s1.game.test/game/enter?skey=1"));
}

}  // namespace
