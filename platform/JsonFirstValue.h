#pragma once
// The platform's answers have always been read leniently: comments allowed, anything after the
// first value ignored. Our JSON parser reads strict JSON from a padded buffer and judges every
// byte of it. This takes the first value of a body into such a buffer with its comments blanked,
// so the parser sees exactly what the answer's value is, and checks the nesting on the way.
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace platform {

struct FirstValue {
  std::unique_ptr<char[]> bytes;  // `size` bytes of the value, then the padding (zero bytes)
  std::size_t size = 0;
};

// None when the body holds no complete first value (nothing, a cut-off container or string, an
// unterminated comment, a lone '/', a closing bracket first) or when a value sits deeper than
// `nestingLimit` levels (the root is level 1; a scalar inside a container is one level deeper).
// Only the structure is checked here; the parser judges everything else.
std::optional<FirstValue> TakeFirstValue(std::string_view body, int nestingLimit, std::size_t padding);

// Our parser refuses an integer that no 64-bit integer holds, where JSON has no such limit (and
// the answers were always read with such numbers as doubles). This rewrites, in place and at the
// same length, every integer of 20 digits or more outside strings as the same number in exponent
// form (`d.ddd…eNN`), which the parser reads as a double. The bytes must be a JSON value.
void WidenBigIntegers(char* bytes, std::size_t size);

}  // namespace platform
