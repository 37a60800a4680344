#pragma once
// Texts of the platform's answers arrive as UTF-8; the client works in code page 936.
#include <string>
#include <string_view>

namespace platform {

// Capacity of a converted answer text in bytes, terminator included.
inline constexpr std::size_t kAnswerTextCapacity = 255;

// The UTF-8 text up to its first NUL, converted to code page 936 and cut to at most 254 bytes
// (never in the middle of a double-byte character).
std::string Utf8ToNarrow(std::string_view utf8);

// An address of an answer (gsurl, logout_url, server_url) up to its first NUL, converted whole
// to code page 936; empty (no address) when the result passes base::kMaxAddressBytes.
std::string Utf8ToNarrowAddress(std::string_view utf8);

// The same conversions appended to `out` (the server list writes every text into one block).
void AppendUtf8ToNarrow(std::string_view utf8, std::string& out);
void AppendUtf8ToNarrowAddress(std::string_view utf8, std::string& out);

}  // namespace platform
