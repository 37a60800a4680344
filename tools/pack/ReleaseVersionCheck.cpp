/*
 * Reads values out of the cg.txt packed inside an executable held in memory, either to compare its
 * version with a stated line or to hand back its gkey. Each function opens the bytes in a package
 * object of its own, so they share no state.
 */
#include "tools/pack/ReleaseVersionCheck.h"

#include <cstdint>

#include "config/CSkinPackage.h"

namespace pack {

void WarnIfVersionDiffers(const std::string& executable, const std::string& versionLine, const std::string& exePath,
                          const std::string& versionFile, std::ostream& err) {
  config::CSkinPackage package;
  if (!package.OpenPackageBytes(reinterpret_cast<const std::uint8_t*>(executable.data()), executable.size()) ||
      !package.LoadIni("config/cg.txt")) {
    err << "tamsel-pack: warning: " << exePath << " carries no package with a cg.txt: the client would not start\n";
    return;
  }
  // A cg.txt without a version reads as an empty string, so it differs from a non-empty line and
  // is reported as version "".
  const std::string packed = package.GetText("global", "version", "");
  if (packed == versionLine) return;
  err << "tamsel-pack: warning: " << versionFile << " says version \"" << versionLine << "\" but " << exePath
      << " carries version \"" << packed << "\" in its cg.txt: once installed, the client takes itself for \"" << packed
      << "\" and, while the server's version is newer, downloads this release again at every start\n";
}

std::optional<std::string> PackedProduct(const std::string& executable) {
  config::CSkinPackage package;
  if (!package.OpenPackageBytes(reinterpret_cast<const std::uint8_t*>(executable.data()), executable.size()) ||
      !package.LoadIni("config/cg.txt")) {
    return std::nullopt;
  }
  // A missing gkey gives an empty string, not nullopt.
  return package.GetText("global", "gkey", "");
}

}  // namespace pack
