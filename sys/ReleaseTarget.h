#pragma once
// Which client a release is for. A release signature names its target, and the updater puts a
// download in place only when it is an executable of the running client's own kind: a Windows
// build served to a Linux client (or the reverse) would replace a client with a file that
// cannot start.
//
// Thread contract: every function may be called from any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace sys {

enum class ReleaseTarget { Win64, Win32, LinuxX8664 };

// The name the signed message carries: "win64", "win32", "linux-x86_64".
const char* ReleaseTargetName(ReleaseTarget target);
[[nodiscard]] std::optional<ReleaseTarget> ReleaseTargetFromName(std::string_view name);

// How many leading bytes of a file ReleaseTargetOfImage needs at most: the PE headers of every
// linker in use begin within the first few hundred bytes.
inline constexpr std::size_t kReleaseTargetHeadBytes = 4096;

// The target an executable's first bytes (at most kReleaseTargetHeadBytes count) show: an x86-64
// PE32+ or an i386 PE32 executable image (not a DLL), or a little-endian x86-64 ELF64 program
// (executable or position-independent). Anything else, or too few bytes, is no target.
[[nodiscard]] std::optional<ReleaseTarget> ReleaseTargetOfImage(const std::uint8_t* data, std::size_t size);

// The target of this build of the client (its backend says which).
ReleaseTarget NativeReleaseTarget();

}  // namespace sys
