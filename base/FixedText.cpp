/*
 * Fits code page 936 text into fixed fields and reads integers from text. Neither job reports
 * failure: a cut can come out empty, text without digits gives 0, and large numbers stop at the
 * int limits.
 */
#include "base/FixedText.h"

#include <climits>
#include <cstdint>

namespace base {

std::string CutToCapacity(std::string_view cp936, std::size_t capacity) {
  return std::string(cp936.substr(0, CutLengthToCapacity(cp936, capacity)));
}

std::size_t CutLengthToCapacity(std::string_view cp936, std::size_t capacity) {
  if (capacity == 0) return 0;
  // Strictly less, because a text of exactly capacity bytes leaves no room for the terminator.
  if (cp936.size() < capacity) return cp936.size();
  const std::size_t limit = capacity - 1;
  // Walk characters from the start: a byte 0x81..0xFE opens a two-byte character.
  std::size_t end = 0;
  while (end < limit) {
    const unsigned char c = static_cast<unsigned char>(cp936[end]);
    const std::size_t width = (c >= 0x81 && c <= 0xFE && end + 1 < cp936.size()) ? 2 : 1;
    // With capacity 4 the limit is 3: two ASCII bytes and a double-byte character would need 4, so
    // the cut ends at 2.
    if (end + width > limit) break;
    end += width;
  }
  return end;
}

int ParseIntLikeAtoi(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding the value at INT_MAX + 1 keeps the next multiplication within 64 bits, yet still
    // lets a minus sign reach INT_MIN.
    if (value > static_cast<std::int64_t>(INT_MAX) + 1) {
      value = static_cast<std::int64_t>(INT_MAX) + 1;
    }
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace base
