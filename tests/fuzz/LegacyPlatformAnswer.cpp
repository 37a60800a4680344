// The answer readers as they were on jsoncpp, kept for the differential fuzz target only: the
// client reads answers with simdjson (platform/PlatformAnswer.cpp).
#include "LegacyPlatformAnswer.h"

#include <json/json.h>

#include <exception>
#include <memory>

#include "base/FixedText.h"
#include "platform/NarrowText.h"

namespace platform::legacy {
namespace {

constexpr char kNotJson[] = "unparsable answer";
constexpr char kFailedSuccessTest[] = "errno not 0";
constexpr char kNoData[] = "data missing";
constexpr char kNoField[] = "field missing";

// The reader's features as the platform's answers have always been read: comments allowed,
// any value as root, trailing text ignored; plus a nesting limit.
std::optional<Json::Value> Parse(std::string_view body) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["allowComments"] = true;
  builder["allowTrailingCommas"] = false;
  builder["strictRoot"] = false;
  builder["allowDroppedNullPlaceholders"] = false;
  builder["allowNumericKeys"] = false;
  builder["allowSingleQuotes"] = false;
  builder["failIfExtra"] = false;
  builder["rejectDupKeys"] = false;
  builder["allowSpecialFloats"] = false;
  builder["skipBom"] = false;
  builder["stackLimit"] = kAnswerNestingLimit;
  const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  try {
    // The nesting limit is enforced by an exception.
    if (!reader->parse(body.data(), body.data() + body.size(), &root, nullptr)) return std::nullopt;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return root;
}

// The member `name` of `object` when `object` is an object and the member is there.
// (jsoncpp asserts, by exception, when a non-object is indexed by name.)
const Json::Value* Member(const Json::Value& object, const char* name) {
  if (!object.isObject()) return nullptr;
  return object.find(name, name + std::char_traits<char>::length(name));
}

const Json::Value* StringMember(const Json::Value& object, const char* name) {
  const Json::Value* member = Member(object, name);
  return member && member->isString() ? member : nullptr;
}

// The raw bytes of a JSON string, up to a NUL as a C string would end there.
std::string RawText(const Json::Value& text) {
  const char* begin = nullptr;
  const char* end = nullptr;
  text.getString(&begin, &end);
  const std::string_view bytes(begin, static_cast<std::size_t>(end - begin));
  return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string Narrow(const Json::Value& text) {
  const char* begin = nullptr;
  const char* end = nullptr;
  text.getString(&begin, &end);
  return Utf8ToNarrow(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

// Addresses are kept whole by both reader sets (a rule that came after the old readers).
std::string NarrowAddress(const Json::Value& text) {
  const char* begin = nullptr;
  const char* end = nullptr;
  text.getString(&begin, &end);
  return Utf8ToNarrowAddress(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

bool PassesSuccessTest(const Json::Value& root) {
  const Json::Value* code = StringMember(root, "errno");
  return code && base::ParseIntLikeAtoi(RawText(*code)) == 0;
}

// Types 3 and 4: success test, then one text of `data`.
Answer<std::string> ReadDataText(std::string_view body, const char* field, bool successTest, bool address = false) {
  const auto root = Parse(body);
  if (!root) return {std::nullopt, kNotJson};
  if (successTest && !PassesSuccessTest(*root)) return {std::nullopt, kFailedSuccessTest};
  const Json::Value* data = Member(*root, "data");
  if (!data || !data->isObject()) return {std::nullopt, kNoData};
  const Json::Value* text = StringMember(*data, field);
  if (!text) return {std::nullopt, kNoField};
  return {address ? NarrowAddress(*text) : Narrow(*text), nullptr};
}

}  // namespace

Answer<std::string> ReadUserName(std::string_view body) {
  const auto root = Parse(body);
  if (!root) return {std::nullopt, kNotJson};
  if (!PassesSuccessTest(*root)) return {std::nullopt, kFailedSuccessTest};
  // The success test alone decides: without the field the user name is empty.
  const Json::Value* data = Member(*root, "data");
  const Json::Value* name = data ? StringMember(*data, "user_name") : nullptr;
  return {name ? Narrow(*name) : std::string(), nullptr};
}

Answer<std::string> ReadGmChatUrl(std::string_view body) { return ReadDataText(body, "gsurl", false, true); }
Answer<std::string> ReadLogoutUrl(std::string_view body) { return ReadDataText(body, "logout_url", true, true); }
Answer<std::string> ReadCurrentServerName(std::string_view body) { return ReadDataText(body, "server_name", true); }

Answer<std::vector<ServerEntry>> ReadAllServers(std::string_view body) {
  const auto root = Parse(body);
  if (!root) return {std::nullopt, kNotJson};
  if (!PassesSuccessTest(*root)) return {std::nullopt, kFailedSuccessTest};
  const Json::Value* data = Member(*root, "data");
  if (!data || !data->isObject()) return {std::nullopt, kNoData};
  const Json::Value* list = Member(*data, "allserver");
  if (!list || !list->isArray()) return {std::nullopt, kNoField};

  std::vector<ServerEntry> servers(list->size());
  for (Json::ArrayIndex i = 0; i < list->size(); ++i) {
    // An element that is not an object, or a field that is not a string, leaves texts empty.
    const Json::Value& element = (*list)[i];
    ServerEntry& entry = servers[i];
    if (const Json::Value* name = StringMember(element, "server_name")) entry.name = Narrow(*name);
    if (const Json::Value* url = StringMember(element, "server_url")) entry.url = NarrowAddress(*url);
    if (const Json::Value* number = StringMember(element, "server_number")) entry.number = RawText(*number);
  }
  return {std::move(servers), nullptr};
}

}  // namespace platform::legacy
