/*
 * Judges a release in three steps, version, signature and expiry, and the first that fails names
 * the verdict.
 */
#include "update/ReleaseCheck.h"

#include <ctime>

#include "update/UpdateRules.h"

namespace update {

ReleaseVerdict CheckRelease(const ClientIdentity& client, std::string_view versionLine,
                            const sys::ReleaseSignature& signature, const sys::Sha512Digest& executableDigest,
                            std::int64_t now) {
  if (!IsNewer(ParseVersion(client.version), ParseVersion(versionLine))) return ReleaseVerdict::NotNewer;
  sys::ReleaseTerms terms;
  // Target and product come from the client, not from the release, so one signed for another game
  // fails verification.
  terms.target = client.target;
  terms.product = client.product;
  terms.expires = signature.expires;
  terms.versionLine = std::string(versionLine);
  if (!sys::VerifyEd25519(sys::ReleaseSignedMessage(terms, executableDigest), signature.signature, client.publicKey)) {
    return ReleaseVerdict::BadSignature;
  }
  // Checked once the expiry is known to be the operator's own.
  if (now > signature.expires) return ReleaseVerdict::Expired;
  return ReleaseVerdict::Accepted;
}

std::int64_t SecondsNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace update
