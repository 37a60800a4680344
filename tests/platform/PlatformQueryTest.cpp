// The five queries against tamsel-devserver over loopback.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "DevServer.h"
#include "base/Trace.h"
#include "platform/CPlatformQuery.h"
#include "platform/QueryUrl.h"
#include "res/Texts.h"

using devserver_test::DevServerTest;
using devserver_test::SampleConfig;
using platform::CPlatformQuery;

namespace {

// Fetches the server's own record of the query it answered last, so it must be called before
// another query is sent. A reply that does not parse fails the test here, yet root is still
// returned.
Json::Value LastQuery() {
  Json::Value root;
  std::istringstream in(devserver_test::Get("/_control/last"));
  Json::CharReaderBuilder builder;
  std::string errors;
  EXPECT_TRUE(Json::parseFromStream(builder, in, &root, &errors)) << errors;
  return root;
}

// One query of each type, as "result or not" plus the status failure text.
struct Outcome {
  bool hasResult;
  const char* statusFailureText;
};

// The queries do not share one result type, so each arm reduces its own to the same two facts. Any
// number other than 1 to 4 asks for all servers. The text pointer outlives r, so the text must not
// belong to the result.
Outcome Ask(const CPlatformQuery& query, int type) {
  switch (type) {
    case 1: { auto r = query.QueryUserName(); return {r.value.has_value(), r.statusFailureText}; }
    case 2: { auto r = query.QueryGmChatUrl(); return {r.value.has_value(), r.statusFailureText}; }
    case 3: { auto r = query.QueryLogoutUrl(); return {r.value.has_value(), r.statusFailureText}; }
    case 4: { auto r = query.QueryCurrentServerName(); return {r.value.has_value(), r.statusFailureText}; }
    default: { auto r = query.QueryAllServers(); return {r.value.has_value(), r.statusFailureText}; }
  }
}

}  // namespace

using PlatformQuery = DevServerTest;

TEST_F(PlatformQuery, AnswersEveryTypeWithConvertedTexts) {
  config::SkinConfig config = SampleConfig();
  CPlatformQuery query(config);
  const std::string base = devserver_test::BaseUrl();

  // The expected texts are code page 936 bytes, two for each Chinese character: these four
  // characters make eight bytes.
  EXPECT_EQ(query.QueryUserName().value, "\xB2\xE2\xCA\xD4\xCD\xE6\xBC\xD2");  // 测试玩家
  EXPECT_EQ(query.QueryGmChatUrl().value, base + "/gmchat");
  EXPECT_EQ(query.QueryLogoutUrl().value, base + "/login?logout=1");
  EXPECT_EQ(query.QueryCurrentServerName().value, "\xD2\xBB\xC7\xF8 \xC1\xFA\xCC\xDA\xCB\xC4\xBA\xA3");  // 一区 龙腾四海

  const auto servers = query.QueryAllServers();
  // These two stop the test on failure, because the code below dereferences the value and indexes
  // up to 3.
  ASSERT_TRUE(servers.value);
  ASSERT_EQ(servers.value->size(), 4u);
  const platform::ServerEntry& second = (*servers.value)[1];
  EXPECT_EQ(second.name, "\xB6\xFE\xC7\xF8 \xB7\xE7\xC6\xF0\xD4\xC6\xD3\xBF");  // 二区 风起云涌
  EXPECT_EQ(second.number, "2");
  // The platform builds server addresses from the key the client sends ("s" + the page's key).
  EXPECT_EQ(second.url, base + "/game/enter?skey=0123abcd&server=2");
  // The fourth entry has number "12", so the number comes from the answer and not from the place
  // in the list.
  EXPECT_EQ((*servers.value)[3].number, "12");
}

TEST_F(PlatformQuery, AWrongSigningKeyGetsTheErrorAnswer) {
  config::SkinConfig config = SampleConfig();
  config.sign = "not-the-key";
  CPlatformQuery query(config);
  for (int type = 1; type <= 5; ++type) {
    const Outcome outcome = Ask(query, type);
    EXPECT_FALSE(outcome.hasResult) << type;
    // A null text tells this failure from a bad HTTP status: the refusal stands in the body of an
    // answer whose status was accepted.
    EXPECT_EQ(outcome.statusFailureText, nullptr) << type;
  }
  // Speaks for the last query of the loop only, the one of type 5.
  EXPECT_FALSE(LastQuery()["sign_ok"].asBool());
}

TEST_F(PlatformQuery, ThePlatformDecodesExactlyWhatWasSigned) {
  config::SkinConfig config = SampleConfig();
  config.gkey = "a&b c";
  config.platform = "\xB2\xE2+%;=?#";  // code page 936 bytes and delimiters
  CPlatformQuery query(config);
  // The key is what stands between "skey=" and the next "&", here "x", with "s" put before it. The
  // rest, with its own type, sign and "#", is dropped.
  query.AdoptServerKey("http://127.0.0.1/game/enter?skey=x&type=9&sign=0#&server=1");
  EXPECT_EQ(query.ServerKey(), "sx");  // the page's "&" ends the key; it adds no parameter
  ASSERT_TRUE(query.QueryUserName().value);

  const Json::Value last = LastQuery();
  EXPECT_TRUE(last["sign_ok"].asBool());
  EXPECT_EQ(last["params"]["gkey"].asString(), "a&b c");
  EXPECT_EQ(last["params"]["platform"].asString(), "\xB2\xE2+%;=?#");
  EXPECT_EQ(last["params"]["skey"].asString(), "sx");
  EXPECT_EQ(last["params"]["type"].asString(), "1");
  // The five are platform, gkey, skey, type and sign. A delimiter that went out unescaped would
  // split a value and change this count.
  EXPECT_EQ(last["params"].size(), 5u);

  // A key with delimiters in it, configured, still cannot add or replace a parameter.
  config.skey = "s1&type=3&sign=x";
  ASSERT_TRUE(CPlatformQuery(config).QueryUserName().value);
  const Json::Value injected = LastQuery();
  EXPECT_TRUE(injected["sign_ok"].asBool());
  EXPECT_EQ(injected["params"]["skey"].asString(), "s1&type=3&sign=x");
  EXPECT_EQ(injected["params"]["type"].asString(), "1");
}

TEST_F(PlatformQuery, StatusFailuresCarryTheirTypesText) {
  // Read with type - 1, so the order must follow the type numbers in Ask: type 1 takes texts[0]
  // and type 5 takes texts[4].
  const char* texts[] = {res::kQueryUserNameFailed, res::kQueryGmChatUrlFailed, res::kQueryLogoutUrlFailed,
                         res::kQueryCurrentServerNameFailed, res::kQueryAllServersFailed};
  config::SkinConfig config = SampleConfig();
  CPlatformQuery query(config);
  for (const int status : {404, 500, 302}) {  // 302 without a Location: nothing to follow
    // One setting covers all five types, so the inner loop needs no further control request.
    Control("type=all&status=" + std::to_string(status));
    for (int type = 1; type <= 5; ++type) {
      const Outcome outcome = Ask(query, type);
      EXPECT_FALSE(outcome.hasResult) << status << " type " << type;
      ASSERT_NE(outcome.statusFailureText, nullptr) << status << " type " << type;
      EXPECT_STREQ(outcome.statusFailureText, texts[type - 1]) << status << " type " << type;
    }
  }
}

// These answers get past the status test and fail later, while the body is read, parsed or
// checked. That is why the text stays null, unlike in the test above.
TEST_F(PlatformQuery, UnusableAnswersGiveNoResultWithoutText) {
  config::SkinConfig config = SampleConfig();
  CPlatformQuery query(config);
  const std::string settings[] = {
      "status=204",          // passes the status test; the empty body does not parse
      "malformed=1",         //
      "huge=5000000",        // over the 4 MB cap
      "nesting=200000",      // far beyond the nesting limit
      "body=%7B%22errno%22%3A0%7D",  // {"errno":0}
  };
  for (const std::string& setting : settings) {
    Control("type=all&" + setting);
    for (int type = 1; type <= 5; ++type) {
      if (type == 2 && setting.rfind("body=", 0) == 0) continue;  // type 2 has no success test
      const Outcome outcome = Ask(query, type);
      EXPECT_FALSE(outcome.hasResult) << setting << " type " << type;
      EXPECT_EQ(outcome.statusFailureText, nullptr) << setting << " type " << type;
    }
  }
  // A large answer under the cap is read whole.
  Control("type=1&huge=3000000");
  EXPECT_TRUE(query.QueryUserName().value);
}

TEST_F(PlatformQuery, FollowsARedirectToTheAnswer) {
  config::SkinConfig config = SampleConfig();
  CPlatformQuery query(config);
  Control("type=4&redirect=1");
  EXPECT_EQ(query.QueryCurrentServerName().value, "\xD2\xBB\xC7\xF8 \xC1\xFA\xCC\xDA\xCB\xC4\xBA\xA3");
  // The text is the same as without a redirect, so the name alone would not show that one took
  // place.
  EXPECT_TRUE(LastQuery()["redirected"].asBool());
}

TEST_F(PlatformQuery, TypeTwoIgnoresErrno) {
  config::SkinConfig config = SampleConfig();
  CPlatformQuery query(config);
  // {"errno":"7","data":{"gsurl":"http://gm"}}
  Control("type=2&body=%7B%22errno%22%3A%227%22%2C%22data%22%3A%7B%22gsurl%22%3A%22http%3A%2F%2Fgm%22%7D%7D");
  EXPECT_EQ(query.QueryGmChatUrl().value, "http://gm");
}

// With no response there is no status to fail on, so the text is null, just as for an unusable
// answer: a caller cannot tell the two apart by these fields.
TEST_F(PlatformQuery, TransportFailuresGiveNoResultWithoutText) {
  const char* bases[] = {
      "http://127.0.0.1:1/api/platform",  // nothing listens on port 1
      "",                                 // all-empty configuration: the URL begins with "?"
      "not a url",
  };
  for (const char* base : bases) {
    config::SkinConfig config = SampleConfig();
    config.urlplatform = base;
    CPlatformQuery query(config);
    for (int type = 1; type <= 5; ++type) {
      const Outcome outcome = Ask(query, type);
      EXPECT_FALSE(outcome.hasResult) << base << " type " << type;
      EXPECT_EQ(outcome.statusFailureText, nullptr) << base << " type " << type;
    }
  }
}

TEST_F(PlatformQuery, TraceRecordsOutcomesButNeverTheSigningKey) {
  const std::string path = ::testing::TempDir() + "tamsel-platform-trace.jsonl";
  // A file left by an earlier run could add to the two lines counted below.
  std::remove(path.c_str());
  // putenv keeps the pointer, so the setting lives in static storage; it exists on both C runtimes.
  static std::string setting;
  setting = "TAMSEL_TRACE=" + path;
  ASSERT_EQ(putenv(setting.data()), 0);
  // The trace takes up a changed setting through this call, so it follows both changes of the
  // variable.
  trace::ReloadSettingForTests();

  config::SkinConfig config = SampleConfig();
  CPlatformQuery query(config);
  // Only type 3 is made to fail, so the two queries below give one line with a result and one with
  // a status failure, in that order.
  Control("type=3&status=404");
  EXPECT_TRUE(query.QueryUserName().value);
  EXPECT_FALSE(query.QueryLogoutUrl().value);

  // Tracing goes off before the file is read, so that later tests in this process do not write to
  // it.
  setting = "TAMSEL_TRACE=";  // empty: off
  putenv(setting.data());
  trace::ReloadSettingForTests();
  std::ifstream file(path);
  std::string first, second, extra;
  ASSERT_TRUE(std::getline(file, first));
  ASSERT_TRUE(std::getline(file, second));
  EXPECT_FALSE(std::getline(file, extra));
  // The pattern spans two keys, so it also requires the type to follow directly after the event.
  EXPECT_NE(first.find(R"("event":"query","type":1)"), std::string::npos) << first;
  EXPECT_NE(first.find(R"("outcome":"result")"), std::string::npos) << first;
  EXPECT_NE(second.find(R"("type":3)"), std::string::npos) << second;
  EXPECT_NE(second.find(R"("status":404)"), std::string::npos) << second;
  EXPECT_NE(second.find(R"("outcome":"status failure")"), std::string::npos) << second;
  // The trace holds UTF-8, three bytes for each of these characters, whereas the queries return
  // code page 936.
  EXPECT_NE(second.find("\"error\":\"\xE8\x8E\xB7\xE5\x8F\x96"), std::string::npos) << second;  // 获取…
  EXPECT_EQ((first + second).find("dev-signing-key"), std::string::npos);
  std::remove(path.c_str());
}
