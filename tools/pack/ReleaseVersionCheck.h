#pragma once
// A release whose version file and packed executable disagree: the client compares the version
// packed in its own cg.txt with the server's version file, so an executable that carries an
// older version than the file names downloads itself again at every start.
#include <optional>
#include <ostream>
#include <string>

namespace pack {

// Warns on `err` when `executable` (its bytes) carries a `version` in its package other than
// `versionLine`, or carries no package the client can read.
void WarnIfVersionDiffers(const std::string& executable, const std::string& versionLine, const std::string& exePath,
                          const std::string& versionFile, std::ostream& err);

// The `gkey` packed into `executable` (its bytes): the game a release of it is for. Nothing when
// it carries no package with a cg.txt.
std::optional<std::string> PackedProduct(const std::string& executable);

}  // namespace pack
