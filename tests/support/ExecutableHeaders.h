#pragma once
// The first bytes of a client executable of each target, as the linkers write them (only the
// headers the release target check reads, the rest zero): release tests serve these as builds.
#include <cstdint>
#include <string>

#include "sys/ReleaseTarget.h"

namespace fixtures {

inline void PutLe(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A PE image: the DOS header's e_lfanew at 0x3C, then "PE\0\0", the file header (machine,
// characteristics) and the optional header's magic.
inline std::string PeHeader(std::uint32_t machine, std::uint32_t magic, std::uint32_t characteristics = 0x0022,
                            std::uint32_t headersAt = 0x80) {
  std::string bytes(headersAt + 0x200, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  PutLe(bytes, 0x3C, headersAt, 4);
  bytes.replace(headersAt, 4, std::string("PE\0\0", 4));
  PutLe(bytes, headersAt + 4, machine, 2);
  PutLe(bytes, headersAt + 22, characteristics, 2);
  PutLe(bytes, headersAt + 24, magic, 2);
  return bytes;
}

// An ELF header: class, data encoding and version, then e_type and e_machine.
inline std::string ElfHeader(int elfClass, int encoding, std::uint32_t type, std::uint32_t machine) {
  std::string bytes(64, '\0');
  bytes.replace(0, 4, "\x7F" "ELF");
  bytes[4] = static_cast<char>(elfClass);
  bytes[5] = static_cast<char>(encoding);
  bytes[6] = 1;
  PutLe(bytes, 16, type, 2);
  PutLe(bytes, 18, machine, 2);
  return bytes;
}

inline std::string ExecutableHeaderFor(sys::ReleaseTarget target) {
  switch (target) {
    case sys::ReleaseTarget::Win64: return PeHeader(0x8664, 0x20B);
    case sys::ReleaseTarget::Win32: return PeHeader(0x014C, 0x10B, 0x0102);
    case sys::ReleaseTarget::LinuxX8664: return ElfHeader(2, 1, 3, 62);
  }
  return {};
}

}  // namespace fixtures
