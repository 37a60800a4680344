// The updater's text rules: versions, addresses, file names, the replacement scripts' exact
// bytes, and what a release signature covers.
#include <gtest/gtest.h>

#include <string>

#include "sys/Signature.h"
#include "update/UpdateRules.h"
#include "update/UpdateScript.h"

namespace {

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
    EXPECT_EQ(update::IsNewer(update::ParseVersion(c.local), update::ParseVersion(c.remote)), c.update);
  }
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
  EXPECT_EQ(update::FileNameOfUrl("/update/Launcher.exe"), "Launcher.exe");
  EXPECT_EQ(update::FileNameOfUrl("dir\\sub/a\\b.txt"), "b.txt");
  EXPECT_EQ(update::FileNameOfUrl("version.txt"), "version.txt");
  EXPECT_EQ(update::FileNameOfUrl("/update/"), "");
  EXPECT_EQ(update::TickText(12345u), "12345");
  EXPECT_EQ(update::TickText(2147483648u), "-2147483648");
  EXPECT_EQ(update::TickText(4294967295u), "-1");
}

TEST(UpdateScript, WindowsBatchDoublesBackslashesAndPercentSigns) {
  const std::string script = update::WindowsBatchScript("C:\\Games\\100% Fun\\Launcher.exe",
                                                        "C:\\Users\\p\\AppData\\123Launcher.exe");
  EXPECT_EQ(script,
            "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n"
            "rename \"C:\\\\Games\\\\100%% Fun\\\\Launcher.exe\" \"Launcher_back_up.exe\"\r\n"
            "rename  \"C:\\\\Users\\\\p\\\\AppData\\\\123Launcher.exe\" \"Launcher.exe\"\r\n"
            "\"C:\\\\Games\\\\100%% Fun\\\\Launcher.exe\"\r\n");
  // A name without a folder stays whole; %PATH% cannot expand.
  EXPECT_EQ(update::WindowsBatchScript("%PATH%.exe", "d.exe"),
            "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n"
            "rename \"%%PATH%%.exe\" \"Launcher_back_up.exe\"\r\n"
            "rename  \"d.exe\" \"%%PATH%%.exe\"\r\n"
            "\"%%PATH%%.exe\"\r\n");
}

TEST(UpdateScript, PosixShellQuotesEveryPath) {
  const std::string script = update::PosixShellScript("/home/p/it's $HOME/Launcher", "/home/p/it's $HOME/Launcher_back_up",
                                                      "/tmp/a b/`x`\\\"42Launcher");
  EXPECT_EQ(script,
            "#!/bin/sh\n"
            "sleep 1\n"
            "mv -f -- '/home/p/it'\\''s $HOME/Launcher' '/home/p/it'\\''s $HOME/Launcher_back_up' || exit 1\n"
            "mv -f -- '/tmp/a b/`x`\\\"42Launcher' '/home/p/it'\\''s $HOME/Launcher' || "
            "{ mv -f -- '/home/p/it'\\''s $HOME/Launcher_back_up' '/home/p/it'\\''s $HOME/Launcher'; exit 1; }\n"
            "chmod 755 -- '/home/p/it'\\''s $HOME/Launcher'\n"
            "exec '/home/p/it'\\''s $HOME/Launcher'\n");
  EXPECT_EQ(update::ShellQuote(""), "''");
  EXPECT_EQ(update::ShellQuote("''"), "''\\'''\\'''");
}

TEST(ReleaseSignature, CoversTheVersionLineAndTheExecutable) {
  EXPECT_EQ(sys::ReleaseVersionLine("1.3\r\n2.0\n"), "1.3");
  EXPECT_EQ(sys::ReleaseVersionLine("1.3\n"), "1.3");
  EXPECT_EQ(sys::ReleaseVersionLine(std::string(200, '7')), std::string(126, '7'));
  EXPECT_EQ(sys::ReleaseVersionLine(""), "");

  std::string publicKey, secretKey, otherPublic, otherSecret;
  ASSERT_TRUE(sys::GenerateEd25519KeyPair(publicKey, secretKey));
  ASSERT_TRUE(sys::GenerateEd25519KeyPair(otherPublic, otherSecret));
  auto digestOf = [](const std::string& bytes) {
    sys::Sha512 hash;
    hash.Update(bytes.data(), bytes.size());
    return hash.Final();
  };
  const std::string exe = "MZ new build";
  const std::string message = sys::ReleaseSignedMessage("1.3", digestOf(exe));
  const std::optional<std::string> signature = sys::SignEd25519(message, secretKey);
  ASSERT_TRUE(signature);
  EXPECT_TRUE(sys::VerifyEd25519(message, *signature, publicKey));
  EXPECT_FALSE(sys::VerifyEd25519(sys::ReleaseSignedMessage("1.4", digestOf(exe)), *signature, publicKey));
  EXPECT_FALSE(sys::VerifyEd25519(sys::ReleaseSignedMessage("1.3", digestOf("MZ new builD")), *signature, publicKey));
  EXPECT_FALSE(sys::VerifyEd25519(message, *signature, otherPublic));
  EXPECT_FALSE(sys::VerifyEd25519(message, signature->substr(1), publicKey));
  EXPECT_FALSE(sys::VerifyEd25519(message, *signature, publicKey.substr(1)));
  // The bare message (no tag) is not what a release signature covers.
  EXPECT_FALSE(sys::VerifyEd25519("1.3\n" + message.substr(message.size() - 64), *signature, publicKey));

  // The signature file: base64 on one line, blanks around it tolerated, nothing else.
  const std::string text = sys::EncodeBase64(*signature);
  EXPECT_EQ(sys::ParseReleaseSignature(text + "\r\n"), signature);
  EXPECT_EQ(sys::ParseReleaseSignature("  " + text), signature);
  EXPECT_FALSE(sys::ParseReleaseSignature(text.substr(0, 40) + " " + text.substr(40)));
  EXPECT_FALSE(sys::ParseReleaseSignature(sys::EncodeBase64(signature->substr(1))));
  EXPECT_FALSE(sys::ParseReleaseSignature(""));
  EXPECT_FALSE(sys::ParseReleaseSignature("not base64 at all!"));
  EXPECT_EQ(sys::DecodeBase64(sys::EncodeBase64(std::string("\0\xff\x10", 3))), std::string("\0\xff\x10", 3));
}

}  // namespace
