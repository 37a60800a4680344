// tamsel-pack keygen and sign: the keys the operator makes and the signature the updater checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <sstream>
#include <system_error>

#include "config/PackageLocation.h"
#include "sys/Signature.h"
#include "tests/support/ExecutableHeaders.h"
#include "tests/support/Fixtures.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/ReleaseCommands.h"

namespace {

// Runs the pack tool's keygen and sign commands in-process on files in a temporary directory, then
// checks what they leave behind with the sys:: decoding, hashing and Ed25519 functions. Keygen and
// Sign turn bare names into paths in that directory and capture output in two streams they share;
// Verifies reads the files back and rebuilds the signed message itself. Sign needs a key from
// Keygen, and Verifies needs a signature from Sign. Refusals are judged by exit code 1, and mostly
// also by error text and by the absence of an output file.
bool IsWindows() { return std::filesystem::path::preferred_separator != '/'; }

// Built from the byte range, so zero bytes inside an executable do not end the text early and the
// hash in Verifies covers the whole file.
std::string ReadText(const std::filesystem::path& path) {
  const fixtures::Bytes bytes = fixtures::ReadFile(path);
  return std::string(bytes.begin(), bytes.end());
}

class ReleaseToolTest : public ::testing::Test {
 protected:
  int Keygen(const std::string& name) {
    log_.str("");
    err_.str("");
    return pack::KeygenCommand(dir_.Path(name).string(), log_, err_);
  }
  int Sign(const std::string& key, const std::string& version, const std::string& exe, const std::string& out = "",
           const std::string& target = "", int validDays = 30) {
    log_.str("");
    err_.str("");
    pack::SignOptions options;
    options.out = out.empty() ? std::string() : dir_.Path(out).string();
    options.statedTarget = target;
    options.validDays = validDays;
    return pack::SignCommand(dir_.Path(key).string(), dir_.Path(version).string(), dir_.Path(exe).string(), options,
                             log_, err_);
  }
  // An executable for `target` at `name`: its headers (`body` in the zero bytes after them),
  // and the sample skin's package (gkey demo-game) where its image ends, as tamsel-pack build
  // appends it.
  void WritePacked(const std::string& name, sys::ReleaseTarget target, const std::string& body) {
    if (samplePackage_.empty()) {
      std::ostringstream log, err;
      ASSERT_EQ(pack::BuildCommand(std::string(TAMSEL_SOURCE_DIR) + "/skins/sample", fixtures::OwnImagePath().string(),
                                   dir_.Path("packed-own").string(), false, log, err),
                0)
          << err.str();
      const std::string packed = ReadText(dir_.Path("packed-own"));
      samplePackage_ = packed.substr(fixtures::OwnImage().size());
    }
    // The headers with a table that ends the image at their own end: one PE section, or one ELF
    // section header.
    std::string image = fixtures::ExecutableHeaderFor(target);
    if (target == sys::ReleaseTarget::LinuxX8664) {
      image.resize(128, '\0');
      fixtures::PutLe(image, 0x28, 64, 4);  // e_shoff
      fixtures::PutLe(image, 0x3A, 64, 2);  // e_shentsize
      fixtures::PutLe(image, 0x3C, 1, 2);   // e_shnum
    } else {
      const std::uint32_t optionalSize = target == sys::ReleaseTarget::Win64 ? 0xF0 : 0xE0;
      fixtures::PutLe(image, 0x86, 1, 2);
      fixtures::PutLe(image, 0x94, optionalSize, 2);
      const std::size_t entry = 0x98 + optionalSize;
      fixtures::PutLe(image, entry + 16, 0x80, 4);   // raw size
      fixtures::PutLe(image, entry + 20, 0x200, 4);  // raw offset: ends at 0x280
    }
    const auto layout = config::LocateImageEnd(reinterpret_cast<const std::uint8_t*>(image.data()), image.size());
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->imageEnd, image.size());
    ASSERT_LT(body.size(), 32u);
    image.replace(image.size() - 32, body.size(), body);
    fixtures::WriteFile(dir_.Path(name), fixtures::ToBytes(image + samplePackage_));
  }
  // Whether `signatureFile` verifies for this version file and executable under `publicKeyFile`
  // as a release for `target`.
  bool Verifies(const std::string& signatureFile, const std::string& version, const std::string& exe,
                const std::string& publicKeyFile, sys::ReleaseTarget target = sys::ReleaseTarget::LinuxX8664,
                const std::string& product = "demo-game") {
    const auto signature = sys::ParseReleaseSignature(ReadText(dir_.Path(signatureFile)));
    const auto key = sys::DecodeBase64(ReadText(dir_.Path(publicKeyFile)));
    if (!signature || !key) return false;
    const std::string bytes = ReadText(dir_.Path(exe));
    sys::Sha512 hash;
    hash.Update(bytes.data(), bytes.size());
    sys::ReleaseTerms terms;
    terms.target = target;
    terms.product = product;
    terms.expires = signature->expires;
    terms.versionLine = sys::ReleaseVersionLine(ReadText(dir_.Path(version)));
    return sys::VerifyEd25519(sys::ReleaseSignedMessage(terms, hash.Final()), signature->signature, *key);
  }
  // The expiry a signature file names, in days from now (rounded down).
  long long ExpiresInDays(const std::string& signatureFile) {
    const auto signature = sys::ParseReleaseSignature(ReadText(dir_.Path(signatureFile)));
    if (!signature) return -1;
    return (signature->expires - static_cast<long long>(std::time(nullptr)) + 60) / 86400;
  }

  std::string samplePackage_;

  // GoogleTest builds a new fixture object for each test, so key names can be reused between tests
  // without meeting an older file.
  fixtures::TempDir dir_;
  std::ostringstream log_, err_;
};

TEST_F(ReleaseToolTest, KeygenWritesAKeyPairOnceAndPrintsTheConfigLine) {
  ASSERT_EQ(Keygen("release.key"), 0) << err_.str();
  const auto secret = sys::DecodeBase64(ReadText(dir_.Path("release.key")));
  const std::string publicText = ReadText(dir_.Path("release.key.pub"));
  const auto publicKey = sys::DecodeBase64(publicText);
  // Stops the test here when either text is not Base64, since the size checks dereference both.
  ASSERT_TRUE(secret && publicKey);
  EXPECT_EQ(secret->size(), sys::kEd25519SecretKeyBytes);
  EXPECT_EQ(publicKey->size(), sys::kEd25519PublicKeyBytes);
  // The file's text is searched for exactly as it stands, together with any line end it has.
  EXPECT_NE(log_.str().find("updateKey=" + publicText), std::string::npos) << log_.str();
  // Twenty Base64 characters hold the first 15 bytes of the secret, so a partial print would be
  // caught as well as a full one.
  EXPECT_EQ(log_.str().find(ReadText(dir_.Path("release.key")).substr(0, 20)), std::string::npos)
      << "the secret never reaches the log";

  // A second run never replaces the key every client in the field trusts.
  const std::string before = ReadText(dir_.Path("release.key"));
  EXPECT_EQ(Keygen("release.key"), 1);
  EXPECT_EQ(ReadText(dir_.Path("release.key")), before);
  // Only the public half exists this time. The refusal must not leave a fresh secret beside a
  // public key that does not belong to it.
  fixtures::WriteFile(dir_.Path("other.key.pub"), fixtures::ToBytes("x"));
  EXPECT_EQ(Keygen("other.key"), 1);
  EXPECT_FALSE(std::filesystem::exists(dir_.Path("other.key")));
}

// What another user leaves at an output's names in a shared folder: keygen and sign write only
// through files they made themselves (the secret key 0600, the public key and the signature 0644),
// and a planted link changes nothing of the operator's.
TEST_F(ReleaseToolTest, KeygenAndSignNeverWriteThroughWhatOthersLeftAtTheirOutputs) {
  namespace fs = std::filesystem;
  const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  const fs::perms readable = ownerOnly | fs::perms::group_read | fs::perms::others_read;
  ASSERT_EQ(Keygen("release.key"), 0) << err_.str();
  if (!IsWindows()) {  // Windows files carry no such modes
    EXPECT_EQ(fs::status(dir_.Path("release.key")).permissions(), ownerOnly);
    EXPECT_EQ(fs::status(dir_.Path("release.key.pub")).permissions(), readable);
  }
  fixtures::WriteFile(dir_.Path("version.txt"), fixtures::ToBytes("1.3\r\n"));
  WritePacked("Launcher", sys::ReleaseTarget::LinuxX8664, "new build 1");

  const fs::path victim = dir_.Path("private.data");
  const fixtures::Bytes secret = fixtures::ToBytes("the operator's private data");
  enum class Command { Keygen, Sign };
  const struct {
    const char* name;
    Command command;
    const char* link;  // where the link is planted
    bool refused;      // else the command succeeds and the link is replaced by its output
  } cases[] = {
      {"secret key, partial name", Command::Keygen, "new.key.partial", true},
      {"secret key, its name", Command::Keygen, "new.key", true},
      {"public key, partial name", Command::Keygen, "new.key.pub.partial", true},
      {"public key, its name", Command::Keygen, "new.key.pub", true},
      {"signature, partial name", Command::Sign, "Launcher.sig.partial", true},
      {"signature, its name", Command::Sign, "Launcher.sig", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"new.key", "new.key.partial", "new.key.pub", "new.key.pub.partial", "Launcher.sig",
                             "Launcher.sig.partial"}) {
      fs::remove(dir_.Path(name));
    }
    fs::remove(victim);
    fixtures::WriteFile(victim, secret);
    fs::permissions(victim, ownerOnly);
    const fs::perms mode = fs::status(victim).permissions();
    std::error_code noLinks;  // under Wine no links can be made
    fs::create_symlink(victim, dir_.Path(c.link), noLinks);
    if (noLinks) continue;
    const int status = c.command == Command::Keygen ? Keygen("new.key") : Sign("release.key", "version.txt", "Launcher");
    EXPECT_EQ(fixtures::ReadFile(victim), secret) << "written through the link";
    EXPECT_EQ(fs::status(victim).permissions(), mode) << "a mode reached the file someone linked in";
    EXPECT_TRUE(fs::is_symlink(dir_.Path(c.link)) || !c.refused) << "what was planted is left as it was";
    if (c.refused) {
      EXPECT_EQ(status, 1);
      EXPECT_FALSE(err_.str().empty());
      if (c.command == Command::Keygen) {
        // Nothing of a key that was not made stays, the secret of a missing public key included.
        for (const char* name : {"new.key", "new.key.pub"}) {
          EXPECT_EQ(fs::symlink_status(dir_.Path(name)).type() == fs::file_type::symlink,
                    std::string(c.link) == name)
              << name;
          EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(dir_.Path(name)))) << name;
        }
      } else {
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir_.Path("Launcher.sig"))));
      }
    } else {
      EXPECT_EQ(status, 0) << err_.str();
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_.Path(c.link)))) << "the link is replaced by the output";
      EXPECT_EQ(fs::status(dir_.Path(c.link)).permissions(), readable);
      EXPECT_TRUE(Verifies("Launcher.sig", "version.txt", "Launcher", "release.key.pub"));
    }
  }
}

TEST_F(ReleaseToolTest, SignCoversTheVersionLineAndTheExecutable) {
  ASSERT_EQ(Keygen("release.key"), 0);
  ASSERT_EQ(Keygen("other.key"), 0);
  fixtures::WriteFile(dir_.Path("version.txt"), fixtures::ToBytes("1.3\r\nnotes that do not count\r\n"));
  WritePacked("Launcher", sys::ReleaseTarget::LinuxX8664, "new build 1");
  ASSERT_EQ(Sign("release.key", "version.txt", "Launcher"), 0) << err_.str();
  EXPECT_NE(log_.str().find("\"1.3\" for linux-x86_64 of game \"demo-game\""), std::string::npos) << log_.str();
  EXPECT_TRUE(Verifies("Launcher.sig", "version.txt", "Launcher", "release.key.pub"));
  EXPECT_FALSE(Verifies("Launcher.sig", "version.txt", "Launcher", "other.key.pub"));
  // Bound to the game packed into the executable, and for 30 days unless told otherwise.
  EXPECT_FALSE(Verifies("Launcher.sig", "version.txt", "Launcher", "release.key.pub", sys::ReleaseTarget::LinuxX8664,
                        "other-game"));
  EXPECT_EQ(ExpiresInDays("Launcher.sig"), 30);
  ASSERT_EQ(Sign("release.key", "version.txt", "Launcher", "week.sig", "", 7), 0) << err_.str();
  EXPECT_EQ(ExpiresInDays("week.sig"), 7);
  EXPECT_TRUE(Verifies("week.sig", "version.txt", "Launcher", "release.key.pub"));
  for (const int days : {0, -1, 367}) {
    EXPECT_EQ(Sign("release.key", "version.txt", "Launcher", "bad.sig", "", days), 1);
    EXPECT_NE(err_.str().find("--valid-days"), std::string::npos) << err_.str();
    EXPECT_FALSE(std::filesystem::exists(dir_.Path("bad.sig")));
  }

  // Only the first line is signed; another first line or other bytes do not verify.
  fixtures::WriteFile(dir_.Path("same.txt"), fixtures::ToBytes("1.3\nother notes"));
  EXPECT_TRUE(Verifies("Launcher.sig", "same.txt", "Launcher", "release.key.pub"));
  fixtures::WriteFile(dir_.Path("newer.txt"), fixtures::ToBytes("1.4\n"));
  EXPECT_FALSE(Verifies("Launcher.sig", "newer.txt", "Launcher", "release.key.pub"));
  WritePacked("Changed", sys::ReleaseTarget::LinuxX8664, "new build 2");
  EXPECT_FALSE(Verifies("Launcher.sig", "version.txt", "Changed", "release.key.pub"));

  ASSERT_EQ(Sign("release.key", "version.txt", "Launcher", "elsewhere.sig"), 0);
  EXPECT_TRUE(Verifies("elsewhere.sig", "version.txt", "Launcher", "release.key.pub"));
}

TEST_F(ReleaseToolTest, SignNamesTheTargetTheExecutableIsFor) {
  ASSERT_EQ(Keygen("release.key"), 0);
  fixtures::WriteFile(dir_.Path("version.txt"), fixtures::ToBytes("2.0\n"));
  using sys::ReleaseTarget;
  const ReleaseTarget targets[] = {ReleaseTarget::Win64, ReleaseTarget::Win32, ReleaseTarget::LinuxX8664};
  for (const ReleaseTarget target : targets) {
    const std::string name = sys::ReleaseTargetName(target);
    SCOPED_TRACE(name);
    WritePacked(name, target, "build");
    // Taken from the file itself, or stated and matching: signed for that target alone.
    for (const std::string& stated : {std::string(), name}) {
      ASSERT_EQ(Sign("release.key", "version.txt", name, name + ".sig", stated), 0) << err_.str();
      EXPECT_NE(log_.str().find(" for " + name + " "), std::string::npos) << log_.str();
      for (const ReleaseTarget other : targets) {
        EXPECT_EQ(Verifies(name + ".sig", "version.txt", name, "release.key.pub", other), other == target);
      }
    }
    // A target that does not exist, or stated otherwise: refused, nothing written.
    EXPECT_EQ(Sign("release.key", "version.txt", name, "mismatch.sig", "linux"), 1);
    EXPECT_NE(err_.str().find("not linux"), std::string::npos) << err_.str();
    for (const ReleaseTarget other : targets) {
      if (other == target) continue;
      EXPECT_EQ(Sign("release.key", "version.txt", name, "mismatch.sig", sys::ReleaseTargetName(other)), 1);
      EXPECT_NE(err_.str().find(name), std::string::npos) << err_.str();
      EXPECT_FALSE(std::filesystem::exists(dir_.Path("mismatch.sig")));
    }
  }
}

TEST_F(ReleaseToolTest, SignRefusesWhatItCannotSign) {
  ASSERT_EQ(Keygen("release.key"), 0);
  fixtures::WriteFile(dir_.Path("version.txt"), fixtures::ToBytes("2.0\n"));
  fixtures::WriteFile(dir_.Path("empty.txt"), fixtures::ToBytes("\r\n2.0\n"));
  WritePacked("Launcher", sys::ReleaseTarget::Win64, "build");
  // A client executable without a package names no game: there is nothing to bind it to.
  fixtures::WriteFile(dir_.Path("unpacked.exe"),
                      fixtures::ToBytes(fixtures::ExecutableHeaderFor(sys::ReleaseTarget::Win64) + "build"));
  fixtures::WriteFile(dir_.Path("script"), fixtures::ToBytes("#!/bin/sh\necho not a client\n"));
  fixtures::WriteFile(dir_.Path("arm64.exe"), fixtures::ToBytes(fixtures::PeHeader(0xAA64, 0x20B) + "build"));
  const struct {
    const char* name;
    const char* key;
    const char* version;
    const char* exe;
  } cases[] = {
      {"the public key instead of the secret", "release.key.pub", "version.txt", "Launcher"},
      {"no key file", "missing.key", "version.txt", "Launcher"},
      {"an empty first line", "release.key", "empty.txt", "Launcher"},
      {"no version file", "release.key", "missing.txt", "Launcher"},
      {"no executable", "release.key", "version.txt", "missing"},
      {"no client executable", "release.key", "version.txt", "script"},
      {"an executable of no client's target", "release.key", "version.txt", "arm64.exe"},
      {"an executable without a package", "release.key", "version.txt", "unpacked.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Sign(c.key, c.version, c.exe, "out.sig"), 1);
    EXPECT_FALSE(err_.str().empty());
    EXPECT_FALSE(std::filesystem::exists(dir_.Path("out.sig")));
  }
}

TEST_F(ReleaseToolTest, SignWarnsWhenTheVersionFileAndThePackedVersionDiffer) {
  ASSERT_EQ(Keygen("release.key"), 0);
  std::ostringstream log, err;
  // The sample skin carries version=1.0.0.
  ASSERT_EQ(pack::BuildCommand(std::string(TAMSEL_SOURCE_DIR) + "/skins/sample", fixtures::OwnImagePath().string(),
                               dir_.Path("Launcher").string(), false, log, err),
            0)
      << err.str();
  // The version line loses its CRLF before the comparison, so "1.0.0" equals the packed version
  // and nothing is printed.
  fixtures::WriteFile(dir_.Path("same.txt"), fixtures::ToBytes("1.0.0\r\n"));
  ASSERT_EQ(Sign("release.key", "same.txt", "Launcher"), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");

  fixtures::WriteFile(dir_.Path("newer.txt"), fixtures::ToBytes("2.0\r\n"));
  ASSERT_EQ(Sign("release.key", "newer.txt", "Launcher"), 0) << "a warning only: the operator decides";
  // The exit code is 0 although the error stream has text, so output there does not by itself mean
  // failure. The message must name both files with their full paths.
  EXPECT_NE(err_.str().find("warning: " + dir_.Path("newer.txt").string() + " says version \"2.0\" but " +
                            dir_.Path("Launcher").string() + " carries version \"1.0.0\" in its cg.txt"),
            std::string::npos)
      << err_.str();
}

}  // namespace
