#pragma once
// Parts the answer readers share (platform/PlatformAnswer.cpp, platform/ServerListAnswer.cpp).
#include <simdjson.h>

#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "platform/PlatformAnswer.h"

namespace platform::answer {

inline constexpr char kNotJson[] = "unparsable answer";
inline constexpr char kFailedSuccessTest[] = "errno not 0";
inline constexpr char kNoData[] = "data missing";
inline constexpr char kNoField[] = "field missing";
inline constexpr char kNoMemory[] = "out of memory";

// A body, and whether kAnswerPadding bytes after it may be read.
struct Body {
  std::string_view bytes;
  bool padded;
};

// One parsed answer (the whole document): the parser owns the document the root refers to.
class Document {
 public:
  // The reader's features as the platform's answers have always been read: comments allowed,
  // any value as root, anything after the first value ignored, strict JSON otherwise, and the
  // nesting limit.
  bool Parse(Body input);
  simdjson::dom::element Root() const { return root_; }

 private:
  std::unique_ptr<char[]> bytes_;
  simdjson::dom::parser parser_;
  simdjson::dom::element root_;
};

// `errno`'s text passes when its leading integer, read like atoi, is 0. The bytes count up to a
// NUL, as a C string would end there.
bool ErrnoPasses(std::string_view code);

// A reader that runs out of memory gives no result instead of throwing at its caller.
template <typename T, typename Read>
Answer<T> Guarded(Read read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    return {std::nullopt, kNoMemory};
  }
}

// Type 5 (platform/ServerListAnswer.cpp).
Answer<ServerTable> ReadServerList(Body body);

}  // namespace platform::answer
