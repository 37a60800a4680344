#include "platform/PlatformAnswer.h"

#include <simdjson.h>

#include <algorithm>
#include <new>

#include "base/FixedText.h"
#include "platform/AnswerDocument.h"
#include "platform/JsonFirstValue.h"
#include "platform/NarrowText.h"

namespace platform {
namespace answer {

static_assert(kAnswerPadding >= simdjson::SIMDJSON_PADDING, "the parser reads this far past a body");

bool Document::Parse(Body input) {
  const std::string_view body = input.bytes;
  // Nearly every answer is plain JSON, read here in one pass. Success means no comments,
  // nothing after the value, and at most 63 levels of containers (this depth limit admits one
  // level fewer than the one below), so no value deeper than the limit: exactly what the
  // lenient path would have read.
  if (parser_.allocate(body.size(), kAnswerNestingLimit) != simdjson::SUCCESS) throw std::bad_alloc();
  // A padded body is read where it is; any other is copied into a padded buffer first.
  if (parser_.parse(body.data(), body.size(), !input.padded).get(root_) == simdjson::SUCCESS) return true;

  auto value = TakeFirstValue(body, kAnswerNestingLimit, simdjson::SIMDJSON_PADDING);
  if (!value) return false;
  bytes_ = std::move(value->bytes);
  if (parser_.allocate(value->size, kAnswerNestingLimit + 1) != simdjson::SUCCESS) throw std::bad_alloc();
  simdjson::error_code error = parser_.parse(bytes_.get(), value->size, false).get(root_);
  if (error == simdjson::NUMBER_ERROR || error == simdjson::NUMBER_OUT_OF_RANGE) {
    WidenBigIntegers(bytes_.get(), value->size);
    error = parser_.parse(bytes_.get(), value->size, false).get(root_);
  }
  return error == simdjson::SUCCESS;
}

bool ErrnoPasses(std::string_view code) { return base::ParseIntLikeAtoi(code.substr(0, code.find('\0'))) == 0; }

}  // namespace answer

namespace {

using simdjson::dom::element;
using namespace answer;

// The members of an object, duplicates resolved as the answers were always read: the last one
// of a name counts.
template <std::size_t N>
bool LastMembers(element object, const std::string_view (&names)[N], element (&found)[N], bool (&present)[N]) {
  simdjson::dom::object members;
  if (object.get_object().get(members) != simdjson::SUCCESS) return false;
  for (std::size_t k = 0; k < N; ++k) present[k] = false;
  for (const simdjson::dom::key_value_pair member : members) {
    for (std::size_t k = 0; k < N; ++k) {
      if (member.key == names[k]) {
        found[k] = member.value;
        present[k] = true;
        break;
      }
    }
  }
  return true;
}

std::optional<std::string_view> StringOf(element value) {
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
  return text;
}

// The root's `errno` and `data`.
struct Envelope {
  bool isObject = false;
  std::optional<std::string_view> errnoText;
  std::optional<element> data;
};

Envelope ReadEnvelope(element root) {
  static constexpr std::string_view kNames[] = {"errno", "data"};
  element found[2];
  bool present[2];
  Envelope envelope;
  envelope.isObject = LastMembers(root, kNames, found, present);
  if (!envelope.isObject) return envelope;
  if (present[0]) envelope.errnoText = StringOf(found[0]);
  if (present[1]) envelope.data = found[1];
  return envelope;
}

// `errno` must be a JSON string whose leading integer, read like atoi, is 0.
bool PassesSuccessTest(const Envelope& envelope) { return envelope.errnoText && ErrnoPasses(*envelope.errnoText); }

// A string member of `data`, when `data` is an object.
std::optional<std::string_view> DataText(const Envelope& envelope, std::string_view name) {
  if (!envelope.data) return std::nullopt;
  const std::string_view names[] = {name};
  element found[1];
  bool present[1];
  if (!LastMembers(*envelope.data, names, found, present) || !present[0]) return std::nullopt;
  return StringOf(found[0]);
}

bool DataIsObject(const Envelope& envelope) { return envelope.data && envelope.data->is_object(); }

// Types 2, 3 and 4: (the success test), then one text of `data`; an address is kept whole.
Answer<std::string> ReadDataText(Body body, std::string_view field, bool successTest, bool address = false) {
  Document document;
  if (!document.Parse(body)) return {std::nullopt, kNotJson};
  const Envelope envelope = ReadEnvelope(document.Root());
  if (successTest && !PassesSuccessTest(envelope)) return {std::nullopt, kFailedSuccessTest};
  if (!DataIsObject(envelope)) return {std::nullopt, kNoData};
  const auto text = DataText(envelope, field);
  if (!text) return {std::nullopt, kNoField};
  return {address ? Utf8ToNarrowAddress(*text) : Utf8ToNarrow(*text), nullptr};
}

Answer<std::string> UserName(Body body) {
  return Guarded<std::string>([&]() -> Answer<std::string> {
    Document document;
    if (!document.Parse(body)) return {std::nullopt, kNotJson};
    const Envelope envelope = ReadEnvelope(document.Root());
    if (!PassesSuccessTest(envelope)) return {std::nullopt, kFailedSuccessTest};
    // The success test alone decides: without the field the user name is empty.
    const auto name = DataText(envelope, "user_name");
    return {name ? Utf8ToNarrow(*name) : std::string(), nullptr};
  });
}

Answer<std::string> GmChatUrl(Body body) {
  return Guarded<std::string>([&] { return ReadDataText(body, "gsurl", false, true); });
}
Answer<std::string> LogoutUrl(Body body) {
  return Guarded<std::string>([&] { return ReadDataText(body, "logout_url", true, true); });
}
Answer<std::string> CurrentServerName(Body body) {
  return Guarded<std::string>([&] { return ReadDataText(body, "server_name", true); });
}

}  // namespace

Answer<std::string> ReadUserName(std::string_view body) { return UserName({body, false}); }
Answer<std::string> ReadGmChatUrl(std::string_view body) { return GmChatUrl({body, false}); }
Answer<std::string> ReadLogoutUrl(std::string_view body) { return LogoutUrl({body, false}); }
Answer<std::string> ReadCurrentServerName(std::string_view body) { return CurrentServerName({body, false}); }
Answer<ServerTable> ReadAllServers(std::string_view body) { return answer::ReadServerList({body, false}); }

Answer<std::string> ReadUserName(PaddedBody body) { return UserName({body.bytes, true}); }
Answer<std::string> ReadGmChatUrl(PaddedBody body) { return GmChatUrl({body.bytes, true}); }
Answer<std::string> ReadLogoutUrl(PaddedBody body) { return LogoutUrl({body.bytes, true}); }
Answer<std::string> ReadCurrentServerName(PaddedBody body) { return CurrentServerName({body.bytes, true}); }
Answer<ServerTable> ReadAllServers(PaddedBody body) { return answer::ReadServerList({body.bytes, true}); }

}  // namespace platform
