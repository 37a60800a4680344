#pragma once
// The system's MD5 primitive (RFC 1321): advapi32 on Windows, libmd elsewhere.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sys {

using Md5Digest = std::array<std::uint8_t, 16>;

// The digest of exactly these bytes, or nothing when the system offers no MD5 (advapi32 is
// looked up at run time on each call).
[[nodiscard]] std::optional<Md5Digest> Md5(std::string_view bytes);

}  // namespace sys
