/*
 * Builds the two strings of a platform query: the raw text to be signed and the URL that carries
 * the values percent-encoded. The digest of SigningText's result goes to QueryUrl as sign. Both
 * calls need the same skey and type, or the signature won't match the URL.
 */
#include "platform/QueryUrl.h"

namespace platform {
namespace {

// Holds for one-digit types only: 5 gives '5', but 10 would give ':'.
char TypeDigit(QueryType type) { return static_cast<char>('0' + static_cast<int>(type)); }

bool IsSafeInQueryValue(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // RFC 3986 unreserved characters and the delimiters that carry no meaning inside a query
  // value. & = + ; # ? % are left out: each would split, end or change the value.
  switch (c) {
    case '-': case '.': case '_': case '~': case '!': case '$': case '\'': case '(': case ')':
    case '*': case ',': case ':': case '@': case '/':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string SigningText(const config::SkinConfig& config, std::string_view skey, QueryType type) {
  std::string text;
  text.reserve(config.platform.size() + config.gkey.size() + skey.size() + config.sign.size() + 2);
  text += config.platform;
  text += config.gkey;
  text += skey;
  text += TypeDigit(type);
  text += '#';
  text += config.sign;
  return text;
}

// Uses the configured skey, not one adopted later by CPlatformQuery.
std::string SigningText(const config::SkinConfig& config, QueryType type) { return SigningText(config, config.skey, type); }

std::string EncodeQueryValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(value.size());
  for (const char ch : value) {
    // Where char is signed, byte 0xD6 is negative and its shifted value would index before kHex;
    // unsigned, it yields %D6.
    const auto c = static_cast<unsigned char>(ch);
    if (IsSafeInQueryValue(c)) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    }
  }
  return encoded;
}

std::string QueryUrl(const config::SkinConfig& config, std::string_view skey, QueryType type, std::string_view sign) {
  std::string url = config.urlplatform;
  url += "?platform=";
  url += EncodeQueryValue(config.platform);
  url += "&gkey=";
  url += EncodeQueryValue(config.gkey);
  url += "&skey=";
  url += EncodeQueryValue(skey);
  url += "&type=";
  url += TypeDigit(type);
  url += "&sign=";
  url += EncodeQueryValue(sign);
  return url;
}

}  // namespace platform
