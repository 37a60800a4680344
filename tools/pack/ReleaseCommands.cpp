#include "tools/pack/ReleaseCommands.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "sys/Signature.h"
#include "tools/pack/ReleaseVersionCheck.h"

namespace fs = std::filesystem;

namespace pack {
namespace {

bool ReadText(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return !out.fail();
}

}  // namespace

int KeygenCommand(const std::string& secretKeyPath, std::ostream& log, std::ostream& err) {
  const std::string publicKeyPath = secretKeyPath + ".pub";
  std::error_code error;
  if (fs::exists(secretKeyPath, error) || fs::exists(publicKeyPath, error)) {
    err << "tamsel-pack: " << secretKeyPath << " or its .pub exists; a key is never overwritten\n";
    return 1;
  }
  std::string publicKey, secretKey;
  if (!sys::GenerateEd25519KeyPair(publicKey, secretKey)) {
    err << "tamsel-pack: no key could be made\n";
    return 1;
  }
  // The file exists with owner-only permissions before the secret is written into it.
  if (!WriteText(secretKeyPath, "")) {
    err << "tamsel-pack: cannot write " << secretKeyPath << "\n";
    return 1;
  }
  fs::permissions(secretKeyPath, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, error);
  const std::string publicText = sys::EncodeBase64(publicKey);
  if (error || !WriteText(secretKeyPath, sys::EncodeBase64(secretKey) + "\n") ||
      !WriteText(publicKeyPath, publicText + "\n")) {
    err << "tamsel-pack: cannot write the key files\n";
    fs::remove(secretKeyPath, error);
    return 1;
  }
  log << "secret key: " << secretKeyPath << " (keep it off every client and server)\n"
      << "public key: " << publicKeyPath << "\n"
      << "for [global] in cg.txt:\nupdateKey=" << publicText << "\n";
  return 0;
}

int SignCommand(const std::string& secretKeyPath, const std::string& versionFile, const std::string& exe,
                std::string out, std::ostream& log, std::ostream& err) {
  if (out.empty()) out = exe + ".sig";
  std::string secretText, versionText, executable;
  if (!ReadText(secretKeyPath, secretText)) {
    err << "tamsel-pack: cannot read the secret key " << secretKeyPath << "\n";
    return 1;
  }
  const std::optional<std::string> secretKey = sys::DecodeBase64(secretText);
  if (!secretKey || secretKey->size() != sys::kEd25519SecretKeyBytes) {
    err << "tamsel-pack: " << secretKeyPath << " is not a secret key made by tamsel-pack keygen\n";
    return 1;
  }
  if (!ReadText(versionFile, versionText)) {
    err << "tamsel-pack: cannot read the version file " << versionFile << "\n";
    return 1;
  }
  const std::string line = sys::ReleaseVersionLine(versionText);
  if (line.empty()) {
    err << "tamsel-pack: the first line of " << versionFile << " is empty\n";
    return 1;
  }
  if (!ReadText(exe, executable)) {
    err << "tamsel-pack: cannot read " << exe << "\n";
    return 1;
  }
  WarnIfVersionDiffers(executable, line, exe, versionFile, err);
  sys::Sha512 hash;
  hash.Update(executable.data(), executable.size());
  const std::optional<std::string> signature = sys::SignEd25519(sys::ReleaseSignedMessage(line, hash.Final()), *secretKey);
  if (!signature || !WriteText(out, sys::EncodeBase64(*signature) + "\n")) {
    err << "tamsel-pack: cannot write the signature " << out << "\n";
    return 1;
  }
  log << "signed version \"" << line << "\" with " << exe << " (" << executable.size() << " bytes): " << out << "\n";
  return 0;
}

}  // namespace pack
