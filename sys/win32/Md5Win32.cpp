#include <windows.h>

#include <algorithm>
#include <cstring>

#include "sys/Md5.h"
#include "sys/win32/Handles.h"

namespace sys {
namespace {

// advapi32's context: the digest is the 16-byte field after the 64-byte input buffer.
struct Md5Context {
  ULONG count[2];
  ULONG state[4];
  unsigned char input[64];
  unsigned char digest[16];
};

using Md5InitFunction = void(WINAPI*)(Md5Context*);
using Md5UpdateFunction = void(WINAPI*)(Md5Context*, const unsigned char*, unsigned int);
using Md5FinalFunction = void(WINAPI*)(Md5Context*);

}  // namespace

std::optional<Md5Digest> Md5(std::string_view bytes) {
  // MD5Init and friends are undocumented exports, so they are looked up rather than linked: once
  // per process, the library staying loaded for the life of the process.
  struct Functions {
    win32::Module advapi32{L"advapi32.dll"};
    Md5InitFunction init = advapi32.Function<Md5InitFunction>("MD5Init");
    Md5UpdateFunction update = advapi32.Function<Md5UpdateFunction>("MD5Update");
    Md5FinalFunction finish = advapi32.Function<Md5FinalFunction>("MD5Final");
  };
  static const Functions functions;
  const auto init = functions.init;
  const auto update = functions.update;
  const auto finish = functions.finish;
  if (!init || !update || !finish) return std::nullopt;

  Md5Context context{};
  init(&context);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t left = bytes.size();
  do {
    const unsigned int piece = static_cast<unsigned int>(std::min<std::size_t>(left, 1u << 30));
    update(&context, data, piece);
    data += piece;
    left -= piece;
  } while (left > 0);
  finish(&context);
  Md5Digest digest;
  std::memcpy(digest.data(), context.digest, digest.size());
  return digest;
}

}  // namespace sys
