#pragma once
// The operator's release signing: a key pair for the updater, and the signature of a release
// (version file + executable) that the client checks before it runs a downloaded build.
#include <ostream>
#include <string>

namespace pack {

// tamsel-pack keygen: writes a new secret key (base64, readable by its owner only from the
// moment the file exists) to `secretKeyPath` and the public key (base64) to `secretKeyPath` +
// ".pub", both created exclusively (never replacing a file, never through a link), and the
// public key to the log as the updateKey line for cg.txt.
int KeygenCommand(const std::string& secretKeyPath, std::ostream& log, std::ostream& err);

// tamsel-pack sign: signs the target the executable's own format names (win64, win32,
// linux-x86_64), the version file's first line and the executable's bytes, and writes the
// signature (base64, one line) to `out` (empty: EXE + ".sig"). Refuses a file that is no client
// executable, and one whose format is not `statedTarget` when that is given.
int SignCommand(const std::string& secretKeyPath, const std::string& versionFile, const std::string& exe,
                std::string out, const std::string& statedTarget, std::ostream& log, std::ostream& err);

}  // namespace pack
