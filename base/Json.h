#pragma once
// Minimal JSON writing for the trace and the tools: quoting only (reading uses jsoncpp).
#include <string>
#include <string_view>

namespace json {

// Appends "text" with JSON escapes. Bytes that are not valid UTF-8 are replaced by U+FFFD so
// that the output is always valid JSON.
void AppendQuoted(std::string& out, std::string_view text);

}  // namespace json
