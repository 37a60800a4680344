#pragma once
// Texts of the configuration live in fields of a fixed capacity in bytes, terminator included.
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// The longest prefix of a code page 936 text that fits a field of `capacity` bytes (so at most
// capacity - 1 bytes), never ending in the first byte of a double-byte character.
std::string CutToCapacity(std::string_view cp936, std::size_t capacity);
// The length of that prefix.
std::size_t CutLengthToCapacity(std::string_view cp936, std::size_t capacity);

// The C library's atoi, without its undefined behaviour on overflow: leading blanks, an optional
// sign, decimal digits up to the first other character; out-of-range values saturate.
int ParseIntLikeAtoi(std::string_view text);

}  // namespace base
