// Outside input at start-up: whatever follows the program image (or a damaged image itself)
// goes through opening the package, listing it as tamsel-pack check does, loading the INI
// member, reading the configuration, decoding the pictures and cutting the game pictures'
// frames out of the sprite sheet.
//
// The first byte chooses how the input becomes an executable:
//   'M'  the input is a whole (damaged) PE image;
//   'E'  the next 64 bytes are the ELF header (its magic forced), the rest follows it;
//   'Z'  a package written here: 4 bytes (little-endian) the size declared for config/main1.png,
//        then cg.txt up to a NUL, then the bytes of main1.png, style.png and logo.png (the same
//        bytes for all three), so forged and oversized member sizes are reached;
//   else the input is appended to a minimal ELF image, as a package.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "config/CSkinPackage.h"
#include "config/MemoryZip.h"
#include "config/SkinImage.h"
#include "tools/pack/ZipWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 64-byte ELF64 header whose section header table ends at byte 64: the image is just the
// header and everything after it is the "appended" package.
Bytes TinyElf() {
  Bytes image(64, 0);
  std::memcpy(image.data(), "\x7F" "ELF\x02\x01\x01", 7);
  image[0x28] = 64;  // e_shoff
  return image;
}

Bytes WrittenPackage(const std::uint8_t* data, std::size_t size) {
  std::uint32_t declared = 0;
  for (std::size_t i = 0; i < 4 && i < size; ++i) declared |= static_cast<std::uint32_t>(data[i]) << (8 * i);
  const std::uint8_t* rest = data + std::min<std::size_t>(size, 4);
  const std::uint8_t* end = data + size;
  const std::uint8_t* nul = std::find(rest, end, std::uint8_t{0});
  const Bytes ini(rest, nul);
  const Bytes picture(nul == end ? end : nul + 1, end);
  pack::ZipWriter zip;
  zip.Add("config/cg.txt", ini, pack::ZipMethod::Stored);
  zip.Add("config/main1.png", picture, pack::ZipMethod::Deflated, declared);
  zip.Add("config/style.png", picture, pack::ZipMethod::Stored);
  zip.Add("config/logo.png", picture, pack::ZipMethod::Stored, declared ^ 0x80000000u);
  Bytes bytes = TinyElf();
  const Bytes package = zip.Finish();
  bytes.insert(bytes.end(), package.begin(), package.end());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes bytes;
  if (size > 0 && data[0] == 'M') {
    bytes.assign(data, data + size);
  } else if (size > 0 && data[0] == 'E') {
    bytes = TinyElf();
    const std::size_t header = std::min<std::size_t>(size - 1, 64);
    std::copy(data + 1, data + 1 + header, bytes.begin());
    std::memcpy(bytes.data(), "\x7F" "ELF", 4);
    bytes.insert(bytes.end(), data + 1 + header, data + size);
  } else if (size > 0 && data[0] == 'Z') {
    bytes = WrittenPackage(data + 1, size - 1);
  } else {
    bytes = TinyElf();
    bytes.insert(bytes.end(), data, data + size);
  }

  config::CSkinPackage package;
  if (!package.OpenPackageBytes(bytes.data(), bytes.size())) return 0;
  // As tamsel-pack check lists it: names of any length, built from their recorded length.
  for (const config::MemberInfo& member : package.Archive()->List()) (void)member.name.size();
  if (!package.LoadIni("config/cg.txt") || !package.ReadConfig()) return 0;
  if (package.Links().size() > static_cast<std::size_t>(config::kMaxSectionCount)) __builtin_trap();
  std::shared_ptr<const base::Bitmap> background;
  // Whether these decode does not matter here: the decoders must survive whatever the input is.
  (void)package.LoadBackgroundImage("config/main1.png", background);
  base::Bitmap logo;
  (void)package.LoadSkinImage("config/logo.png", logo);

  base::Bitmap sheet;
  if (!package.LoadSkinImage("config/style.png", sheet)) return 0;
  // Frames as the windows cut them, whatever the rectangles say: never larger than the sheet.
  int cuts = 0;
  for (const config::GamePicture& picture : package.GamePictures()) {
    for (int k = 0; k < 3 && cuts < 64; ++k, ++cuts) {
      const base::Bitmap frame = config::CutBitmap(sheet, picture.x, picture.FrameTop(k), picture.width, picture.height);
      if (frame.Width() > sheet.Width() || frame.Height() > sheet.Height()) __builtin_trap();
    }
  }
  return 0;
}
