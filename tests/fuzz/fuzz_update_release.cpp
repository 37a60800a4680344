// Outside input from the update server: the version file (its first line decides whether to
// update, and is signed), the signature file, checked against a fixed key, and the first bytes
// of the executable, whose format says which client it is for.
//
// Input: the version file, a zero byte, the signature file, a zero byte, then the executable's
// first bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sys/ReleaseTarget.h"
#include "sys/Signature.h"
#include "update/UpdateRules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view versionFile = input.substr(0, split);
  std::string_view rest = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  const std::size_t split2 = rest.find('\0');
  const std::string_view signatureFile = rest.substr(0, split2);
  const std::string_view executable = split2 == std::string_view::npos ? std::string_view() : rest.substr(split2 + 1);

  const std::string line = sys::ReleaseVersionLine(versionFile);
  if (line.size() > 126 || line.find_first_of("\r\n") != std::string::npos) __builtin_trap();
  const update::Version remote = update::ParseVersion(line);
  (void)update::IsNewer(update::ParseVersion("1.2"), remote);

  // The format check reads no further than its head, however long the file.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(executable.data());
  const std::optional<sys::ReleaseTarget> target = sys::ReleaseTargetOfImage(bytes, executable.size());
  if (executable.size() > sys::kReleaseTargetHeadBytes &&
      sys::ReleaseTargetOfImage(bytes, sys::kReleaseTargetHeadBytes) != target) {
    __builtin_trap();
  }
  if (target && sys::ReleaseTargetFromName(sys::ReleaseTargetName(*target)) != target) __builtin_trap();

  static const std::string key(sys::kEd25519PublicKeyBytes, '\x42');
  const sys::Sha512Digest digest{};
  if (const auto signature = sys::ParseReleaseSignature(signatureFile)) {
    if (signature->signature.size() != sys::kEd25519SignatureBytes || signature->expires < 0) __builtin_trap();
    // What parses writes back to a file that parses to the same.
    const auto again = sys::ParseReleaseSignature(sys::ReleaseSignatureFileText(*signature));
    if (!again || again->expires != signature->expires || again->signature != signature->signature) __builtin_trap();
    sys::ReleaseTerms terms;
    terms.target = target.value_or(sys::ReleaseTarget::Win64);
    terms.product = "demo-game";
    terms.expires = signature->expires;
    terms.versionLine = line;
    (void)sys::VerifyEd25519(sys::ReleaseSignedMessage(terms, digest), signature->signature, key);
  }
  // Whatever decodes must encode back to the same bytes.
  if (const auto decoded = sys::DecodeBase64(signatureFile)) {
    if (sys::DecodeBase64(sys::EncodeBase64(*decoded)) != decoded) __builtin_trap();
  }
  return 0;
}
