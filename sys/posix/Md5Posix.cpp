/*
 * Hashes the bytes in one pass with the MD5 library calls; the result always holds a digest.
 */
#include <md5.h>

#include "sys/Md5.h"

namespace sys {

std::optional<Md5Digest> Md5(std::string_view bytes) {
  MD5_CTX context;
  MD5Init(&context);
  MD5Update(&context, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  Md5Digest digest;
  MD5Final(digest.data(), &context);
  return digest;
}

}  // namespace sys
