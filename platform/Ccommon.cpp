/*
 * Hashes text with the system's MD5 and spells the digest as lowercase hex.
 */
#include "platform/Ccommon.h"

#include "sys/Md5.h"

namespace platform {

std::string Ccommon::MD5Hex(std::string_view text) const {
  text = text.substr(0, text.find('\0'));
  const auto digest = sys::Md5(text);
  if (!digest) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest->size());
  for (const std::uint8_t byte : *digest) {
    // The high nibble goes first, so byte 0x3A becomes "3a".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

}  // namespace platform
