#pragma once
// The argument text of a page function call: pieces separated by commas, the only separator.
#include <cstddef>
#include <vector>

namespace web {

inline constexpr std::size_t kMaxCallArguments = 8;

// Splits `text` in place: every comma becomes a zero byte. Returns the non-empty pieces in
// written order (consecutive, leading and trailing commas give none); null text gives none.
std::vector<const char*> SplitParametersInPlace(char* text);

}  // namespace web
