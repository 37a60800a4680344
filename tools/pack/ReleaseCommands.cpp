#include "tools/pack/ReleaseCommands.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "sys/Files.h"
#include "sys/ReleaseTarget.h"
#include "sys/Signature.h"
#include "tools/pack/OutputFiles.h"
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

// Every output as the packaging tool writes them (tools/pack/OutputFiles.h): made new under its
// partial name, never through what someone left there or at its name. Empty on success, else why not.
std::string WriteText(const std::string& path, const std::string& text, unsigned mode) {
  return WriteNewFile(path, {{reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}}, mode);
}

// Anything at the name, a link included (dangling or not): a key is never replaced.
bool SomethingAt(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// A release must be signed again before it expires; a year is the longest a signed release may
// be replayed.
constexpr int kMaxValidDays = 366;

std::string UtcText(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  const std::tm* utc = std::gmtime(&time);
  if (!utc) return std::to_string(seconds);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", utc);
  return text;
}

}  // namespace

int KeygenCommand(const std::string& secretKeyPath, std::ostream& log, std::ostream& err) {
  const std::string publicKeyPath = secretKeyPath + ".pub";
  if (SomethingAt(secretKeyPath) || SomethingAt(publicKeyPath)) {
    err << "tamsel-pack: " << secretKeyPath << " or its .pub exists; a key is never overwritten\n";
    return 1;
  }
  std::string publicKey, secretKey;
  if (!sys::GenerateEd25519KeyPair(publicKey, secretKey)) {
    err << "tamsel-pack: no key could be made\n";
    return 1;
  }
  // Readable by its owner alone from the moment it exists: a watcher never sees the secret in a
  // wider file, and a link planted at either partial name makes keygen fail instead of writing through.
  const std::string publicText = sys::EncodeBase64(publicKey);
  std::string why = WriteText(secretKeyPath, sys::EncodeBase64(secretKey) + "\n", 0600);
  if (!why.empty()) {
    err << "tamsel-pack: no key made: " << why << "\n";
    return 1;
  }
  why = WriteText(publicKeyPath, publicText + "\n", 0644);
  if (!why.empty()) {
    err << "tamsel-pack: no key made: " << why << "\n";
    // A secret without its public half is of no use, and must not be taken for a made key.
    if (!sys::RemoveFile(secretKeyPath)) err << "tamsel-pack: remove " << secretKeyPath << " yourself\n";
    return 1;
  }
  log << "secret key: " << secretKeyPath << " (keep it off every client and server)\n"
      << "public key: " << publicKeyPath << "\n"
      << "for [global] in cg.txt:\nupdateKey=" << publicText << "\n";
  return 0;
}

int SignCommand(const std::string& secretKeyPath, const std::string& versionFile, const std::string& exe,
                const SignOptions& options, std::ostream& log, std::ostream& err) {
  const std::string out = options.out.empty() ? exe + ".sig" : options.out;
  const std::string& statedTarget = options.statedTarget;
  if (options.validDays < 1 || options.validDays > kMaxValidDays) {
    err << "tamsel-pack: --valid-days is 1 to " << kMaxValidDays << ", not " << options.validDays << "\n";
    return 1;
  }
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
  // The release is for the client its own format says; a client of any other target refuses it.
  const std::optional<sys::ReleaseTarget> target =
      sys::ReleaseTargetOfImage(reinterpret_cast<const std::uint8_t*>(executable.data()), executable.size());
  if (!target) {
    err << "tamsel-pack: " << exe << " is not a client executable (x86-64 PE32+, i386 PE32 or x86-64 ELF)\n";
    return 1;
  }
  if (!statedTarget.empty() && !sys::ReleaseTargetFromName(statedTarget)) {
    err << "tamsel-pack: --target is win64, win32 or linux-x86_64, not " << statedTarget << "\n";
    return 1;
  }
  if (!statedTarget.empty() && statedTarget != sys::ReleaseTargetName(*target)) {
    err << "tamsel-pack: " << exe << " is a " << sys::ReleaseTargetName(*target) << " executable, not "
        << statedTarget << "\n";
    return 1;
  }
  // The release is for the game the executable is packed for; a client of another game refuses it.
  const std::optional<std::string> product = PackedProduct(executable);
  if (!product) {
    err << "tamsel-pack: " << exe << " carries no package with a cg.txt: pack it first (tamsel-pack build)\n";
    return 1;
  }
  WarnIfVersionDiffers(executable, line, exe, versionFile, err);
  sys::Sha512 hash;
  hash.Update(executable.data(), executable.size());
  sys::ReleaseTerms terms;
  terms.target = *target;
  terms.product = *product;
  terms.expires = static_cast<std::int64_t>(std::time(nullptr)) + std::int64_t{options.validDays} * 24 * 60 * 60;
  terms.versionLine = line;
  const std::optional<std::string> signature = sys::SignEd25519(sys::ReleaseSignedMessage(terms, hash.Final()), *secretKey);
  if (!signature) {
    err << "tamsel-pack: cannot sign " << exe << "\n";
    return 1;
  }
  const std::string why = WriteText(out, sys::ReleaseSignatureFileText({terms.expires, *signature}), 0644);
  if (!why.empty()) {
    err << "tamsel-pack: cannot write the signature: " << why << "\n";
    return 1;
  }
  log << "signed version \"" << line << "\" for " << sys::ReleaseTargetName(*target) << " of game \"" << *product
      << "\" with " << exe << " (" << executable.size() << " bytes), expires " << UtcText(terms.expires)
      << ": " << out << "\n";
  return 0;
}

}  // namespace pack
