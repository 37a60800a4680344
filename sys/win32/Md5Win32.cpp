#include <windows.h>

#include <algorithm>
#include <cstring>

#include "sys/Md5.h"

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

// Owns one reference to a loaded library.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* name) : module_(LoadLibraryA(name)) {}
  ~LoadedLibrary() {
    if (module_) FreeLibrary(module_);
  }
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  explicit operator bool() const { return module_ != nullptr; }

  template <typename Function>
  Function Find(const char* name) const {
    // Through the generic function pointer type: a direct cast from FARPROC trips
    // -Wcast-function-type.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module_, name)));
  }

 private:
  HMODULE module_;
};

}  // namespace

std::optional<Md5Digest> Md5(std::string_view bytes) {
  // MD5Init and friends are undocumented exports, so they are looked up rather than linked.
  const LoadedLibrary advapi32("advapi32.dll");
  if (!advapi32) return std::nullopt;
  const auto init = advapi32.Find<Md5InitFunction>("MD5Init");
  const auto update = advapi32.Find<Md5UpdateFunction>("MD5Update");
  const auto finish = advapi32.Find<Md5FinalFunction>("MD5Final");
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
