// Outside input from pages and the skin: the game address the game window adopts its server key
// from, and the configuration texts that go into every signed query address.
//
// Input: platform, gkey, signing key and urlplatform on the first four lines, the game address
// after them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/SkinConfig.h"
#include "platform/CPlatformQuery.h"

namespace {

std::string_view NextLine(std::string_view& rest) {
  const std::size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  return line;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of `name` in the query part of `url`, percent-decoded.
std::string Decoded(std::string_view query, std::string_view name) {
  const std::size_t at = query.find("&" + std::string(name) + "=");
  if (at == std::string_view::npos) __builtin_trap();
  std::string_view value = query.substr(at + name.size() + 2);
  value = value.substr(0, value.find('&'));
  std::string text;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '%') {
      text += value[i];
      continue;
    }
    if (i + 2 >= value.size() || Hex(value[i + 1]) < 0 || Hex(value[i + 2]) < 0) __builtin_trap();
    text += static_cast<char>(Hex(value[i + 1]) * 16 + Hex(value[i + 2]));
    i += 2;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  config::SkinConfig config;
  config.platform = std::string(NextLine(rest));
  config.gkey = std::string(NextLine(rest));
  config.sign = std::string(NextLine(rest));
  config.urlplatform = std::string(NextLine(rest));
  config.skey = "s0";
  platform::CPlatformQuery query(config);
  query.AdoptServerKey(rest);
  // The key always fits its field.
  const std::string& key = query.ServerKey();
  if (key.size() >= config::capacity::kPlatformText || key[0] != 's') __builtin_trap();

  for (int type = 1; type <= 5; ++type) {
    const std::string url = query.BuildSignedUrl(static_cast<platform::QueryType>(type));
    if (url.empty()) continue;
    // The address is the configured one plus a query no value can break out of: printable
    // ASCII, every separator ours, every value decoding to exactly what was signed.
    if (url.compare(0, config.urlplatform.size(), config.urlplatform) != 0) __builtin_trap();
    const std::string_view tail = std::string_view(url).substr(config.urlplatform.size());
    if (tail.compare(0, 10, "?platform=") != 0) __builtin_trap();
    std::size_t separators = 0;
    for (const char c : tail) {
      if (c <= ' ' || c > '~' || c == '#') __builtin_trap();
      if (c == '&') ++separators;
    }
    if (separators != 4) __builtin_trap();
    const std::string values = "&" + std::string(tail.substr(1));
    if (Decoded(values, "platform") != config.platform || Decoded(values, "gkey") != config.gkey ||
        Decoded(values, "skey") != key || Decoded(values, "type") != std::to_string(type) ||
        Decoded(values, "sign").size() != 32) {
      __builtin_trap();
    }
  }
  return 0;
}
