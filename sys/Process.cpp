#include "sys/Process.h"

namespace sys {

bool StartProgramNative(const std::string& program, const std::string& argument);  // sys/<platform>/Process*.cpp

namespace {
std::function<bool(const std::string&, const std::string&)>& Override() {
  static std::function<bool(const std::string&, const std::string&)> starter;
  return starter;
}
}  // namespace

bool StartProgram(const std::string& program, const std::string& argument) {
  if (Override()) return Override()(program, argument);
  return StartProgramNative(program, argument);
}

void SetProgramStarterForTests(std::function<bool(const std::string&, const std::string&)> starter) {
  Override() = std::move(starter);
}

std::string QuoteWindowsArgument(std::string_view argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos) {
    return std::string(argument);
  }
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      // Backslashes before a quote are doubled and the quote itself is escaped.
      quoted.append(backslashes * 2 + 1, '\\');
    } else {
      quoted.append(backslashes, '\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  // Backslashes before the closing quote are doubled so that they stay backslashes.
  quoted.append(backslashes * 2, '\\');
  quoted.push_back('"');
  return quoted;
}

std::string WindowsCommandLine(std::string_view program, std::string_view argument) {
  // A Windows path cannot contain a double quote, so quoting it whole is enough.
  std::string line = "\"";
  line.append(program).append("\"");
  if (!argument.empty()) line.append("  ").append(QuoteWindowsArgument(argument));
  return line;
}

}  // namespace sys
