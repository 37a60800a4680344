/*
 * Finds where the program image inside an executable ends by reading its headers. LocateImageEnd
 * picks the PE or ELF path from the leading signature, and each path checks a header range with
 * Reader::Has before decoding fields from it with Reader::Le. A signature or header that does not
 * fit gives nullopt. The resulting imageEnd is computed from header fields and not compared with
 * the buffer size, so a caller must do that before using it as an offset.
 */
#include "config/PackageLocation.h"

#include <cstring>

namespace config {
namespace {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;

  bool Has(std::uint64_t offset, std::uint64_t length) const {
    // Subtracting after the first test keeps a huge length from wrapping the sum round to a small
    // value.
    return offset <= size && length <= size - offset;
  }
  // Takes the highest byte first, so 34 12 gives 0x1234. It does no range check of its own; call
  // Has first.
  std::uint64_t Le(std::uint64_t offset, int bytes) const {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | data[offset + static_cast<unsigned>(i)];
    return value;
  }
};

std::optional<ImageLayout> LocatePe(const Reader& r) {
  if (!r.Has(0x3C, 4)) return std::nullopt;
  const std::uint64_t headers = r.Le(0x3C, 4);
  // "PE\0\0", then the file header: section count at +6, optional-header size at +20.
  if (!r.Has(headers, 24) || std::memcmp(r.data + headers, "PE\0\0", 4) != 0) return std::nullopt;
  const std::uint64_t sectionCount = r.Le(headers + 6, 2);
  const std::uint64_t optionalSize = r.Le(headers + 20, 2);
  if (sectionCount == 0 || !r.Has(headers + 24, 2)) return std::nullopt;
  const std::uint64_t magic = r.Le(headers + 24, 2);
  ImageLayout layout;
  layout.format = magic == 0x20B ? ImageFormat::Pe32Plus : ImageFormat::Pe32;
  // The section table follows the optional header, whose size the header states: 224 bytes
  // for PE32 and 240 for PE32+.
  const std::uint64_t last = headers + 24 + optionalSize + (sectionCount - 1) * 40;
  if (!r.Has(last, 40)) return std::nullopt;
  // Raw data size at +16, its file offset at +20: offset 0x400 and size 0x200 end the image at
  // 0x600.
  const std::uint64_t rawSize = r.Le(last + 16, 4);
  const std::uint64_t rawOffset = r.Le(last + 20, 4);
  layout.imageEnd = rawOffset + rawSize;
  return layout;
}

std::optional<ImageLayout> LocateElf(const Reader& r) {
  if (!r.Has(0, 64)) return std::nullopt;
  if (r.data[5] != 1) return std::nullopt;  // little-endian only: the platforms we build for
  ImageLayout layout;
  std::uint64_t tableOffset, entrySize, entryCount;
  if (r.data[4] == 2) {
    layout.format = ImageFormat::Elf64;
    tableOffset = r.Le(0x28, 8);
    entrySize = r.Le(0x3A, 2);
    entryCount = r.Le(0x3C, 2);
  } else if (r.data[4] == 1) {
    layout.format = ImageFormat::Elf32;
    tableOffset = r.Le(0x20, 4);
    entrySize = r.Le(0x2E, 2);
    entryCount = r.Le(0x30, 2);
  } else {
    return std::nullopt;
  }
  // Offset 0 is how ELF marks a file without a section header table, which leaves no end to
  // compute.
  if (tableOffset == 0 || tableOffset > r.size) return std::nullopt;
  layout.imageEnd = tableOffset + entrySize * entryCount;
  return layout;
}

}  // namespace

std::optional<ImageLayout> LocateImageEnd(const std::uint8_t* data, std::size_t size) {
  const Reader reader{data, size};
  if (size >= 2 && data[0] == 'M' && data[1] == 'Z') return LocatePe(reader);
  if (size >= 4 && std::memcmp(data, "\x7F" "ELF", 4) == 0) return LocateElf(reader);
  return std::nullopt;
}

const char* ImageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Pe32: return "PE32";
    case ImageFormat::Pe32Plus: return "PE32+";
    case ImageFormat::Elf32: return "ELF32";
    case ImageFormat::Elf64: return "ELF64";
    case ImageFormat::Unknown: break;
  }
  return "unknown";
}

}  // namespace config
