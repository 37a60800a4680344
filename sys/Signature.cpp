/*
 * Builds the exact bytes a release signature covers, signs and checks them through libsodium, and
 * reads and writes the signature's text file. ParseReleaseSignature splits that text with NextLine
 * and DecodeBase64 into an expiry and 64 signature bytes; ReleaseSignedMessage puts the terms and
 * the executable's digest into the message that SignEd25519 signs and VerifyEd25519 checks. Signer
 * and checker must build it identically, byte for byte. Parsing settles the form alone: the expiry
 * it returns is not compared with a clock here, and is proven only once a message holding it
 * verifies.
 */
#include "sys/Signature.h"

#include <sodium.h>

#include <mutex>
#include <string>
#include <utility>

namespace sys {
namespace {

bool StartSodium() {
  static std::once_flag once;
  static bool ready = false;
  // sodium_init gives 0 the first time, 1 when already initialised and -1 on failure. The outcome
  // is kept for the whole process, so a failure is not retried.
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

// v1 signed no target, v2 no product and no expiry; their signatures never verify as v3 ones.
constexpr char kReleaseTag[] = "tamsel-release-v3\n";
constexpr std::string_view kSignatureFileName = "tamsel-release-v3";
constexpr std::string_view kExpiresKey = "expires=";
constexpr std::size_t kVersionLineLimit = 126;

}  // namespace

struct Sha512::State {
  crypto_hash_sha512_state state;
};

Sha512::Sha512() : state_(std::make_unique<State>()) { crypto_hash_sha512_init(&state_->state); }
Sha512::~Sha512() = default;

void Sha512::Update(const void* data, std::size_t size) {
  crypto_hash_sha512_update(&state_->state, static_cast<const unsigned char*>(data), size);
}

Sha512Digest Sha512::Final() {
  Sha512Digest digest{};
  crypto_hash_sha512_final(&state_->state, digest.data());
  return digest;
}

bool VerifyEd25519(std::string_view message, std::string_view signature, std::string_view publicKey) {
  if (!StartSodium()) return false;
  // The library takes bare pointers and reads 64 and 32 bytes whatever the views hold, so the
  // sizes are checked first.
  if (signature.size() != kEd25519SignatureBytes || publicKey.size() != kEd25519PublicKeyBytes) return false;
  return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
}

bool GenerateEd25519KeyPair(std::string& publicKey, std::string& secretKey) {
  if (!StartSodium()) return false;
  publicKey.assign(kEd25519PublicKeyBytes, '\0');
  secretKey.assign(kEd25519SecretKeyBytes, '\0');
  return crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                             reinterpret_cast<unsigned char*>(secretKey.data())) == 0;
}

std::optional<std::string> SignEd25519(std::string_view message, std::string_view secretKey) {
  if (!StartSodium() || secretKey.size() != kEd25519SecretKeyBytes) return std::nullopt;
  std::string signature(kEd25519SignatureBytes, '\0');
  if (crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                           reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                           reinterpret_cast<const unsigned char*>(secretKey.data())) != 0) {
    return std::nullopt;
  }
  return signature;
}

std::string EncodeBase64(std::string_view bytes) {
  // The length counts the terminating zero: 64 bytes give 89, of which 88 stay.
  const std::size_t length = sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  std::string text(length, '\0');
  sodium_bin2base64(text.data(), length, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(length - 1);  // the terminator
  return text;
}

std::optional<std::string> DecodeBase64(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  // Three bytes for every four characters and three for a remainder: 88 characters get 69 bytes,
  // and a signature fills 64.
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  // Given `end`, the decoder stops at the first foreign character and still succeeds; comparing
  // `end` with the text's own end refuses what follows, a blank inside the text included.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                        nullptr, &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::string ReleaseVersionLine(std::string_view versionFile) {
  // Cut before the search, so a longer first line is shortened to 126 bytes, not refused.
  versionFile = versionFile.substr(0, kVersionLineLimit);
  return std::string(versionFile.substr(0, versionFile.find_first_of("\r\n")));
}

std::string ReleaseSignedMessage(const ReleaseTerms& terms, const Sha512Digest& executableDigest) {
  std::string message = kReleaseTag;
  message.append(ReleaseTargetName(terms.target)).push_back('\n');
  // The product may hold any byte but a line end (it comes from one INI line); its length goes
  // first all the same, so that no product and expiry can be read as another pair.
  message.append(std::to_string(terms.product.size())).push_back(':');
  message.append(terms.product).push_back('\n');
  message.append(std::to_string(terms.expires)).push_back('\n');
  message.append(terms.versionLine).push_back('\n');
  // Raw bytes, last and of fixed length, so they need neither a length nor a line end.
  message.append(reinterpret_cast<const char*>(executableDigest.data()), executableDigest.size());
  return message;
}

namespace {

// The next line of `text` without its line end (LF or CR LF); `text` moves past it.
std::string_view NextLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  // Without a line feed the rest is the line and `text` becomes empty, so a further call returns
  // an empty line.
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::optional<ReleaseSignature> ParseReleaseSignature(std::string_view signatureFile) {
  if (NextLine(signatureFile) != kSignatureFileName) return std::nullopt;
  std::string_view expires = NextLine(signatureFile);
  if (expires.substr(0, kExpiresKey.size()) != kExpiresKey) return std::nullopt;
  expires.remove_prefix(kExpiresKey.size());
  // At most 18 digits: no overflow, and no sign, blank or other byte.
  if (expires.empty() || expires.size() > 18 || expires.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  ReleaseSignature parsed;
  // "120" builds up as 1, 12, 120. Leading zeros vanish here, and the signed message writes the
  // number afresh without them.
  for (const char c : expires) parsed.expires = parsed.expires * 10 + (c - '0');
  const std::string_view encoded = NextLine(signatureFile);
  // Blanks and empty lines may follow the third line, nothing else. A missing third line arrives
  // as empty text, which DecodeBase64 refuses.
  if (signatureFile.find_first_not_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
  std::optional<std::string> signature = DecodeBase64(encoded);
  if (!signature || signature->size() != kEd25519SignatureBytes) return std::nullopt;
  parsed.signature = std::move(*signature);
  return parsed;
}

// ParseReleaseSignature reads this back only for an expiry from 0 to 18 digits and a 64-byte
// signature; neither is checked here.
std::string ReleaseSignatureFileText(const ReleaseSignature& signature) {
  std::string text(kSignatureFileName);
  text.append("\n").append(kExpiresKey).append(std::to_string(signature.expires)).append("\n");
  text.append(EncodeBase64(signature.signature)).append("\n");
  return text;
}

}  // namespace sys
