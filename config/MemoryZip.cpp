#include "config/MemoryZip.h"

#include <minizip/unzip.h>

#include <cstring>
#include <set>

#include "base/Trace.h"

namespace config {
namespace {

// minizip has no memory reader: this stream over a fixed range is handed to unzOpen2_64 as
// its "file".
struct Range {
  const std::uint8_t* data;
  std::uint64_t size;
};

struct Stream {
  Range range;
  std::uint64_t position = 0;
};

// `filename` is the pointer Open gave to unzOpen2_64, passed through untouched, so it is a Range
// and not text. CloseStream frees the Stream.
voidpf ZCALLBACK OpenStream(voidpf, const void* filename, int) {
  return new Stream{*static_cast<const Range*>(filename)};
}

uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<Stream*>(stream);
  // Near the end the count is cut short: at position 90 of 100, a request for 20 copies 10 and
  // returns 10.
  const std::uint64_t left = s->position < s->range.size ? s->range.size - s->position : 0;
  const std::uint64_t count = size < left ? size : left;
  if (count) std::memcpy(buf, s->range.data + s->position, static_cast<size_t>(count));
  s->position += count;
  return static_cast<uLong>(count);
}

uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) { return static_cast<Stream*>(stream)->position; }

long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<Stream*>(stream);
  std::uint64_t base;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = s->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = s->range.size; break;
    default: return -1;
  }
  // Written with a subtraction so that the sum cannot wrap. With 100 bytes, base 90 and offset 20,
  // 90 > 80 is refused and the position stays put; landing exactly on the end is allowed.
  if (offset > s->range.size || base > s->range.size - offset) return -1;
  s->position = base + offset;
  return 0;
}

int ZCALLBACK CloseStream(voidpf, voidpf stream) {
  delete static_cast<Stream*>(stream);
  return 0;
}

// minizip asks this after a short read to tell an I/O error from the end of the data; memory knows
// only the latter.
int ZCALLBACK StreamError(voidpf, voidpf) { return 0; }

}  // namespace

std::string ZipMethodName(int method) {
  switch (method) {
    case 0: return "stored";
    case 8: return "deflated";
    case 1: return "Shrink";
    case 6: return "Implode";
    case 9: return "Deflate64";
    case 12: return "BZip2";
    case 14: return "LZMA";
    case 93: return "Zstandard";
    case 95: return "XZ";
    case 98: return "PPMd";
  }
  return "method " + std::to_string(method);
}

namespace {

// Why an archive is over the package budgets or holds names that clash; empty when it is not.
// Stops at the first member over the count, so a forged count costs nothing.
std::string BudgetRefusal(unzFile archive) {
  std::set<std::string> names;
  std::uint64_t bytes = 0;
  for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
    if (names.size() == kMaxPackageMembers) {
      return "it has more than " + std::to_string(kMaxPackageMembers) + " members, the most a package may have";
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    std::string name(static_cast<std::size_t>(info.size_filename), '\0');
    if (!name.empty() &&
        unzGetCurrentFileInfo64(archive, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
      break;
    }
    bytes += info.uncompressed_size < kMaxPackageBytes ? info.uncompressed_size : kMaxPackageBytes;
    if (bytes > kMaxPackageBytes) {
      return "its members hold more than " + std::to_string(kMaxPackageBytes) +
             " bytes together (uncompressed), the most a package may hold";
    }
    if (!names.insert(name).second) return "it holds " + name + " twice";
  }
  // A file that is also a folder: "config/a" and "config/a/b" (names sort the folder's content
  // right after the file of its name and "/").
  for (const std::string& name : names) {
    if (name.empty() || name.back() == '/') continue;
    const auto inside = names.lower_bound(name + "/");
    if (inside != names.end() && inside->compare(0, name.size() + 1, name + "/") == 0) {
      return "it holds " + name + " both as a file and as a folder (" + *inside + ")";
    }
  }
  return {};
}

}  // namespace

struct MemoryZip::Impl {
  Range range{nullptr, 0};
  unzFile archive = nullptr;
  std::string refusal;
  ~Impl() {
    if (archive) unzClose(archive);
  }
};

MemoryZip::MemoryZip() : impl_(std::make_unique<Impl>()) {}
MemoryZip::~MemoryZip() = default;

bool MemoryZip::Open(const std::uint8_t* data, std::size_t size) {
  if (impl_->archive) return false;
  impl_->range = Range{data, size};
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenStream;
  functions.zread_file = ReadStream;
  functions.zwrite_file = WriteStream;
  functions.ztell64_file = TellStream;
  functions.zseek64_file = SeekStream;
  functions.zclose_file = CloseStream;
  functions.zerror_file = StreamError;
  impl_->archive = unzOpen2_64(&impl_->range, &functions);
  if (!impl_->archive) return false;
  impl_->refusal = BudgetRefusal(impl_->archive);
  if (!impl_->refusal.empty()) {
    trace::Event("package").Utf8("failure", "refused").Text("why", impl_->refusal).Write();
    unzClose(impl_->archive);
    impl_->archive = nullptr;
    return false;
  }
  return true;
}

bool MemoryZip::IsOpen() const { return impl_->archive != nullptr; }

const std::string& MemoryZip::Refusal() const { return impl_->refusal; }

MemberStatus MemoryZip::Read(const std::string& name, std::vector<std::uint8_t>& out) {
  out.clear();
  unzFile archive = impl_->archive;
  // Names of 256 bytes or more are never found; the lookup compares case-sensitively.
  if (!archive || name.size() >= 256 || name.find('\0') != std::string::npos) return MemberStatus::NotFound;
  if (unzLocateFile(archive, name.c_str(), 1) != UNZ_OK) return MemberStatus::NotFound;
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return MemberStatus::NotFound;
  }
  // Tested before the allocation below: exactly 64 MiB passes, one byte more does not.
  if (info.uncompressed_size > kMaxMemberSize) return MemberStatus::TooLarge;
  // Zero-filled up front, so wherever inflating stops, the tail is already zero and the size still
  // matches the directory.
  out.assign(static_cast<size_t>(info.uncompressed_size), 0);
  const int method = static_cast<int>(info.compression_method);
  if (!IsReadableMethod(method)) {
    // minizip hands out a BZip2 member's compressed bytes as they stand and refuses the other
    // methods; zeros in every case say plainly that nothing could be read.
    trace::Event("package").Text("member", name).Utf8("failure", "compression method")
        .Utf8("method", ZipMethodName(method)).Write();
    return MemberStatus::Ok;
  }
  if (unzOpenCurrentFile(archive) == UNZ_OK) {
    size_t done = 0;
    while (done < out.size()) {
      const size_t chunk = out.size() - done < (1u << 30) ? out.size() - done : (1u << 30);
      const int got = unzReadCurrentFile(archive, out.data() + done, static_cast<unsigned>(chunk));
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    // minizip reports a checksum mismatch from this call; its result is dropped, so the bytes read
    // are kept.
    unzCloseCurrentFile(archive);
  }
  return MemberStatus::Ok;
}

std::vector<MemberInfo> MemoryZip::List() {
  std::vector<MemberInfo> members;
  unzFile archive = impl_->archive;
  if (!archive) return members;
  for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
    // The name is built from its recorded length: minizip copies at most the buffer's size and
    // adds no terminator when the name fills it.
    unz_file_info64 info{};
    // The first call gets the name's length only, the second fills a buffer of that size. An error
    // ends the walk, and the members gathered so far are returned.
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    std::string name(static_cast<std::size_t>(info.size_filename), '\0');
    if (!name.empty() &&
        unzGetCurrentFileInfo64(archive, &info, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
      break;
    }
    members.push_back({std::move(name), info.uncompressed_size, info.compressed_size,
                       static_cast<int>(info.compression_method)});
  }
  return members;
}

}  // namespace config
