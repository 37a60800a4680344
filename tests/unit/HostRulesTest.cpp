// The host rules the client decides pages by: IPv4 hosts, a host in a domain, and the operator's
// hosts once https is required.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "web/OperatorHosts.h"

namespace {

TEST(HostRules, IPv4HostsAreFourDecimalPartsWithoutLeadingZeros) {
  const struct {
    const char* host;
    std::optional<std::uint32_t> address;
  } cases[] = {
      {"192.168.1.20", 0xC0A80114u},
      {"0.0.0.0", 0u},
      {"255.255.255.255", 0xFFFFFFFFu},
      {"127.0.0.1", 0x7F000001u},
      {"192.168.1.256", std::nullopt},
      {"192.168.001.2", std::nullopt},  // octal to some parsers
      {"192.168.1", std::nullopt},
      {"192.168.1.2.3", std::nullopt},
      {"192.168.1.", std::nullopt},
      {".192.168.1.2", std::nullopt},
      {"192.168..2", std::nullopt},
      {"192.168.1.2x", std::nullopt},
      {"192.168.1.1234", std::nullopt},
      {"-1.0.0.0", std::nullopt},
      {"0x7f.0.0.1", std::nullopt},
      {"192.168.1.20.evil.test", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(web::ParseIPv4(c.host), c.address) << c.host;
}

TEST(HostRules, AHostIsInADomainAsTheDomainItselfOrANameUnderIt) {
  const struct {
    const char* host;
    const char* domain;
    bool in;
  } cases[] = {
      {"game.example", ".game.example", true},
      {"s1.game.example", ".game.example", true},
      {"a.b.game.example", "game.example", true},
      {"s1.game.example", ".GAME.Example", true},  // the configured domain in any letter case
      {"evilgame.example", ".game.example", false},
      {"game.example.evil.test", ".game.example", false},
      {"example", ".game.example", false},
      {"game.example", "", false},
      {"game.example", ".", false},
      {"", ".game.example", false},
      // An address has no names under it.
      {"127.0.0.1", "127.0.0.1", true},
      {"10.127.0.0.1", "127.0.0.1", false},
      {"::1", "::1", true},
      {"::1", "[::1]", true},
      {"a.::1", "::1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(web::HostInDomain(c.host, c.domain), c.in) << c.host << " / " << c.domain;
}

TEST(HostRules, OnceHttpsIsRequiredOnlyHttpsDocumentsAreTheOperators) {
  web::OperatorHosts hosts;
  hosts.AddAddress("http://platform.test/api");
  hosts.AddDomain(".game.test");
  EXPECT_FALSE(hosts.HttpsRequired()) << "http allowed unless the skin says otherwise";
  EXPECT_TRUE(hosts.Allows("http://s1.game.test/play"));

  const unsigned before = hosts.Revision();
  hosts.RequireHttps(true);
  EXPECT_NE(hosts.Revision(), before) << "engines that copied the rule copy it again";
  const unsigned required = hosts.Revision();
  hosts.RequireHttps(true);
  EXPECT_EQ(hosts.Revision(), required);

  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://s1.game.test/play", true},
      {"HTTPS://platform.test:8443/chat", true},
      {"http://s1.game.test/play", false},
      {"http://platform.test/chat", false},
      {"https://ads.test/", false},
      {"ftp://s1.game.test/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hosts.Allows(c.url), c.allowed) << c.url;
  EXPECT_TRUE(hosts.AllowsHost("s1.game.test")) << "the host rule alone ignores the scheme";
}

}  // namespace
