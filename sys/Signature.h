#pragma once
// Ed25519 signatures and SHA-512 (libsodium on every platform), and what a signed release of the
// client is: the updater runs a downloaded executable only when its signature verifies against
// the public key the package carries; tamsel-pack makes the keys and signs releases.
//
// Thread contract: every function may be called from any thread.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "sys/ReleaseTarget.h"

namespace sys {

inline constexpr std::size_t kEd25519PublicKeyBytes = 32;
inline constexpr std::size_t kEd25519SecretKeyBytes = 64;
inline constexpr std::size_t kEd25519SignatureBytes = 64;

using Sha512Digest = std::array<std::uint8_t, 64>;

// SHA-512 over data given in pieces (a download as it arrives). Non-copyable owner of the state.
class Sha512 {
 public:
  Sha512();
  ~Sha512();
  Sha512(const Sha512&) = delete;
  Sha512& operator=(const Sha512&) = delete;
  void Update(const void* data, std::size_t size);
  Sha512Digest Final();  // once; the object is spent afterwards

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// True when `signature` (64 bytes) is `publicKey`'s (32 bytes) detached signature of `message`.
// Wrong sizes are a failed check, never an error.
[[nodiscard]] bool VerifyEd25519(std::string_view message, std::string_view signature, std::string_view publicKey);
// A fresh key pair from the system's random source. False when the library cannot start.
[[nodiscard]] bool GenerateEd25519KeyPair(std::string& publicKey, std::string& secretKey);
// The detached signature of `message`, or nothing for a secret key of the wrong size.
[[nodiscard]] std::optional<std::string> SignEd25519(std::string_view message, std::string_view secretKey);

// Standard base64 with padding. Decoding ignores blanks and line ends around the text and
// refuses anything else that is not base64.
std::string EncodeBase64(std::string_view bytes);
[[nodiscard]] std::optional<std::string> DecodeBase64(std::string_view text);

// ---- signed releases
// The version file's first line, as the updater reads it: at most 126 bytes, cut at the first
// carriage return or line feed.
std::string ReleaseVersionLine(std::string_view versionFile);
// What a release signature binds besides the executable's bytes. The target, so that a build
// for one platform cannot replace a client of another; the product (the game's `gkey`, packed
// into every client of that game), so that a release of another game signed with the same key
// never verifies; the expiry, so that a superseded release cannot be replayed once it lapsed;
// the version line, so that an older signed build cannot be served as a newer one.
struct ReleaseTerms {
  ReleaseTarget target = ReleaseTarget::Win64;
  std::string product;
  std::int64_t expires = 0;  // seconds since 1970-01-01 UTC; no client takes the release after it
  std::string versionLine;
};
// The signed message: a tag naming this use and its version, then the terms, then the SHA-512
// of the executable. The tag keeps a signature made for anything else, or in an earlier form
// (v1 named no target, v2 no product and no expiry), from passing.
std::string ReleaseSignedMessage(const ReleaseTerms& terms, const Sha512Digest& executableDigest);

// The signature file served beside the executable: three lines, the format's name
// ("tamsel-release-v3"), "expires=" and the expiry in decimal seconds, and the signature in
// base64. Any other form (the one-line files of earlier releases) is no release signature.
struct ReleaseSignature {
  std::int64_t expires = 0;
  std::string signature;  // 64 bytes
};
[[nodiscard]] std::optional<ReleaseSignature> ParseReleaseSignature(std::string_view signatureFile);
std::string ReleaseSignatureFileText(const ReleaseSignature& signature);

}  // namespace sys
