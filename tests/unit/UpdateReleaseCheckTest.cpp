// Which signed releases a client takes: newer releases of its own game, for its own target,
// before they expire; and nothing signed for another game with the same key, or superseded.
#include <gtest/gtest.h>

#include <string>

#include "sys/Signature.h"
#include "update/ReleaseCheck.h"

namespace {

sys::Sha512Digest DigestOf(const std::string& bytes) {
  sys::Sha512 hash;
  hash.Update(bytes.data(), bytes.size());
  return hash.Final();
}

TEST(ReleaseCheck, TakesOnlyAFreshNewerReleaseOfItsOwnGame) {
  std::string publicKey, secretKey;
  ASSERT_TRUE(sys::GenerateEd25519KeyPair(publicKey, secretKey));
  update::ClientIdentity client;
  client.target = sys::ReleaseTarget::LinuxX8664;
  client.product = "demo-game";
  client.version = "1.5";
  client.publicKey = publicKey;
  const std::int64_t now = 1800000000;
  const std::int64_t day = 24 * 60 * 60;
  const std::string exe = "\x7f" "ELF the new build";

  using update::ReleaseVerdict;
  const struct {
    const char* name;
    std::string product;  // the game the release was signed for
    std::string versionLine;
    std::int64_t expires;
    ReleaseVerdict verdict;
  } cases[] = {
      {"same game, newer", "demo-game", "1.6", now + 30 * day, ReleaseVerdict::Accepted},
      {"same game, newer, last second", "demo-game", "2.0", now, ReleaseVerdict::Accepted},
      {"same game, newer, expired", "demo-game", "1.6", now - 1, ReleaseVerdict::Expired},
      {"same game, newer, long expired", "demo-game", "1.6", now - 400 * day, ReleaseVerdict::Expired},
      {"same game, older", "demo-game", "1.4", now + 30 * day, ReleaseVerdict::NotNewer},
      {"same game, the same version", "demo-game", "1.5", now + 30 * day, ReleaseVerdict::NotNewer},
      {"other game, newer", "other-game", "1.6", now + 30 * day, ReleaseVerdict::BadSignature},
      {"other game, newer, expired", "other-game", "1.6", now - 1, ReleaseVerdict::BadSignature},
      {"no game, newer", "", "1.6", now + 30 * day, ReleaseVerdict::BadSignature},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sys::ReleaseTerms terms;
    terms.target = client.target;
    terms.product = c.product;
    terms.expires = c.expires;
    terms.versionLine = c.versionLine;
    const auto signature = sys::SignEd25519(sys::ReleaseSignedMessage(terms, DigestOf(exe)), secretKey);
    ASSERT_TRUE(signature);
    const sys::ReleaseSignature file{c.expires, *signature};
    EXPECT_EQ(update::CheckRelease(client, c.versionLine, file, DigestOf(exe), now), c.verdict);
    if (c.verdict != ReleaseVerdict::Accepted) continue;
    // An accepted release with its expiry moved on, or other bytes, is not the signed one.
    EXPECT_EQ(update::CheckRelease(client, c.versionLine, {c.expires + 365 * day, *signature}, DigestOf(exe), now),
              ReleaseVerdict::BadSignature);
    EXPECT_EQ(update::CheckRelease(client, c.versionLine, file, DigestOf(exe + "!"), now), ReleaseVerdict::BadSignature);
    // Served to a client of another target, it does not verify either.
    update::ClientIdentity windows = client;
    windows.target = sys::ReleaseTarget::Win64;
    EXPECT_EQ(update::CheckRelease(windows, c.versionLine, file, DigestOf(exe), now), ReleaseVerdict::BadSignature);
  }
}

}  // namespace
