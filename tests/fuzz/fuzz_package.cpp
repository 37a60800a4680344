// Outside input at start-up: whatever follows the program image (or a damaged image itself)
// goes through opening the package, loading the INI member, reading the configuration and
// decoding the background.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "config/CSkinPackage.h"

namespace {

// A 64-byte ELF64 header whose section header table ends at byte 64: the image is just the
// header and everything after it is the "appended" package.
std::vector<std::uint8_t> TinyElf() {
  std::vector<std::uint8_t> image(64, 0);
  std::memcpy(image.data(), "\x7F" "ELF\x02\x01\x01", 7);
  image[0x28] = 64;  // e_shoff
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes;
  if (size > 0 && data[0] == 'M') {
    bytes.assign(data, data + size);  // a whole (damaged) PE image
  } else {
    bytes = TinyElf();
    bytes.insert(bytes.end(), data, data + size);
  }
  config::CSkinPackage package;
  if (!package.OpenPackageBytes(bytes.data(), bytes.size())) return 0;
  if (!package.LoadIni("config/cg.txt") || !package.ReadConfig()) return 0;
  std::shared_ptr<const base::Bitmap> background;
  package.LoadBackgroundImage("config/main1.png", background);
  base::Bitmap logo;
  package.LoadSkinImage("config/logo.png", logo);
  return 0;
}
