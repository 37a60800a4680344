#pragma once
// The desktop shortcut's name from the skin (shortcutName), and what makes it usable: it
// becomes a file name in the desktop folder, so it must name one plain file there.
#include <string>
#include <string_view>

#include "config/SkinConfig.h"

namespace config {

// Whether `name` (code page 936) is one plain file name on every platform: not empty, none of
// the bytes control characters and \ / : * ? " < > | (a second byte of a double-byte character
// excepted), not starting with a dot (a hidden file, or the folder itself or its parent), not
// ending in a dot or a blank (Windows drops them).
bool IsPlainShortcutName(std::string_view name);

// The name the desktop shortcut gets: shortcutName when it is plain, else the default.
std::string ShortcutNameOf(const SkinConfig& config);

}  // namespace config
