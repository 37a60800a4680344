/*
 * Tells from a file's leading bytes which client it was built for, and turns targets into names
 * and back. ReleaseTargetOfImage caps the length, then picks the PE or the ELF reader by the first
 * bytes. Each reader checks the length before it reads a header field and gives no target for a
 * combination it does not list. Nothing is kept between calls.
 */
#include "sys/ReleaseTarget.h"

#include <cstring>

namespace sys {
namespace {

// Builds the value from the highest byte down, so host byte order and alignment do not matter:
// bytes 64 86 give 0x8664. The caller has already checked the bounds; more than four bytes would
// overflow the result.
std::uint32_t Le(const std::uint8_t* at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | at[i];
  return value;
}

constexpr std::uint32_t kPeMachineI386 = 0x014C, kPeMachineAmd64 = 0x8664;
constexpr std::uint32_t kPeMagic32 = 0x10B, kPeMagic64 = 0x20B;
constexpr std::uint32_t kPeExecutableImage = 0x0002, kPeDll = 0x2000;
constexpr std::uint32_t kElfMachineX8664 = 62, kElfExecutable = 2, kElfShared = 3;

std::optional<ReleaseTarget> PeTarget(const std::uint8_t* data, std::size_t size) {
  if (size < 0x40) return std::nullopt;
  // This offset comes from the file itself. The check below subtracts it from the size because
  // adding 26 could wrap; with 4096 bytes the headers may start at 4070 at the latest.
  const std::uint32_t headers = Le(data + 0x3C, 4);
  // "PE\0\0", the file header (machine at +4, characteristics at +22), the optional header's magic.
  if (headers > size || size - headers < 26 || std::memcmp(data + headers, "PE\0\0", 4) != 0) return std::nullopt;
  const std::uint32_t machine = Le(data + headers + 4, 2);
  const std::uint32_t characteristics = Le(data + headers + 22, 2);
  const std::uint32_t magic = Le(data + headers + 24, 2);
  if (!(characteristics & kPeExecutableImage) || (characteristics & kPeDll)) return std::nullopt;
  // Machine and magic must agree: 0x8664 with magic 0x10B matches neither line and is no target.
  if (machine == kPeMachineAmd64 && magic == kPeMagic64) return ReleaseTarget::Win64;
  if (machine == kPeMachineI386 && magic == kPeMagic32) return ReleaseTarget::Win32;
  return std::nullopt;
}

std::optional<ReleaseTarget> ElfTarget(const std::uint8_t* data, std::size_t size) {
  // 64-bit, little-endian, current version; then e_type and e_machine.
  if (size < 64 || data[4] != 2 || data[5] != 1 || data[6] != 1) return std::nullopt;
  const std::uint32_t type = Le(data + 16, 2);
  // Position-independent programs carry the shared type, so both types are accepted.
  if ((type == kElfExecutable || type == kElfShared) && Le(data + 18, 2) == kElfMachineX8664) {
    return ReleaseTarget::LinuxX8664;
  }
  return std::nullopt;
}

}  // namespace

const char* ReleaseTargetName(ReleaseTarget target) {
  switch (target) {
    case ReleaseTarget::Win64: return "win64";
    case ReleaseTarget::Win32: return "win32";
    case ReleaseTarget::LinuxX8664: return "linux-x86_64";
  }
  return "";
}

std::optional<ReleaseTarget> ReleaseTargetFromName(std::string_view name) {
  for (const ReleaseTarget target : {ReleaseTarget::Win64, ReleaseTarget::Win32, ReleaseTarget::LinuxX8664}) {
    if (name == ReleaseTargetName(target)) return target;
  }
  return std::nullopt;
}

std::optional<ReleaseTarget> ReleaseTargetOfImage(const std::uint8_t* data, std::size_t size) {
  if (size > kReleaseTargetHeadBytes) size = kReleaseTargetHeadBytes;
  if (size >= 2 && data[0] == 'M' && data[1] == 'Z') return PeTarget(data, size);
  if (size >= 4 && std::memcmp(data, "\x7F" "ELF", 4) == 0) return ElfTarget(data, size);
  return std::nullopt;
}

}  // namespace sys
