#include "base/WebAddress.h"

namespace base {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSchemeChar(char c, bool first) {
  const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (first) return letter;
  return letter || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::optional<WebAddress> ParseWebAddress(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  WebAddress address;
  for (std::size_t i = 0; i < colon; ++i) {
    if (!IsSchemeChar(url[i], i == 0)) return std::nullopt;
    address.scheme += Lower(url[i]);
  }
  if (url.substr(colon + 1, 2) != "//") return std::nullopt;
  std::string_view authority = url.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of("/?#\\"));
  // A byte at or above 0x80 is a multi-byte character of some code page: read as bytes, a
  // trail byte may pass for "@" or a letter, so such an authority names no host we can vouch for.
  for (const char c : authority) {
    if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
  }
  // The host follows the last "@" (user and password before it are no part of it).
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host = authority;
  if (!host.empty() && host.front() == '[') {
    const std::size_t close = host.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = host.substr(1, close - 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (!host.empty() && host.back() == '.') host.remove_suffix(1);
  if (host.empty()) return std::nullopt;
  for (const char c : host) address.host += Lower(c);
  return address;
}

bool IsHttpAddress(std::string_view url) {
  const std::optional<WebAddress> address = ParseWebAddress(url);
  return address && (address->scheme == "http" || address->scheme == "https");
}

}  // namespace base
