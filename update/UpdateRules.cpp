/*
 * Turns text into the values an update check decides on, and builds its addresses. The functions
 * keep no state and report no errors: unusable input yields zeros or an empty string.
 * ParseVersion's result feeds IsNewer.
 */
#include "update/UpdateRules.h"

#include <cctype>
#include <climits>

namespace update {
namespace {

// atoi over one field: blanks, an optional sign, digits; anything else ends the number. Held to
// the range of int, where atoi would be undefined.
int LeadingInteger(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  long long value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    value = value * 10 + (field[i] - '0');
    // Stopping just past 2^31 keeps `value` far from overflow however many digits follow.
    // 2147483648 itself is let through, so that with a minus sign it becomes exactly INT_MIN;
    // without one it is cut to INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

Version ParseVersion(std::string_view text) {
  int fields[2] = {0, 0};
  int found = 0;
  std::size_t i = 0;
  // Each round skips dots, then reads up to the next one: "1..5.7" gives 1 and 5, and "3" gives 3
  // and 0.
  while (found < 2) {
    while (i < text.size() && text[i] == '.') ++i;
    if (i >= text.size()) break;
    const std::size_t end = text.find('.', i);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    fields[found++] = LeadingInteger(text.substr(i, stop - i));
    i = stop;
  }
  return {fields[0], fields[1]};
}

bool IsNewer(const Version& local, const Version& remote) {
  // Fields compare as numbers, not text, so 1.10 is newer than 1.9.
  return local.major < remote.major || (local.major == remote.major && local.minor < remote.minor);
}

std::string ComposeUpdateUrl(std::string_view server, int port, std::string_view path) {
  if (server.empty()) return {};
  constexpr std::string_view kScheme = "http://";
  bool hasScheme = server.size() >= kScheme.size();
  for (std::size_t i = 0; hasScheme && i < kScheme.size(); ++i) {
    hasScheme = std::tolower(static_cast<unsigned char>(server[i])) == kScheme[i];
  }
  std::string url = hasScheme ? std::string() : std::string(kScheme);
  url.append(server).append(":").append(std::to_string(port)).append(path);
  return url;
}

std::string FileNameOfUrl(std::string_view url) {
  const std::size_t slash = url.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

// 4294967295 comes out as "-1".
std::string TickText(std::uint32_t ticks) { return std::to_string(static_cast<std::int32_t>(ticks)); }

}  // namespace update
