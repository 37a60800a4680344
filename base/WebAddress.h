#pragma once
// The parts of an absolute address the client decides on: its scheme and its host. Shared by
// the opener of the user's browser (sys/), the browser host (web/) and the rule that says which
// documents may reach window.external (web/OperatorHosts).
#include <cstddef>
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
[[nodiscard]] std::optional<WebAddress> ParseWebAddress(std::string_view url);

// An absolute http or https address with a host.
bool IsHttpAddress(std::string_view url);

// The longest address the client carries, in bytes of code page 936: the game address captured
// from the login page, the game window's start address, the servers' and the logout address
// from the platform, the GM chat page's, and the one argument a restart hands the new instance.
// It is the WebBrowser control's own limit (2083 characters): no address the Windows engine
// opens is refused, and signed entry addresses (a few hundred bytes) stay far below it. An
// address is never cut to it, since a cut address is a different address: a longer one is
// refused where it arrives and counts as no address.
inline constexpr std::size_t kMaxAddressBytes = 2083;
inline bool FitsAddressLimit(std::string_view address) { return address.size() <= kMaxAddressBytes; }

}  // namespace base
