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
  void Add(const std::string& name, const std::vector<std::uint8_t>& bytes, ZipMethod method = ZipMethod::Deflated,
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
};

}  // namespace pack
