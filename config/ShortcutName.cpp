/*
 * Decides whether a skin's shortcut name can serve as a file name, and falls back to the default
 * when it cannot.
 */
#include "config/ShortcutName.h"

namespace config {

bool IsPlainShortcutName(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.back() == '.' || name.back() == ' ') return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto byte = static_cast<unsigned char>(name[i]);
    // A double-byte character's second byte may be any of 0x40-0xFE, '\' and '|' among them.
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < name.size()) {
      // Steps over the second byte unexamined: in 0x95 0x5C the 0x5C belongs to the character and
      // is no backslash.
      ++i;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F || std::string_view("\\/:*?\"<>|").find(static_cast<char>(byte)) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

std::string ShortcutNameOf(const SkinConfig& config) {
  return IsPlainShortcutName(config.shortcutName) ? config.shortcutName : std::string(kDefaultShortcutName);
}

}  // namespace config
