// The application's operator hosts: the configured addresses and the ones handed over at run
// time decide which documents get window.external.
#include <gtest/gtest.h>

#include "app/LauncherApp.h"

namespace {

TEST(LauncherAppOperatorHosts, ConfiguredAndHandedOverAddressesMakeTheRule) {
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

  app.SetGameUrl("http://server7.test/enter?skey=1");
  app.NoteOperatorAddress("javascript:alert(1)");
  app.NoteOperatorAddress("\\\\evil.test\\share");
  EXPECT_TRUE(hosts.Allows("http://server7.test/"));
  EXPECT_FALSE(hosts.Allows("http://evil.test/"));
  EXPECT_EQ(hosts.Hosts().size(), 3u);  // platform.test, login.test, server7.test
}

}  // namespace
