// Reading the platform's answers from body bytes, without HTTP.
#include <gtest/gtest.h>

#include <functional>

#include "base/WebAddress.h"
#include "platform/NarrowText.h"
#include "platform/PlatformAnswer.h"

using namespace platform;

namespace {

// One reader per type, reduced to "result or not" for the rules all types share.
struct Reader {
  // Names the reader in failure messages and lets the errno test single out type 2.
  int type;
  // Hides the different value types of the readers (text for types 1 to 4, a table for type 5)
  // behind one question, so a single loop can run them all.
  std::function<bool(std::string_view)> hasResult;
  const char* dataWithField;  // a `data` object that satisfies the type
};

// The lambdas are needed because each reader returns its own answer type. A type added here is
// automatically held to the shared errno and malformed-body rules below, so its sample data must
// be enough for a result by itself.
const Reader kReaders[] = {
    {1, [](std::string_view b) { return ReadUserName(b).value.has_value(); }, R"({"user_name":"u"})"},
    {2, [](std::string_view b) { return ReadGmChatUrl(b).value.has_value(); }, R"({"gsurl":"http://g/chat"})"},
    {3, [](std::string_view b) { return ReadLogoutUrl(b).value.has_value(); }, R"({"logout_url":"http://g/out"})"},
    {4, [](std::string_view b) { return ReadCurrentServerName(b).value.has_value(); }, R"({"server_name":"S1"})"},
    {5, [](std::string_view b) { return ReadAllServers(b).value.has_value(); }, R"({"allserver":[]})"},
};

// Both arguments are pasted in as raw JSON, so a string needs its own quotes: Body("\"0\"", "{}")
// gives {"errno":"0","data":{}}, while Body("0", "{}") sends the number 0.
std::string Body(const std::string& errnoJson, const std::string& data) {
  std::string body = "{";
  // The comma belongs to the errno member; leaving both out together keeps the body valid JSON.
  if (!errnoJson.empty()) body += "\"errno\":" + errnoJson + ",";
  return body + "\"data\":" + data + "}";
}

}  // namespace

// A string errno passes when its leading integer is 0, and text without digits counts as 0. So
// "0x7" passes because reading stops at the x, "ok" and "" pass with nothing read, and " 12abc"
// fails as 12. An errno that is not a string fails whatever its value, even a plain 0, and so does
// a missing one.
TEST(Answer, SuccessTestReadsErrnoStringLikeAtoiForAllTypesButTwo) {
  const struct {
    const char* errnoJson;  // "" leaves errno out
    // The expectation for every type except 2, whose sample data must give a result in each row.
    bool passes;
  } cases[] = {
      {R"("0")", true},  {R"("")", true},    {R"("00")", true},  {R"(" 0")", true}, {R"("0x7")", true},
      {R"("+0")", true}, {R"("ok")", true},  {R"("1")", false},  {R"("-1")", false}, {R"(" 12abc")", false},
      {"0", false},      {"0.0", false},     {"null", false},    {"false", false},   {"[\"0\"]", false},
      {"", false},
  };
  for (const Reader& reader : kReaders) {
    for (const auto& c : cases) {
      const std::string body = Body(c.errnoJson, reader.dataWithField);
      // Type 2 does not consult errno at all.
      EXPECT_EQ(reader.hasResult(body), reader.type == 2 || c.passes) << "type " << reader.type << ": " << body;
    }
  }
}

// Every reader must refuse these, type 2 included: it ignores errno but still needs a body that
// parses to an object. The last case holds a usable field for all five types, so the byte order
// mark in front is the only thing that can cause the refusal.
TEST(Answer, BodiesThatAreNotAnswersGiveNoResult) {
  // 100,000 arrays inside each other, balanced so that depth alone is at fault. A parser recursing
  // once per level without a limit could run out of stack here.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string cases[] = {
      "",
      "<html>404</html>",
      R"({"errno":"0","data":{"user_name":"cut off)",
      R"({"errno":"0","data":{"user_name":"u",}})",  // no trailing commas, as before
      R"([{"errno":"0"}])",
      R"("0")",
      "{\"errno\":\"0\",\"data\":" + deep + "}",  // far beyond the nesting limit: no crash either
      "\xEF\xBB\xBF" + Body(R"("0")", R"({"user_name":"u","gsurl":"g","logout_url":"l","server_name":"s","allserver":[]})"),
  };
  for (const Reader& reader : kReaders) {
    for (const std::string& body : cases) {
      // Only the first 80 bytes are printed, since the nested case is over 200,000 bytes long.
      EXPECT_FALSE(reader.hasResult(body)) << "type " << reader.type << ": " << body.substr(0, 80);
    }
  }
}

TEST(Answer, ReaderAcceptsCommentsAndTrailingText) {
  EXPECT_EQ(ReadUserName("/* c */ {\"errno\":\"0\", // x\n \"data\":{\"user_name\":\"a\"}}").value, "a");
  EXPECT_EQ(ReadUserName(R"({"errno":"0","data":{"user_name":"a"}} trailing)").value, "a");
  // The root object and data already take two levels, so the innermost bracket sits at
  // kAnswerNestingLimit - 2 and the body must still be accepted.
  const std::string nested = std::string(kAnswerNestingLimit - 4, '[') + std::string(kAnswerNestingLimit - 4, ']');
  EXPECT_EQ(ReadUserName(R"({"errno":"0","data":{"user_name":"a","deep":)" + nested + "}}").value, "a");
}

TEST(Answer, IntegersNoSixtyFourBitIntegerHoldsAreReadAsNumbers) {
  // JSON sets no limit on an integer's size; such a member elsewhere in an answer changes nothing.
  const std::string big = "425555555555555555555555555555555555555555555555555555555";
  // 18446744073709551616 is 2 to the 64th, the first value too large for an unsigned 64-bit
  // integer; the other two are far outside the range in either direction.
  for (const std::string& number : {big, "-" + big, std::string("18446744073709551616")}) {
    // The number appears both beside data and inside an array within it, so skipping it has to
    // work at the top level and deeper down.
    EXPECT_EQ(ReadUserName(R"({"errno":"0","extra":)" + number + R"(,"data":{"user_name":"a","n":[)" + number +
                           "]}}").value,
              "a")
        << number;
    // Here the number stands between two members of a server entry, where the list reader meets it
    // while the entry is half built.
    const auto servers = ReadAllServers(R"({"errno":"0","data":{"allserver":[{"server_name":"S","big":)" + number +
                                        R"(,"server_url":"http://s/"}]}})");
    ASSERT_TRUE(servers.value) << number;
    ASSERT_EQ(servers.value->size(), 1u);
    EXPECT_EQ((*servers.value)[0].name, "S");
  }
}

// Type 1 differs from types 2 to 4: once errno passes, a missing or mistyped user_name still gives
// a result, the empty string. Comparing the optional with "" checks both halves, because an
// optional without a value never equals "".
TEST(Answer, TypeOneTakesAnEmptyNameWhenTheFieldIsUnusable) {
  const char* cases[] = {R"({"errno":"0"})", R"({"errno":"0","data":[]})", R"({"errno":"0","data":{}})",
                         R"({"errno":"0","data":{"user_name":7}})", R"({"errno":"0","data":{"user_name":null}})"};
  for (const char* body : cases) EXPECT_EQ(ReadUserName(body).value, "") << body;
}

// A passing errno is not enough for these types: without a data object holding their field as a
// string there is no value at all, not an empty one.
TEST(Answer, TypesTwoToFourNeedDataAndTheirField) {
  // The null pointer stands for a body without a data member. The last two objects give all three
  // fields an unusable type, so one body serves all three readers.
  const char* datas[] = {nullptr, "[]", "\"x\"", "{}", R"({"gsurl":1,"logout_url":1,"server_name":1})",
                         R"({"gsurl":null,"logout_url":null,"server_name":null})"};
  for (const char* data : datas) {
    std::string body = R"({"errno":"0")";
    if (data) body += std::string(",\"data\":") + data;
    body += "}";
    EXPECT_FALSE(ReadGmChatUrl(body).value) << body;
    EXPECT_FALSE(ReadLogoutUrl(body).value) << body;
    EXPECT_FALSE(ReadCurrentServerName(body).value) << body;
  }
  // Three different values in one object, so a reader that picked up a neighbour's field would
  // show.
  const char* full = R"({"errno":"0","data":{"gsurl":"G","logout_url":"L","server_name":"S"}})";
  EXPECT_EQ(ReadGmChatUrl(full).value, "G");
  EXPECT_EQ(ReadLogoutUrl(full).value, "L");
  EXPECT_EQ(ReadCurrentServerName(full).value, "S");
  // A failing errno does not stop type 2, which still returns its address.
  EXPECT_EQ(ReadGmChatUrl(R"({"errno":"500","data":{"gsurl":"G"}})").value, "G");
}

// Nothing is dropped or merged: an unusable field becomes empty while the rest of its entry stays,
// the bare 7 becomes an entry with three empty fields, and the repeated A appears twice. A
// server_number must be a string, so the unquoted 3 reads as empty.
TEST(Answer, TypeFiveKeepsEveryElementInOrderWithUsableFields) {
  const auto answer = ReadAllServers(R"({"errno":"0","data":{"allserver":[
      {"server_name":"A","server_url":"http://a","server_number":"1"},
      {"server_name":"B","server_url":"http://b"},
      {"server_name":"C","server_url":"http://c","server_number":3},
      {"server_name":"D","server_url":42,"server_number":"4"},
      {"server_url":"http://e","server_number":"5","server_name":["E"]},
      7,
      {"server_name":"A","server_url":"http://a","server_number":"1"},
      {"server_name":"\u4e00\u533a","server_number":"\u4e00"}
  ]}})");
  ASSERT_TRUE(answer.value);
  const ServerTable& list = *answer.value;
  const struct {
    const char *name, *url, *number;
  } expected[] = {
      {"A", "http://a", "1"}, {"B", "http://b", ""}, {"C", "http://c", ""}, {"D", "", "4"},
      {"", "http://e", "5"},  {"", "", ""},          {"A", "http://a", "1"},
      // Names are converted; the number stays in the bytes the platform sent (UTF-8 here).
      {"\xD2\xBB\xC7\xF8", "", "\xE4\xB8\x80"},
  };
  // Must stop the test on a mismatch, because the loop below indexes expected by the size of the
  // list.
  ASSERT_EQ(list.size(), std::size(expected));
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].name, expected[i].name) << i;
    EXPECT_EQ(list[i].url, expected[i].url) << i;
    EXPECT_EQ(list[i].number, expected[i].number) << i;
  }
}

// An empty list is a result with no entries; a missing or mistyped allserver is no result. Callers
// can tell the two apart only through value.
TEST(Answer, TypeFiveNeedsAnArray) {
  const auto empty = ReadAllServers(R"({"errno":"0","data":{"allserver":[]}})");
  ASSERT_TRUE(empty.value);
  EXPECT_TRUE(empty.value->empty());
  const char* cases[] = {R"({"errno":"0","data":{"allserver":{}}})", R"({"errno":"0","data":{}})",
                         R"({"errno":"0","data":[[]]})", R"({"errno":"0"})"};
  for (const char* body : cases) EXPECT_FALSE(ReadAllServers(body).value) << body;
}

// The server list is read in one pass that builds entries as it goes; what it does not read it
// must still judge as the whole-document readers of the other types do.
TEST(Answer, TypeFiveRefusesEveryBodyTheOtherTypesRefuse) {
  // A valid entry comes before the damage, so the list reader has already built something when it
  // meets the bad part and must still give no result.
  const std::string entry = R"({"server_name":"S","server_url":"http://s/","server_number":"1"})";
  // Puts extra into data after the list. The server_name beside the list lets type 4 succeed on
  // the same body, so a refusal can only come from extra.
  const auto answer = [&](const std::string& extra) {
    return R"({"errno":"0","data":{"server_name":"S","allserver":[)" + entry + "]," + extra + "}}";
  };
  const std::string cases[] = {
      answer(R"("x":01)"),           answer(R"("x":-)"),          answer(R"("x":1.)"),
      answer(R"("x":"a\qb")"),       answer(R"("a\qb":1)"),       answer(R"("x":tru)"),
      answer(R"("x":nul)"),          answer(R"("x":nullx)"),      answer(R"("x":[1 2])"),
      answer(R"("x":[1,])"),         answer(R"("x":{"a" 1})"),    answer(R"("x":{"a":1,})"),
      answer(R"("x":[1})"),          answer(R"("x":{1:2})"),      answer(R"("x":"\ud800")"),
      answer(R"("x":[})"),           answer("\"x\":\"a\x01\""),   answer("\"x\":\"\xC3\x28\""),
      R"({"errno":"0","data":{"allserver":[{"server_name":"S",}]}})",
      R"({"errno":"0","data":{"allserver":[{"server_name":01}]}})",
      R"({"errno":"0","data":{"allserver":[1 2]}})",
      R"({"errno":"0","data":{"server_name":"S","allserver":[]}}})",  // an extra bracket: trailing text
      R"({"errno":"0","data":{"allserver":[]})",
      R"({"errno":"0","data":{"allserver":[)" + std::string(80, '[') + std::string(80, ']') + "]}}",
  };
  // Type 4 serves as the yardstick, and only agreement is checked. A new case without a
  // server_name in data must therefore be malformed: if it were valid, type 4 would report its
  // missing field while type 5 returned a list, and the comparison would fail.
  for (const std::string& body : cases) {
    const auto others = ReadCurrentServerName(body);
    const auto servers = ReadAllServers(body);
    EXPECT_EQ(servers.value.has_value(), others.value.has_value()) << body;
    if (!others.value) {
      EXPECT_STREQ(servers.problem, others.problem) << body;
    }
  }
}

TEST(Answer, TypeFiveTakesTheLastOfANameGivenTwice) {
  const struct {
    const char* body;
    // Compared only when problem is null, and at least 1 in those rows because front() is called
    // on the list.
    std::size_t count;
    const char* problem;  // set: no result, for this reason
    const char* firstName;
  } cases[] = {
      {R"({"errno":"0","data":{"allserver":[{"server_name":"A","server_name":"B"}]}})", 1, nullptr, "B"},
      {R"({"errno":"0","data":{"allserver":[{"server_name":"A","server_name":7}]}})", 1, nullptr, ""},
      {R"({"errno":"0","data":{"allserver":[{"server_name":"A"}],"allserver":[{},{}]}})", 2, nullptr, ""},
      {R"({"errno":"0","data":{"allserver":[{"server_name":"A"}],"allserver":{}}})", 0, "field missing", nullptr},
      {R"({"errno":"0","data":{"allserver":[{"server_name":"A"}]},"data":{}})", 0, "field missing", nullptr},
      {R"({"errno":"0","data":{"allserver":[{"server_name":"A"}]},"data":7})", 0, "data missing", nullptr},
      {R"({"errno":"0","data":{"allserver":[{"server_name":"A"}]},"errno":"1"})", 0, "errno not 0", nullptr},
      {R"({"errno":"1","data":{"allserver":[{"server_name":"A"}]},"errno":"0"})", 1, nullptr, "A"},
      {R"({"data":7,"errno":"0","data":{"allserver":[{"server_name":"A"}]}})", 1, nullptr, "A"},
      {R"({"errno":"0","data":{"all\u0073erver":[{"server\u005fname":"A"}]}})", 1, nullptr, "A"},
  };
  for (const auto& c : cases) {
    const auto servers = ReadAllServers(c.body);
    if (c.problem) {
      EXPECT_FALSE(servers.value) << c.body;
      EXPECT_STREQ(servers.problem, c.problem) << c.body;
      continue;
    }
    ASSERT_TRUE(servers.value) << c.body;
    ASSERT_EQ(servers.value->size(), c.count) << c.body;
    EXPECT_EQ(servers.value->front().name, c.firstName) << c.body;
  }
}

// Four Chinese characters shrink from 12 bytes of UTF-8 to 8 in code page 936, while ASCII stays
// one byte each. The limit of 254 counts converted bytes, not characters.
TEST(Utf8ToNarrow, ConvertsToCodePage936WithinTheFieldCapacity) {
  EXPECT_EQ(Utf8ToNarrow("\xE6\xB5\x8B\xE8\xAF\x95\xE7\x8E\xA9\xE5\xAE\xB6"), "\xB2\xE2\xCA\xD4\xCD\xE6\xBC\xD2");
  EXPECT_EQ(Utf8ToNarrow("S12 \xE5\xB8\x9D\xE7\x8E\x8B"), "S12 \xB5\xDB\xCD\xF5");
  EXPECT_EQ(Utf8ToNarrow(std::string(300, 'a')), std::string(254, 'a'));
  // 200 two-byte characters: cut to 127 whole ones (254 bytes).
  std::string chinese, expected;
  for (int i = 0; i < 200; ++i) chinese += "\xE4\xB8\xAD";
  for (int i = 0; i < 127; ++i) expected += "\xD6\xD0";
  EXPECT_EQ(Utf8ToNarrow(chinese), expected);
  // A JSON text may hold NUL; the narrow text ends there, as a C string would.
  EXPECT_EQ(ReadUserName(R"({"errno":"0","data":{"user_name":"ab\u0000cd"}})").value, "ab");
}

// Unlike names, which are cut to fit, an address past its limit is replaced by an empty string,
// since a shortened address would lead somewhere else. The answer still has a result, and the
// other fields of the entry survive.
TEST(Answer, AddressesArriveWholeUpToTheLimitAndPastItAsNone) {
  // A signed entry address with a long token, a Chinese path (two bytes per character in code
  // page 936, three in UTF-8), and addresses just at and just past the limit.
  const std::string signedAddress = "http://g.example/enter?uid=1&token=" + std::string(1200, 't') + "&sign=0123";
  std::string chineseUtf8 = "http://g.example/", chineseNarrow = chineseUtf8;
  // The shared 17-byte prefix grows to 1,217 bytes as sent and 817 as read.
  for (int i = 0; i < 400; ++i) chineseUtf8 += "\xE4\xB8\xAD", chineseNarrow += "\xD6\xD0";
  // The prefix is 9 bytes long, so the whole address is exactly kMaxAddressBytes.
  const std::string atLimit = "http://g/" + std::string(base::kMaxAddressBytes - 9, 'a');
  const struct {
    const char* name;
    std::string sent, read;
  } cases[] = {
      {"signed, 1,250 bytes", signedAddress, signedAddress},
      {"Chinese path", chineseUtf8, chineseNarrow},
      {"at the limit", atLimit, atLimit},
      {"one byte past it", atLimit + "b", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = "\"" + c.sent + "\"";
    // Errno is left out here because type 2 does not need it; the other two readers get a passing
    // one.
    EXPECT_EQ(ReadGmChatUrl(Body("", "{\"gsurl\":" + data + "}")).value, c.read);
    EXPECT_EQ(ReadLogoutUrl(Body("\"0\"", "{\"logout_url\":" + data + "}")).value, c.read);
    const auto servers =
        ReadAllServers(Body("\"0\"", "{\"allserver\":[{\"server_name\":\"S1\",\"server_url\":" + data + "}]}"));
    ASSERT_TRUE(servers.value);
    ASSERT_EQ(servers.value->size(), 1u);
    EXPECT_EQ(servers.value->front().url, c.read);
    EXPECT_EQ(servers.value->front().name, "S1");
  }
}

TEST(Answer, TypeFiveReadsAtMostTheCapOfEntries) {
  // A 4 MB answer of bare zeros: two million elements, hundreds of megabytes of entries uncapped.
  std::string zeros = R"({"errno":"0","data":{"allserver":[0)";
  // The loop stops within 8 bytes of 4 MB, which leaves room for the three closing brackets
  // without another allocation.
  zeros.reserve(4u << 20);
  while (zeros.size() < (4u << 20) - 8) zeros += ",0";
  zeros += "]}}";
  const auto capped = ReadAllServers(zeros);
  ASSERT_TRUE(capped.value);
  // Each zero would give a blank entry. Past the cap they are dropped without failing the answer.
  EXPECT_EQ(capped.value->size(), kMaxServerEntries);

  // A real list of 10,000 servers is read whole.
  std::string list = R"({"errno":"0","data":{"allserver":[)";
  for (int i = 1; i <= 10000; ++i) {
    const std::string n = std::to_string(i);
    if (i > 1) list += ",";
    list += R"({"server_name":"S)" + n + R"(","server_url":"http://s)" + n + R"(.example/","server_number":")" + n + R"("})";
  }
  list += "]}}";
  const auto real = ReadAllServers(list);
  ASSERT_TRUE(real.value);
  // Holds only while kMaxServerEntries is at least 10,000, so lowering the cap below that breaks
  // this test.
  ASSERT_EQ(real.value->size(), 10000u);
  // The last entry is checked because a list cut short or shifted would show there first.
  EXPECT_EQ(real.value->back().name, "S10000");
  EXPECT_EQ(real.value->back().url, "http://s10000.example/");
  EXPECT_EQ(real.value->back().number, "10000");
}
