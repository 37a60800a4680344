// Differential fuzzing of the answer readers: the simdjson readers the client uses against the
// jsoncpp readers they replaced, over the same bytes. Any difference stops the run, except the
// one kind that is intended: bodies jsoncpp read although they are not JSON (numbers such as
// `01`, `-` or `1.`, raw control characters or bytes that are not UTF-8 inside strings, a `\u`
// escape that is half a surrogate pair, a comment standing in for the comma between members) now give no result. The text conversion is checked
// against the system's conversion of the whole text on the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <json/json.h>

#include "LegacyPlatformAnswer.h"
#include "base/FixedText.h"
#include "platform/NarrowText.h"
#include "platform/PlatformAnswer.h"
#include "sys/CodePage.h"

namespace {

constexpr std::string_view kNotJson = "unparsable answer";

// Inputs where the old readers gave a result and the new ones, rightly, none; printed at exit
// for the figures in docs/fuzzing.md.
unsigned long g_laxOnly = 0;
unsigned long g_inputs = 0;
void PrintCounts() { std::fprintf(stderr, "differential: %lu inputs, %lu read only by the old readers\n", g_inputs, g_laxOnly); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number token outside JSON's grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsLaxNumber(std::string_view t) {
  std::size_t i = 0;
  if (i < t.size() && t[i] == '-') ++i;
  if (i == t.size() || !IsDigit(t[i])) return true;
  if (t[i] == '0') {
    ++i;
  } else {
    while (i < t.size() && IsDigit(t[i])) ++i;
  }
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (i == t.size() || !IsDigit(t[i])) return true;
    while (i < t.size() && IsDigit(t[i])) ++i;
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == t.size() || !IsDigit(t[i])) return true;
    while (i < t.size() && IsDigit(t[i])) ++i;
  }
  return i != t.size();
}

// Whether the body uses something jsoncpp tolerated and JSON does not have.
bool UsesLaxJson(std::string_view body) {
  bool inString = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(body[i]);
    if (c >= 0x80) return true;  // possibly not UTF-8
    if (inString) {
      if (c < 0x20) return true;
      if (c == '\\') {
        if (i + 1 < body.size() && body[i + 1] == 'u') return true;  // possibly half a pair
        ++i;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '-' || c == '+' || IsDigit(static_cast<char>(c))) {  // jsoncpp reads "+1" too
      std::size_t end = i;
      while (end < body.size() && (IsDigit(body[end]) || body[end] == '-' || body[end] == '+' || body[end] == '.' ||
                                   body[end] == 'e' || body[end] == 'E')) {
        ++end;
      }
      if (IsLaxNumber(body.substr(i, end - i))) return true;
      i = end - 1;
    } else if (c == '.') {
      return true;
    }
  }
  return false;
}

// The body with its comments blanked (outside strings), as the client's lenient path reads it.
std::string WithoutComments(std::string_view body) {
  std::string out(body);
  bool inString = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (inString) {
      if (out[i] == '\\') {
        ++i;
      } else if (out[i] == '"') {
        inString = false;
      }
    } else if (out[i] == '"') {
      inString = true;
    } else if (out[i] == '/' && i + 1 < out.size() && (out[i + 1] == '*' || out[i + 1] == '/')) {
      const bool block = out[i + 1] == '*';
      std::size_t end = block ? out.find("*/", i + 2) : out.find('\n', i + 2);
      end = end == std::string::npos ? out.size() : end + (block ? 2 : 0);
      for (std::size_t k = i; k < end; ++k) out[k] = ' ';
      i = end - 1;
    }
  }
  return out;
}

// Whether the first value of the body, its comments blanked, is not JSON by jsoncpp's strict
// reading (what follows the first value ignored, as the client's lenient path reads it). The old
// readers took jsoncpp's tolerant reading, in which a comment may stand in for the comma between
// two members; the new ones give no result for such a body.
bool StrictReadingRejects(std::string_view body) {
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  builder["failIfExtra"] = false;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  const std::string text = WithoutComments(body);
  Json::Value root;
  std::string errors;
  return !reader->parse(text.data(), text.data() + text.size(), &root, &errors);
}

bool Same(const std::string& a, const std::string& b) { return a == b; }
bool Same(const std::vector<platform::legacy::ServerEntry>& legacy, const platform::ServerTable& now) {
  // The new reader stops at the cap; the old one read every element.
  const std::size_t expected = std::min(legacy.size(), platform::kMaxServerEntries);
  if (now.size() != expected) return false;
  for (std::size_t i = 0; i < expected; ++i) {
    if (legacy[i].name != now[i].name || legacy[i].url != now[i].url || legacy[i].number != now[i].number) return false;
  }
  return true;
}
bool Same(const platform::ServerTable& a, const platform::ServerTable& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].url != b[i].url || a[i].number != b[i].number) return false;
  }
  return true;
}

template <typename Old, typename New>
void Compare(const char* reader, const platform::Answer<Old>& legacy, const platform::Answer<New>& now,
             std::string_view body) {
  if (legacy.value && now.value && Same(*legacy.value, *now.value)) return;
  if (!legacy.value && !now.value) return;
  if (legacy.value && !now.value && now.problem == kNotJson && (UsesLaxJson(body) || StrictReadingRejects(body))) {
    ++g_laxOnly;
    return;
  }
  std::fprintf(stderr, "%s: old %s, new %s (%s)\n", reader, legacy.value ? "result" : "no result",
               now.value ? "result" : "no result", now.problem ? now.problem : "-");
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = std::atexit(PrintCounts) == 0;
  (void)registered;
  ++g_inputs;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  using namespace platform;
  Compare("type 1", legacy::ReadUserName(body), ReadUserName(body), body);
  Compare("type 2", legacy::ReadGmChatUrl(body), ReadGmChatUrl(body), body);
  Compare("type 3", legacy::ReadLogoutUrl(body), ReadLogoutUrl(body), body);
  Compare("type 4", legacy::ReadCurrentServerName(body), ReadCurrentServerName(body), body);
  const auto servers = ReadAllServers(body);
  Compare("type 5", legacy::ReadAllServers(body), servers, body);
  // The server list is read in one on-demand pass, the other types from the whole document:
  // both must refuse exactly the same bodies.
  const auto serverName = ReadCurrentServerName(body);
  const auto notJson = [](const char* problem) { return problem != nullptr && problem == kNotJson; };
  if (notJson(servers.problem) != notJson(serverName.problem)) {
    std::fprintf(stderr, "type 5 and type 4 disagree on JSON: %s, %s\n", servers.problem ? servers.problem : "-",
                 serverName.problem ? serverName.problem : "-");
    __builtin_trap();
  }
  // The query's path reads the body where it is, with spare bytes after it whose content must
  // not matter: fill them with what would continue a number, a string or a container.
  std::string padded(body);
  padded.append(platform::kAnswerPadding, '9');
  for (std::size_t i = body.size(); i < padded.size(); i += 3) padded[i] = i % 2 ? '"' : ']';
  const PaddedBody inPlace{std::string_view(padded.data(), body.size())};
  const auto listInPlace = ReadAllServers(inPlace);
  const auto list = ReadAllServers(body);
  if (listInPlace.value.has_value() != list.value.has_value() || (list.value && !Same(*list.value, *listInPlace.value)) ||
      ReadUserName(inPlace).value != ReadUserName(body).value) {
    std::fprintf(stderr, "in-place read differs\n");
    __builtin_trap();
  }

  // Both reader sets share the text conversion, which converts character by character through
  // a cache: it must give what converting the whole text through the system gives.
  const std::string_view text = body.substr(0, body.find('\0'));
  if (Utf8ToNarrow(body) != base::CutToCapacity(sys::Utf8ToCp936(text), kAnswerTextCapacity)) {
    std::fprintf(stderr, "text conversion differs\n");
    __builtin_trap();
  }
  return 0;
}
