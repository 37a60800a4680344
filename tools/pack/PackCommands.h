#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "config/PackageLocation.h"

namespace pack {

// An executable with a skin packed onto it, in memory.
struct PackedImage {
  std::vector<std::uint8_t> bytes;  // the program image, then the package
  config::ImageFormat format = config::ImageFormat::Unknown;
  std::size_t imageSize = 0;
};

// Checks the skin and packs it onto `exe` (its appended bytes dropped first when `replace`);
// nothing, with the reasons on `err`, when the skin or the executable is refused.
[[nodiscard]] std::optional<PackedImage> PackSkin(const std::string& skinDir, const std::string& exe, bool replace,
                                    std::ostream& err);

// Clears a PE image's certificate-table entry when the table lay beyond the image's end (in the
// appended bytes a build drops). True when there was one.
bool ClearDroppedCertificate(std::vector<std::uint8_t>& image);

// tamsel-pack build: checks the skin, zips it (members config/...), writes OUT = EXE + package.
int BuildCommand(const std::string& skinDir, const std::string& exe, const std::string& out, bool replace,
                 std::ostream& log, std::ostream& err);
// tamsel-pack check: reads the package back exactly as the client does. 0 when it would start.
int CheckCommand(const std::string& exe, std::ostream& log, std::ostream& err);

}  // namespace pack
