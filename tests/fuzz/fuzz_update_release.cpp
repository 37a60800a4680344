// Outside input from the update server: the version file (its first line decides whether to
// update, and is signed) and the signature file, checked against a fixed key.
//
// Input: the version file, a zero byte, then the signature file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sys/Signature.h"
#include "update/UpdateRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view versionFile = input.substr(0, split);
  const std::string_view signatureFile = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  const std::string line = sys::ReleaseVersionLine(versionFile);
  if (line.size() > 126 || line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  const update::Version remote = update::ParseVersion(line);
  (void)update::IsNewer(update::ParseVersion("1.2"), remote);

  static const std::string key(sys::kEd25519PublicKeyBytes, '\x42');
  const sys::Sha512Digest digest{};
  if (const auto signature = sys::ParseReleaseSignature(signatureFile)) {
    if (signature->size() != sys::kEd25519SignatureBytes) __builtin_trap();
    (void)sys::VerifyEd25519(sys::ReleaseSignedMessage(line, digest), *signature, key);
  }
  // Whatever decodes must encode back to the same bytes.
  if (const auto bytes = sys::DecodeBase64(signatureFile)) {
    if (sys::DecodeBase64(sys::EncodeBase64(*bytes)) != bytes) __builtin_trap();
  }
  return 0;
}
