#pragma once
// Writes a ZIP archive in memory: the package format the client reads (members stored or
// deflated, offsets relative to the archive's first byte).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pack {

enum class ZipMethod { Stored = 0, Deflated = 8 };

class ZipWriter {
 public:
  // declaredSize replaces the uncompressed size written in the headers (tests forge sizes).
  // False, with nothing added, when the archive could not hold the member: the format has
  // 32-bit sizes and offsets and 16-bit counts and name lengths, and a value cut to fit would
  // make a package the client reads wrongly.
  bool Add(const std::string& name, const std::vector<std::uint8_t>& bytes, ZipMethod method = ZipMethod::Deflated,
           std::optional<std::uint32_t> declaredSize = std::nullopt);
  std::vector<std::uint8_t> Finish();

 private:
  struct Entry {
    std::string name;
    std::uint32_t crc, compressedSize, size, offset;
    std::uint16_t method;
  };
  std::vector<std::uint8_t> out_;
  std::vector<Entry> entries_;
  std::uint64_t directoryBytes_ = 0;  // the central directory Finish will write
};

}  // namespace pack
