#pragma once
// The MD5 utility the platform queries sign with.
#include <string>
#include <string_view>

namespace platform {

class Ccommon {
 public:
  virtual ~Ccommon() = default;

  // The MD5 digest (RFC 1321) of the bytes of `text` up to its first NUL, exactly as held (no
  // code-page conversion), as 32 lowercase hexadecimal characters, high nibble first. Empty
  // when the system offers no MD5.
  std::string MD5Hex(std::string_view text) const;
};

}  // namespace platform
