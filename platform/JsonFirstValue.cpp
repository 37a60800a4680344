#include "platform/JsonFirstValue.h"

#include <cstring>
#include <string>

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where a scalar at the root ends: the parser then judges the token on its own.
bool EndsScalar(char c) {
  return IsBlank(c) || c == '/' || c == '"' || c == '[' || c == ']' || c == '{' || c == '}' || c == ',' || c == ':';
}

}  // namespace

std::optional<FirstValue> TakeFirstValue(std::string_view body, int nestingLimit, std::size_t padding) {
  const std::size_t n = body.size();
  FirstValue value;
  value.bytes.reset(new char[n + padding]);
  char* const b = value.bytes.get();
  if (n != 0) std::memcpy(b, body.data(), n);
  std::memset(b + n, 0, padding);

  auto done = [&](std::size_t end) -> std::optional<FirstValue> {
    // The parser's padding starts right after the value: what followed it is not read.
    std::memset(b + end, 0, n - end);
    value.size = end;
    return std::move(value);
  };

  int depth = 0;  // open containers
  std::size_t i = 0;
  while (i < n) {
    const char c = b[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (c == '/') {
      // A comment reads as blanks: `/* ... */`, or `//` up to the end of its line.
      if (i + 1 >= n) return std::nullopt;
      if (b[i + 1] == '*') {
        std::size_t end = i + 2;
        while (end + 1 < n && !(b[end] == '*' && b[end + 1] == '/')) ++end;
        if (end + 1 >= n) return std::nullopt;
        std::memset(b + i, ' ', end + 2 - i);
        i = end + 2;
      } else if (b[i + 1] == '/') {
        std::size_t end = i + 2;
        while (end < n && b[end] != '\n' && b[end] != '\r') ++end;
        std::memset(b + i, ' ', end - i);
        i = end;
      } else {
        return std::nullopt;
      }
      continue;
    }
    if (c == ']' || c == '}') {
      if (depth == 0) return std::nullopt;
      ++i;
      if (--depth == 0) return done(i);
      continue;
    }
    // Anything else starts or continues a value inside the innermost container; in a container
    // at the limit no value may start at all (and `,` or `:` can only follow one).
    if (depth >= nestingLimit) return std::nullopt;
    if (c == '"') {
      // The closing quote is the first one after an even number of backslashes.
      std::size_t from = i + 1;
      for (;;) {
        const void* quote = std::memchr(b + from, '"', n - from);
        if (!quote) return std::nullopt;
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(quote) - b);
        std::size_t run = at;
        while (run > i + 1 && b[run - 1] == '\\') --run;
        from = at + 1;
        if ((at - run) % 2 == 0) break;
      }
      i = from;
      if (depth == 0) return done(i);
      continue;
    }
    if (c == '[' || c == '{') {
      ++depth;
      ++i;
      continue;
    }
    if (depth == 0) {
      std::size_t end = i + 1;
      while (end < n && !EndsScalar(b[end])) ++end;
      return done(end);
    }
    ++i;
  }
  return std::nullopt;
}

void WidenBigIntegers(char* bytes, std::size_t size) {
  std::size_t i = 0;
  while (i < size) {
    const char c = bytes[i];
    if (c == '"') {
      ++i;
      while (i < size && bytes[i] != '"') i += bytes[i] == '\\' ? 2 : 1;
      ++i;
      continue;
    }
    const bool digit = c >= '0' && c <= '9';
    if (!digit && c != '-') {
      ++i;
      continue;
    }
    std::size_t end = i;
    bool integer = true;
    while (end < size && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == '-' || bytes[end] == '+' ||
                          bytes[end] == '.' || bytes[end] == 'e' || bytes[end] == 'E')) {
      if (bytes[end] == '.' || bytes[end] == 'e' || bytes[end] == 'E' || (end > i && bytes[end] == '-') ||
          bytes[end] == '+') {
        integer = false;
      }
      ++end;
    }
    const std::size_t first = c == '-' ? i + 1 : i;  // the first digit
    const std::size_t digits = end > first ? end - first : 0;
    if (integer && digits >= 20) {
      // d.ddd…e<digits - 1>, exactly as long as the digits it replaces.
      const std::string exponent = std::to_string(digits - 1);
      const std::size_t mantissa = digits - 3 - exponent.size();  // digits after the point
      char* out = bytes + first;
      // out[0] stays the first digit; the following digits move one place right.
      std::memmove(out + 2, out + 1, mantissa);
      out[1] = '.';
      out[2 + mantissa] = 'e';
      std::memcpy(out + 3 + mantissa, exponent.data(), exponent.size());
    }
    i = end > i ? end : i + 1;
  }
}

}  // namespace platform
