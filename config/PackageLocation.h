#pragma once
// Where the package appended to an executable begins: right after the program image.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace config {

enum class ImageFormat { Unknown, Pe32, Pe32Plus, Elf32, Elf64 };

struct ImageLayout {
  ImageFormat format = ImageFormat::Unknown;
  // First byte after the program image. For PE: the end of the raw data of the last entry of
  // the section table (in table order, not the highest offset); for ELF: the end of the
  // section header table, which the linker writes last.
  std::uint64_t imageEnd = 0;
};

// Reads the headers of an executable held in memory. Every offset is checked against `size`:
// a truncated or damaged image gives no result rather than a read outside the buffer.
[[nodiscard]] std::optional<ImageLayout> LocateImageEnd(const std::uint8_t* data, std::size_t size);

const char* ImageFormatName(ImageFormat format);

}  // namespace config
