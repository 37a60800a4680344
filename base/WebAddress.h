#pragma once
// The parts of an absolute address the client decides on: its scheme and its host. Shared by
// the opener of the user's browser (sys/), the browser host (web/) and the rule that says which
// documents may reach window.external (web/OperatorHosts).
#include <optional>
#include <string>
#include <string_view>

namespace base {

struct WebAddress {
  std::string scheme;  // lower case: "http", "https", ...
  std::string host;    // lower case, without user, port or a trailing dot; IPv6 without brackets
};

// Splits "scheme://[user@]host[:port][/path][?query][#fragment]". No value when the text does
// not start with a scheme and "//", names no host, or holds a byte at or above 0x80 in its
// authority (everything between "//" and the first "/", "?", "#" or "\").
std::optional<WebAddress> ParseWebAddress(std::string_view url);

// An absolute http or https address with a host.
bool IsHttpAddress(std::string_view url);

}  // namespace base
