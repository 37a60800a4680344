#pragma once
// Whether a client takes a release: the one rule the update worker applies to a download and
// start-up applies again to a download kept while a game ran. Plain data in, a verdict out.
#include <cstdint>
#include <string>
#include <string_view>

#include "sys/ReleaseTarget.h"
#include "sys/Signature.h"

namespace update {

// What the running client is: its target, its game (the packed `gkey`), its version and the
// release key it trusts (32 bytes, decoded).
struct ClientIdentity {
  sys::ReleaseTarget target = sys::ReleaseTarget::Win64;
  std::string product;
  std::string version;
  std::string publicKey;
};

enum class ReleaseVerdict {
  Accepted,
  NotNewer,      // the version line is not newer than the client's version
  BadSignature,  // not signed by the key for this target, game, version, expiry and bytes
  Expired,       // signed, but its expiry has passed
};

// `now` in seconds since 1970 UTC. A release is taken only when it is newer, its signature
// verifies for this client's target and game, and `now` is not past its expiry.
[[nodiscard]] ReleaseVerdict CheckRelease(const ClientIdentity& client, std::string_view versionLine,
                                          const sys::ReleaseSignature& signature,
                                          const sys::Sha512Digest& executableDigest, std::int64_t now);

// The current time in seconds since 1970 UTC.
std::int64_t SecondsNow();

}  // namespace update
