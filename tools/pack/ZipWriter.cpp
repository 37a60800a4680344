/*
 * Builds a ZIP archive in one growing byte buffer. Add appends a member's local header and data at
 * once and remembers its fields, and Finish replays those fields as the central directory behind
 * the last member. Both must write the same values, so they share the Entry record. A running
 * total of directory bytes lets Add refuse a member before the finished archive could outgrow
 * 32-bit offsets.
 */
#include "tools/pack/ZipWriter.h"

#include <zlib.h>

#include <stdexcept>

namespace pack {
namespace {

// Low byte first, as ZIP requires: 0x0403 goes out as 03 04. Put32 builds on this, low half first.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::vector<std::uint8_t> RawDeflate(const std::vector<std::uint8_t>& in) {
  z_stream z{};
  // Negative window bits give a bare deflate stream; ZIP members carry no zlib header or trailer.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // With deflateBound's worst-case size, one Z_FINISH call can complete the stream, so no output
  // loop is needed.
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());  // at most 4 GiB - 1: Add checked
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

}  // namespace

bool ZipWriter::Add(const std::string& name, const std::vector<std::uint8_t>& bytes, ZipMethod method,
                    std::optional<std::uint32_t> declaredSize) {
  constexpr std::uint64_t kMax32 = 0xFFFFFFFFull;
  if (bytes.size() > kMax32 || name.size() > 0xFFFF || entries_.size() >= 0xFFFF) return false;
  const std::vector<std::uint8_t> data = method == ZipMethod::Deflated ? RawDeflate(bytes) : bytes;
  // Every offset, the central directory's included, must stay within 32 bits.
  const std::uint64_t entryDirectory = 46 + name.size();
  // Fixed parts: 30 bytes local header, 46 directory entry, 22 end record. A first member "a.txt"
  // stored with 10 bytes needs 45 + 51 + 22 = 118.
  if (out_.size() + 30 + name.size() + data.size() + directoryBytes_ + entryDirectory + 22 > kMax32) return false;
  directoryBytes_ += entryDirectory;
  // The offset is out_.size() before the header is appended, so it points at the header itself.
  // The CRC covers the uncompressed bytes.
  Entry e{name,
          static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))),
          static_cast<std::uint32_t>(data.size()),
          declaredSize.value_or(static_cast<std::uint32_t>(bytes.size())),
          static_cast<std::uint32_t>(out_.size()),
          static_cast<std::uint16_t>(method)};
  Put32(out_, 0x04034B50);
  Put16(out_, 20);
  Put16(out_, 0);  // flags
  Put16(out_, e.method);
  Put16(out_, 0);       // time
  Put16(out_, 0x21);    // date: 1980-01-01, so that packages are reproducible
  Put32(out_, e.crc);
  Put32(out_, e.compressedSize);
  Put32(out_, e.size);
  Put16(out_, static_cast<std::uint32_t>(name.size()));
  Put16(out_, 0);
  out_.insert(out_.end(), name.begin(), name.end());
  out_.insert(out_.end(), data.begin(), data.end());
  entries_.push_back(e);
  return true;
}

std::vector<std::uint8_t> ZipWriter::Finish() {
  const std::uint32_t directoryStart = static_cast<std::uint32_t>(out_.size());
  for (const Entry& e : entries_) {
    Put32(out_, 0x02014B50);
    Put16(out_, 20);
    Put16(out_, 20);
    Put16(out_, 0);
    Put16(out_, e.method);
    Put16(out_, 0);
    Put16(out_, 0x21);
    Put32(out_, e.crc);
    Put32(out_, e.compressedSize);
    Put32(out_, e.size);
    Put16(out_, static_cast<std::uint32_t>(e.name.size()));
    Put16(out_, 0);
    Put16(out_, 0);
    Put16(out_, 0);
    Put16(out_, 0);
    Put32(out_, 0);
    Put32(out_, e.offset);
    out_.insert(out_.end(), e.name.begin(), e.name.end());
  }
  const std::uint32_t directorySize = static_cast<std::uint32_t>(out_.size()) - directoryStart;
  Put32(out_, 0x06054B50);
  Put16(out_, 0);
  Put16(out_, 0);
  Put16(out_, static_cast<std::uint32_t>(entries_.size()));
  Put16(out_, static_cast<std::uint32_t>(entries_.size()));
  Put32(out_, directorySize);
  Put32(out_, directoryStart);
  Put16(out_, 0);
  std::vector<std::uint8_t> result;
  // The swap and the resets leave the writer empty, ready for another archive.
  result.swap(out_);
  entries_.clear();
  directoryBytes_ = 0;
  return result;
}

}  // namespace pack
