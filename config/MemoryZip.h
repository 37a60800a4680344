#pragma once
// A ZIP archive read straight from a memory range (the package inside the mapped executable).
// Members are looked up by exact, case-sensitive name and inflated whole into buffers of exactly
// their size; nothing touches the disk.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace config {

// Members larger than this are refused: a forged size in the central directory must not make
// us allocate gigabytes. Real skins are a few MB.
inline constexpr std::uint64_t kMaxMemberSize = 64ull * 1024 * 1024;

// What one package may hold, checked when it is opened: members, and the uncompressed sizes of
// all of them together (a member never inflates beyond its declared size, so this bounds what
// reading every member can cost). Skins have tens of members and a few MB; with @2x pictures
// about four times that.
inline constexpr std::size_t kMaxPackageMembers = 4096;
inline constexpr std::uint64_t kMaxPackageBytes = 256ull * 1024 * 1024;

struct MemberInfo {
  std::string name;
  std::uint64_t size = 0;            // uncompressed
  std::uint64_t compressedSize = 0;
  int method = 0;                    // 0 stored, 8 deflated
};

enum class MemberStatus { Ok, NotFound, TooLarge };

// Whether the client can read a member stored with `method`: only stored (0) and deflated (8).
inline bool IsReadableMethod(int method) { return method == 0 || method == 8; }
// The usual name of a ZIP compression method ("stored", "deflated", "BZip2", ...), or
// "method <n>" for one without a name here.
std::string ZipMethodName(int method);

class MemoryZip {
 public:
  MemoryZip();
  ~MemoryZip();
  MemoryZip(const MemoryZip&) = delete;
  MemoryZip& operator=(const MemoryZip&) = delete;

  // The range must stay valid while the archive is open. The end-of-central-directory record is
  // looked for in the last 65,535 bytes plus its own size, so trailing bytes of that amount
  // (a signature block, say) are tolerated. An archive over the package budgets above, or with
  // a name twice or a name that is both a file and a folder ("config/a" beside "config/a/b"),
  // is refused: Refusal() says why.
  [[nodiscard]] bool Open(const std::uint8_t* data, std::size_t size);
  bool IsOpen() const;
  // Why Open refused an archive that minizip could read; empty otherwise.
  const std::string& Refusal() const;

  // Reads a member whole. A damaged member yields whatever bytes could be inflated (the rest of
  // the buffer is zero); checksums are not examined. A member compressed with a method the
  // client cannot read yields zeros, and the trace names the member and its method.
  [[nodiscard]] MemberStatus Read(const std::string& name, std::vector<std::uint8_t>& out);
  std::vector<MemberInfo> List();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace config
