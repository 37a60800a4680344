// The updater's text rules: versions, addresses, file names, the replacement scripts' exact
// bytes, and what a release signature covers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sys/ReleaseTarget.h"
#include "sys/Signature.h"
#include "tests/support/ExecutableHeaders.h"
#include "tests/support/Fixtures.h"
#include "update/UpdateRules.h"
#include "update/UpdateScript.h"

namespace {

// Only the first two numeric fields of a version decide, so 1.2 against 1.2.7 is no update. Fields
// compare as numbers rather than text: from 1.2 to 1.10 is an update because 10 exceeds 2, and
// 01.02 equals 1.2. An empty version counts as 0.0, which makes 0.1 newer than it but not another
// empty one.
TEST(UpdateRules, VersionsAndWhetherTheRemoteOneIsNewer) {
  const struct {
    const char* local;
    const char* remote;
    bool update;
  } cases[] = {
      {"1.2.9", "1.3", true},   {"1.2", "1.2.7", false},  {"2.0", "1.9", false}, {"1.2", "1.10", true},
      {"1.2", "2", true},       {"", "0.1", true},        {"", "", false},       {"..1...2", "1.3", true},
      {"1.2", "1.2", false},    {" 1.2", "1.x", false},   {"1.2", "01.02", false},
      {"1.99999999999999", "2.0", true},  // a field too long for int stays a large number
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.local) + " -> " + c.remote);
    // The local version goes first and the remote one second; swapped, the one-way cases such as
    // 2.0 against 1.9 would flip.
    EXPECT_EQ(update::IsNewer(update::ParseVersion(c.local), update::ParseVersion(c.remote)), c.update);
  }
  // Pins the parsed fields themselves, since a comparison can come out right with wrong numbers.
  // Empty fields between dots are skipped ("..7..8" is 7 and 8), a field is read up to its first
  // non-digit after an optional sign ("12abc" is 12), and one without digits, or missing, is 0.
  // Too large a field is clamped: 99999999999 becomes 2147483647, and the minor after it is still
  // read.
  const struct {
    const char* text;
    int major, minor;
  } parsed[] = {{"3.4.5", 3, 4}, {"..7..8", 7, 8}, {"9", 9, 0}, {"", 0, 0}, {"a.b", 0, 0}, {"-1.+2", -1, 2},
                {"12abc.3def", 12, 3}, {"99999999999.1", 2147483647, 1}};
  for (const auto& p : parsed) {
    SCOPED_TRACE(p.text);
    const update::Version v = update::ParseVersion(p.text);
    EXPECT_EQ(v.major, p.major);
    EXPECT_EQ(v.minor, p.minor);
  }
}

TEST(UpdateRules, AddressesAndFileNames) {
  const struct {
    const char* server;
    int port;
    const char* path;
    const char* url;
  } cases[] = {
      {"update.example", 8080, "/update/version.txt", "http://update.example:8080/update/version.txt"},
      {"http://update.example", 8080, "/update/version.txt", "http://update.example:8080/update/version.txt"},
      {"HTTP://update.example", 80, "/v.txt", "HTTP://update.example:80/v.txt"},
      {"https://update.example", 443, "/v.txt", "http://https://update.example:443/v.txt"},
      {"", 80, "/update/version.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    EXPECT_EQ(update::ComposeUpdateUrl(c.server, c.port, c.path), c.url);
  }
  // The name is whatever follows the last slash or backslash, whichever comes later:
  // "dir\sub/a\b.txt" gives b.txt. Without a separator the whole text is the name, and a trailing
  // slash leaves it empty.
  EXPECT_EQ(update::FileNameOfUrl("/update/Launcher.exe"), "Launcher.exe");
  EXPECT_EQ(update::FileNameOfUrl("dir\\sub/a\\b.txt"), "b.txt");
  EXPECT_EQ(update::FileNameOfUrl("version.txt"), "version.txt");
  EXPECT_EQ(update::FileNameOfUrl("/update/"), "");
  EXPECT_EQ(update::TickText(12345u), "12345");
  // The unsigned tick is printed as a signed 32-bit number, so values from 2147483648 up turn
  // negative: 2147483648 - 4294967296 = -2147483648, and 4294967295 becomes -1.
  EXPECT_EQ(update::TickText(2147483648u), "-2147483648");
  EXPECT_EQ(update::TickText(4294967295u), "-1");
}

// A percent sign in a path must be doubled, because a batch file reads %% as one literal % and
// would otherwise take the text between two of them as a variable. The script's own %SystemRoot%
// stays single, as it is meant to expand.
TEST(UpdateScript, WindowsBatchDoublesBackslashesAndPercentSigns) {
  const std::string script = update::WindowsBatchScript("C:\\Games\\100% Fun\\Launcher.exe",
                                                        "C:\\Games\\100% Fun\\Launcher_update_new.exe");
  // The order matters: ping serves as a short wait, the current program is renamed to the backup,
  // and only if that works (&&) does the new build take its name. If the chain fails (||), the
  // backup is renamed back, so the last line can still start a program. The second argument of
  // rename is a bare file name because the command takes no folder there.
  EXPECT_EQ(script,
            "@\"%SystemRoot%\\System32\\ping.exe\" 127.0.0.1 -n 2 -w 1000 > nul \r\n"
            "rename \"C:\\\\Games\\\\100%% Fun\\\\Launcher.exe\" \"Launcher_back_up.exe\" && "
            "rename \"C:\\\\Games\\\\100%% Fun\\\\Launcher_update_new.exe\" \"Launcher.exe\" || "
            "rename \"C:\\\\Games\\\\100%% Fun\\\\Launcher_back_up.exe\" \"Launcher.exe\"\r\n"
            "\"C:\\\\Games\\\\100%% Fun\\\\Launcher.exe\"\r\n");
  // A name without a folder stays whole; %PATH% cannot expand.
  EXPECT_EQ(update::WindowsBatchScript("%PATH%.exe", "d.exe"),
            "@\"%SystemRoot%\\System32\\ping.exe\" 127.0.0.1 -n 2 -w 1000 > nul \r\n"
            "rename \"%%PATH%%.exe\" \"Launcher_back_up.exe\" && rename \"d.exe\" \"%%PATH%%.exe\" || "
            "rename \"Launcher_back_up.exe\" \"%%PATH%%.exe\"\r\n"
            "\"%%PATH%%.exe\"\r\n");
  // Closed by the player: the new build is put in place and not started.
  EXPECT_EQ(update::WindowsBatchScript("C:\\L.exe", "C:\\n.exe", update::AfterReplace::End),
            "@\"%SystemRoot%\\System32\\ping.exe\" 127.0.0.1 -n 2 -w 1000 > nul \r\n"
            "rename \"C:\\\\L.exe\" \"Launcher_back_up.exe\" && rename \"C:\\\\n.exe\" \"L.exe\" || "
            "rename \"C:\\\\Launcher_back_up.exe\" \"L.exe\"\r\n");
}

// The arguments are the installed program, its backup and the new build. Inside single quotes the
// shell expands nothing, so $HOME, backticks and backslashes pass through as they are. Only the
// single quote needs care: it closes the string, adds an escaped quote and opens it again, turning
// it's into 'it'\''s'.
TEST(UpdateScript, PosixShellQuotesEveryPath) {
  const std::string script = update::PosixShellScript("/home/p/it's $HOME/Launcher", "/home/p/it's $HOME/Launcher_back_up",
                                                      "/home/p/it's $HOME/`x`\\\"Launcher_update_new");
  // chmod comes first and stops the script on failure, so a build that cannot be made executable
  // never replaces the installed one. The backup is a hard link, which leaves the program under
  // its own name until mv replaces it. A failed link is ignored, while a failed mv ends the script
  // before exec.
  EXPECT_EQ(script,
            "#!/bin/sh\n"
            "/bin/sleep 1\n"
            "/bin/chmod 755 -- '/home/p/it'\\''s $HOME/`x`\\\"Launcher_update_new' || exit 1\n"
            "/bin/ln -f -- '/home/p/it'\\''s $HOME/Launcher' '/home/p/it'\\''s $HOME/Launcher_back_up' 2>/dev/null\n"
            "/bin/mv -f -- '/home/p/it'\\''s $HOME/`x`\\\"Launcher_update_new' '/home/p/it'\\''s $HOME/Launcher' || exit 1\n"
            "exec '/home/p/it'\\''s $HOME/Launcher'\n");
  // With AfterReplace::End the steps are the same and only the closing exec line is left out.
  EXPECT_EQ(update::PosixShellScript("/g/L", "/g/B", "/g/N", update::AfterReplace::End),
            "#!/bin/sh\n/bin/sleep 1\n/bin/chmod 755 -- '/g/N' || exit 1\n/bin/ln -f -- '/g/L' '/g/B' 2>/dev/null\n"
            "/bin/mv -f -- '/g/N' '/g/L' || exit 1\n");
  // An empty text still needs its pair of quotes, or the shell would see no argument at all.
  EXPECT_EQ(update::ShellQuote(""), "''");
  EXPECT_EQ(update::ShellQuote("''"), "''\\'''\\'''");
}

TEST(ReleaseSignature, CoversTheTermsAndTheExecutable) {
  // The version line ends at the first carriage return or line feed and is cut to at most 126
  // characters.
  EXPECT_EQ(sys::ReleaseVersionLine("1.3\r\n2.0\n"), "1.3");
  EXPECT_EQ(sys::ReleaseVersionLine("1.3\n"), "1.3");
  EXPECT_EQ(sys::ReleaseVersionLine(std::string(200, '7')), std::string(126, '7'));
  EXPECT_EQ(sys::ReleaseVersionLine(""), "");

  std::string publicKey, secretKey, otherPublic, otherSecret;
  ASSERT_TRUE(sys::GenerateEd25519KeyPair(publicKey, secretKey));
  // The second pair only supplies a valid public key that did not sign the message.
  ASSERT_TRUE(sys::GenerateEd25519KeyPair(otherPublic, otherSecret));
  auto digestOf = [](const std::string& bytes) {
    sys::Sha512 hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.Final();
  };
  const std::string exe = "MZ new build";
  sys::ReleaseTerms terms;
  terms.target = sys::ReleaseTarget::Win64;
  terms.product = "demo-game";
  terms.expires = 1800000000;
  terms.versionLine = "1.3";
  // The signed message holds the terms as text followed by the SHA-512 digest of the executable,
  // not the executable itself.
  const std::string message = sys::ReleaseSignedMessage(terms, digestOf(exe));
  const std::optional<std::string> signature = sys::SignEd25519(message, secretKey);
  ASSERT_TRUE(signature);
  // This success gives the refusals below their meaning: a verifier that refused everything would
  // pass all of them.
  EXPECT_TRUE(sys::VerifyEd25519(message, *signature, publicKey));
  // Every term and every byte counts: change one and the signature is no longer the release's.
  const struct {
    const char* name;
    void (*change)(sys::ReleaseTerms&);
  } changes[] = {
      {"another version", [](sys::ReleaseTerms& t) { t.versionLine = "1.4"; }},
      {"win32", [](sys::ReleaseTerms& t) { t.target = sys::ReleaseTarget::Win32; }},
      {"linux", [](sys::ReleaseTerms& t) { t.target = sys::ReleaseTarget::LinuxX8664; }},
      {"another game", [](sys::ReleaseTerms& t) { t.product = "other-game"; }},
      {"no game", [](sys::ReleaseTerms& t) { t.product.clear(); }},
      {"a later expiry", [](sys::ReleaseTerms& t) { t.expires += 1; }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh copy, so exactly one term differs from what was signed.
    sys::ReleaseTerms changed = terms;
    c.change(changed);
    EXPECT_FALSE(sys::VerifyEd25519(sys::ReleaseSignedMessage(changed, digestOf(exe)), *signature, publicKey));
  }
  // The other build differs only in the case of its last letter.
  EXPECT_FALSE(sys::VerifyEd25519(sys::ReleaseSignedMessage(terms, digestOf("MZ new builD")), *signature, publicKey));
  EXPECT_FALSE(sys::VerifyEd25519(message, *signature, otherPublic));
  // A signature or key missing its first byte is refused rather than padded out.
  EXPECT_FALSE(sys::VerifyEd25519(message, signature->substr(1), publicKey));
  EXPECT_FALSE(sys::VerifyEd25519(message, *signature, publicKey.substr(1)));
  // The earlier forms (v1 without a target, v2 without a game and an expiry) never verify.
  const std::string digest = message.substr(message.size() - 64);
  // Both old layouts are signed with the right secret key, so only the difference in message text
  // can make them fail.
  for (const std::string& old : {"tamsel-release-v1\n1.3\n" + digest, "tamsel-release-v2\nwin64\n1.3\n" + digest}) {
    const auto oldForm = sys::SignEd25519(old, secretKey);
    ASSERT_TRUE(oldForm);
    EXPECT_FALSE(sys::VerifyEd25519(message, *oldForm, publicKey));
  }
  EXPECT_EQ(message.substr(0, 24), "tamsel-release-v3\nwin64\n");

  // The signature file: the format's name, the expiry, the signature; nothing else.
  const std::string encoded = sys::EncodeBase64(*signature);
  // The expiry stands in the file in the clear, but it is also part of the signed message, so
  // editing it there breaks the signature.
  const std::string file = sys::ReleaseSignatureFileText({terms.expires, *signature});
  EXPECT_EQ(file, "tamsel-release-v3\nexpires=1800000000\n" + encoded + "\n");
  // Windows line endings and a missing final line feed are both accepted.
  for (const std::string& good : {file, "tamsel-release-v3\r\nexpires=1800000000\r\n" + encoded + "\r\n",
                                  "tamsel-release-v3\nexpires=1800000000\n" + encoded}) {
    const auto parsed = sys::ParseReleaseSignature(good);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->expires, 1800000000);
    EXPECT_EQ(parsed->signature, *signature);
  }
  // The expiry must be plain digits: empty, signed and space-led values are refused. So is the
  // 19-digit one, although it would fit in a signed 64-bit integer. The shortened signature is
  // valid Base64 but decodes to one byte too few, and a further line after the signature spoils
  // the file.
  const std::string refused[] = {
      encoded + "\n",  // the one-line file of earlier releases
      "tamsel-release-v2\nexpires=1800000000\n" + encoded + "\n",
      "tamsel-release-v3\n" + encoded + "\n",
      "tamsel-release-v3\nexpires=\n" + encoded + "\n",
      "tamsel-release-v3\nexpires=-5\n" + encoded + "\n",
      "tamsel-release-v3\nexpires= 18\n" + encoded + "\n",
      "tamsel-release-v3\nexpires=1234567890123456789\n" + encoded + "\n",
      "tamsel-release-v3\nexpires=1800000000\n" + sys::EncodeBase64(signature->substr(1)) + "\n",
      "tamsel-release-v3\nexpires=1800000000\n" + encoded + "\nmore\n",
      "",
  };
  for (const std::string& bad : refused) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(sys::ParseReleaseSignature(bad));
  }
  // The explicit length of 3 is needed because the bytes start with a zero, at which a plain
  // literal would end.
  EXPECT_EQ(sys::DecodeBase64(sys::EncodeBase64(std::string("\0\xff\x10", 3))), std::string("\0\xff\x10", 3));
}

}  // namespace

namespace {

// The target is read from the header bytes alone. An image must match in format, machine and kind
// together; a library, an object file, a foreign machine or a cut-off header gives no target.
TEST(ReleaseTarget, TheExecutableFormatNamesTheClientItIsFor) {
  using sys::ReleaseTarget;
  const std::optional<ReleaseTarget> none;
  // The ELF cases vary class, byte order, file type and machine, in that order. The 19-byte one
  // stops halfway through the two-byte machine field at offset 18. The far PE header starts at
  // 0x1000, which is 4096, the first offset past the first 4 KiB.
  const struct {
    const char* name;
    std::string bytes;
    std::optional<ReleaseTarget> target;
  } cases[] = {
      {"x86-64 PE32+", fixtures::PeHeader(0x8664, 0x20B), ReleaseTarget::Win64},
      {"i386 PE32", fixtures::PeHeader(0x014C, 0x10B, 0x0102), ReleaseTarget::Win32},
      {"x86-64 ELF, position-independent", fixtures::ElfHeader(2, 1, 3, 62), ReleaseTarget::LinuxX8664},
      {"x86-64 ELF, fixed address", fixtures::ElfHeader(2, 1, 2, 62), ReleaseTarget::LinuxX8664},
      {"x86-64 PE32+ DLL", fixtures::PeHeader(0x8664, 0x20B, 0x2022), none},
      {"PE object, not an image", fixtures::PeHeader(0x8664, 0x20B, 0x0020), none},
      {"ARM64 PE32+", fixtures::PeHeader(0xAA64, 0x20B), none},
      {"x86-64 machine with a PE32 header", fixtures::PeHeader(0x8664, 0x10B), none},
      {"PE headers beyond the first 4 KiB", fixtures::PeHeader(0x8664, 0x20B, 0x0022, 0x1000), none},
      {"AArch64 ELF", fixtures::ElfHeader(2, 1, 3, 183), none},
      {"32-bit ELF", fixtures::ElfHeader(1, 1, 3, 62), none},
      {"big-endian ELF", fixtures::ElfHeader(2, 2, 3, 62), none},
      {"relocatable ELF object", fixtures::ElfHeader(2, 1, 1, 62), none},
      {"a shell script", "#!/bin/sh\nexec true\n", none},
      {"an HTML error page", "<html><body>Not Found</body></html>", none},
      {"truncated PE", fixtures::PeHeader(0x8664, 0x20B).substr(0, 0x90), none},
      {"truncated ELF", fixtures::ElfHeader(2, 1, 3, 62).substr(0, 19), none},
      {"empty", "", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The size is passed along because headers contain zero bytes and cannot be measured as C
    // strings.
    EXPECT_EQ(sys::ReleaseTargetOfImage(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size()),
              c.target);
  }
  // This build's own image is of the target it calls its own.
  const fixtures::Bytes own = fixtures::OwnImage();
  // Ties the two sources together: what the header of the running image says and what the build
  // claims to be must agree.
  EXPECT_EQ(sys::ReleaseTargetOfImage(own.data(), own.size()), sys::NativeReleaseTarget());
  // Each target's name must lead back to the same target; the name of a platform alone, as below,
  // is not enough.
  for (const ReleaseTarget target : {ReleaseTarget::Win64, ReleaseTarget::Win32, ReleaseTarget::LinuxX8664}) {
    EXPECT_EQ(sys::ReleaseTargetFromName(sys::ReleaseTargetName(target)), target);
  }
  EXPECT_EQ(sys::ReleaseTargetFromName("linux"), none);
}

}  // namespace
