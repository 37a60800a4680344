/*
 * Checks how a query address is built and signed, without sending anything. Platform, gkey, skey
 * and the type digit are joined raw, followed by "#" and the signing key, and the MD5 of that text
 * becomes the sign; the address carries the same values in the same order, but percent-encoded.
 * The AdoptServerKey tests hand a game address to a query object and look at the key it then
 * holds, which replaces the configured one in later addresses.
 */
#include <gtest/gtest.h>

#include "platform/CPlatformQuery.h"
#include "platform/Ccommon.h"
#include "platform/QueryUrl.h"

using platform::CPlatformQuery;
using platform::QueryType;

namespace {

// None of these values needs escaping, so they look the same signed and sent, and all differ, so a
// swapped order would show.
config::SkinConfig Configured() {
  config::SkinConfig config;
  config.urlplatform = "http://platform.example/api";
  config.platform = "tamsel";
  config.gkey = "demo-game";
  config.skey = "s0123abcd";
  config.sign = "dev-signing-key";
  return config;
}

}  // namespace

// Empty values keep their parameters in the address instead of dropping out, and with no base it
// begins at "?".
TEST(SignedUrl, AllEmptyConfigurationSignsTheDigitAndHashAlone) {
  config::SkinConfig config;
  EXPECT_EQ(platform::SigningText(config, QueryType::CurrentServerName), "4#");
  EXPECT_EQ(CPlatformQuery(config).BuildSignedUrl(QueryType::CurrentServerName),
            "?platform=&gkey=&skey=&type=4&sign=bad818ccedbc4eee1a5be43d87e6d4c1");
}

TEST(SignedUrl, CarriesTheValuesInOrderWithALowercaseSign) {
  config::SkinConfig config = Configured();
  // The parts are joined without separators: "tamsel", "demo-game", "s0123abcd", "1", then "#" and
  // the key.
  EXPECT_EQ(platform::SigningText(config, QueryType::UserName), "tamseldemo-games0123abcd1#dev-signing-key");
  const std::string url = CPlatformQuery(config).BuildSignedUrl(QueryType::UserName);
  EXPECT_EQ(url, "http://platform.example/api?platform=tamsel&gkey=demo-game&skey=s0123abcd&type=1"
                 "&sign=5c3be2ed49352576659b5fc7b15e3c1c");
  // The signing key itself never goes out.
  EXPECT_EQ(url.find("dev-signing-key"), std::string::npos);
  // Same inputs, same URL; each type signs its own digit.
  EXPECT_EQ(CPlatformQuery(config).BuildSignedUrl(QueryType::UserName), url);
  for (int t = 1; t <= 5; ++t) {
    const auto type = static_cast<QueryType>(t);
    const std::string typed = CPlatformQuery(config).BuildSignedUrl(type);
    // Computed from SigningText, this ties the sign to the text for each type; the written-out
    // sign above is what pins the hash itself.
    const std::string sign = platform::Ccommon().MD5Hex(platform::SigningText(config, type));
    EXPECT_NE(typed.find("&type=" + std::to_string(t) + "&sign=" + sign), std::string::npos) << typed;
  }
}

TEST(SignedUrl, UnsafeBytesAreEncodedButSignedRaw) {
  config::SkinConfig config = Configured();
  config.gkey = "a&b c";
  config.skey = "sx&type=9#y";  // what a page could put into the game address
  config.platform = "\xB2\xE2+=%?;";
  const std::string url = CPlatformQuery(config).BuildSignedUrl(QueryType::UserName);
  const std::string sign =
      platform::Ccommon().MD5Hex(std::string("\xB2\xE2+=%?;") + "a&b c" + "sx&type=9#y" + "1#dev-signing-key");
  // Each raw byte is escaped by itself, so \xB2\xE2 becomes %B2%E2 with no conversion to UTF-8.
  // The "&type=9" inside the key turns into %26type%3D9, which leaves one type parameter.
  EXPECT_EQ(url, "http://platform.example/api?platform=%B2%E2%2B%3D%25%3F%3B&gkey=a%26b%20c"
                 "&skey=sx%26type%3D9%23y&type=1&sign=" + sign);
}

TEST(SignedUrl, UrlSafeValuesGoOutByteForByte) {
  const std::string safe = "AZaz09-._~!$'()*,:@/";
  EXPECT_EQ(platform::EncodeQueryValue(safe), safe);
  const struct {
    // Strings rather than char pointers, so that the zero byte can be given with its length: the
    // literal "\0" would convert to an empty string.
    std::string raw, encoded;
  } cases[] = {{" ", "%20"}, {"&", "%26"}, {"#", "%23"}, {"%", "%25"}, {"+", "%2B"}, {"=", "%3D"},
               {"?", "%3F"}, {"\n", "%0A"}, {std::string(1, '\0'), "%00"}, {"\x7F", "%7F"},
               {"\xE4\xB8\xAD", "%E4%B8%AD"}, {"\"<>\\^`{|}[]", "%22%3C%3E%5C%5E%60%7B%7C%7D%5B%5D"}};
  for (const auto& c : cases) EXPECT_EQ(platform::EncodeQueryValue(c.raw), c.encoded) << c.raw;
}

TEST(AdoptServerKey, TakesTheValueBetweenSkeyAndTheNextAmpersand) {
  const struct {
    const char* gameUrl;
    const char* skey;
  } cases[] = {
      {"http://g/game/enter?skey=abc123&server=1", "sabc123"},
      {"http://g/game/enter?server=1&skey=abc123", "sconfigured"},  // last parameter: unchanged
      {"http://g/game/enter?skey=&server=1", "s"},
      {"http://g/game/enter?server=1", "sconfigured"},
      {"http://g/game/enter?a=1&skey=k1&b=2&skey=k2&c", "sk1"},  // the first occurrence counts
      {"http://g/game/enter?key=1&askey=v&b", "sv"},             // found inside another name too
  };
  for (const auto& c : cases) {
    config::SkinConfig config;
    // Unlike any key in the table, so a row that adopts nothing can be told from one that adopts
    // an empty value and gives "s".
    config.skey = "sconfigured";
    CPlatformQuery query(config);
    query.AdoptServerKey(c.gameUrl);
    EXPECT_EQ(query.ServerKey(), c.skey) << c.gameUrl;
    EXPECT_EQ(config.skey, "sconfigured") << "the configuration stays as read";
  }
}

TEST(AdoptServerKey, LaterQueriesSignAndSendTheAdoptedKey) {
  config::SkinConfig config = Configured();
  CPlatformQuery query(config);
  query.AdoptServerKey("http://g/game/enter?skey=new&server=1");
  const std::string url = query.BuildSignedUrl(QueryType::CurrentServerName);
  // The adopted key must appear in both places: sent as "snew", and signed between "demo-game" and
  // the digit 4.
  EXPECT_NE(url.find("&skey=snew&type=4&sign=" + platform::Ccommon().MD5Hex("tamseldemo-gamesnew4#dev-signing-key")),
            std::string::npos)
      << url;
}

TEST(AdoptServerKey, AKeyTooLongForTheFieldIsNotAdopted) {
  config::SkinConfig config;
  config.skey = "sconfigured";
  CPlatformQuery query(config);
  query.AdoptServerKey("?skey=" + std::string(253, 'k') + "&x");  // "s" + 253 = 254 bytes: fits
  EXPECT_EQ(query.ServerKey(), "s" + std::string(253, 'k'));
  // One byte more makes 255 with the "s", and the key is refused whole, not shortened. The earlier
  // adopted key stays, not the configured one; the letter q would betray a shortened copy.
  query.AdoptServerKey("?skey=" + std::string(254, 'q') + "&x");
  EXPECT_EQ(query.ServerKey(), "s" + std::string(253, 'k'));
}
