#pragma once
// The operator's release signing: a key pair for the updater, and the signature of a release
// (version file + executable) that the client checks before it runs a downloaded build.
#include <ostream>
#include <string>

namespace pack {

// tamsel-pack keygen: writes a new secret key (base64, mode 0600 from the moment the file exists)
// to `secretKeyPath` and the public key (base64, 0644) to `secretKeyPath` + ".pub", each made as
// pack::WriteNewFile makes every output (never through a link), refused when anything stands at
// either name (a key is never replaced), and the public key to the log as the updateKey line.
int KeygenCommand(const std::string& secretKeyPath, std::ostream& log, std::ostream& err);

struct SignOptions {
  std::string out;           // empty: EXE + ".sig"
  std::string statedTarget;  // empty: whatever the executable's format names
  int validDays = 30;        // the release expires that many days from now (1 to 366)
};

// tamsel-pack sign: signs the target the executable's own format names (win64, win32,
// linux-x86_64), the game the executable is packed for (its `gkey`), the expiry, the version
// file's first line and the executable's bytes, and writes the signature file
// (sys::ReleaseSignatureFileText, 0644) to `out` through pack::WriteNewFile. Refuses a file that is no client executable, one
// that carries no package, and one whose format is not `statedTarget` when that is given.
int SignCommand(const std::string& secretKeyPath, const std::string& versionFile, const std::string& exe,
                const SignOptions& options, std::ostream& log, std::ostream& err);

}  // namespace pack
