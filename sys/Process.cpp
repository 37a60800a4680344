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

std::u16string QuoteWindowsArgument(std::u16string_view argument) {
  if (!argument.empty() && argument.find_first_of(u" \t\n\v\"") == std::u16string_view::npos) {
    return std::u16string(argument);
  }
  std::u16string quoted = u"\"";
  std::size_t backslashes = 0;
  for (const char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      // Backslashes before a quote are doubled and the quote itself is escaped.
      quoted.append(backslashes * 2 + 1, u'\\');
    } else {
      quoted.append(backslashes, u'\\');
    }
    backslashes = 0;
    quoted.push_back(c);
  }
  // Backslashes before the closing quote are doubled so that they stay backslashes.
  quoted.append(backslashes * 2, u'\\');
  quoted.push_back(u'"');
  return quoted;
}

std::u16string WindowsCommandLine(std::u16string_view program, std::u16string_view argument) {
  // A Windows path cannot contain a double quote, so quoting it whole is enough.
  std::u16string line = u"\"";
  line.append(program).append(u"\"");
  if (!argument.empty()) line.append(u"  ").append(QuoteWindowsArgument(argument));
  return line;
}

}  // namespace sys
