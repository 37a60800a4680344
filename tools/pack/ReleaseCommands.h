#pragma once
// The operator's release signing: a key pair for the updater, and the signature of a release
// (version file + executable) that the client checks before it runs a downloaded build.
#include <ostream>
#include <string>

namespace pack {

// tamsel-pack keygen: writes a new secret key (base64, readable by its owner only) to
// `secretKeyPath`, refusing to replace an existing file, and the public key (base64) to
// `secretKeyPath` + ".pub" and the log as the updateKey line for cg.txt.
int KeygenCommand(const std::string& secretKeyPath, std::ostream& log, std::ostream& err);

// tamsel-pack sign: signs the version file's first line together with the executable's bytes
// and writes the signature (base64, one line) to `out` (empty: EXE + ".sig").
int SignCommand(const std::string& secretKeyPath, const std::string& versionFile, const std::string& exe,
                std::string out, std::ostream& log, std::ostream& err);

}  // namespace pack
