#pragma once
// The start-up step that keeps a desktop shortcut to the client: looked for and, when none points
// to the running executable, created with the skin's shortcut name (shortcutName, "Tamsel"
// unless the skin names its own) plus the platform's shortcut extension. Skipped when the client
// was started from the desktop folder itself. Nothing here fails visibly.
#include <string>

#include "config/SkinConfig.h"

enum class ShortcutStep {
  NoDesktop,         // the platform names no desktop folder, or the executable's path is unknown
  StartedInDesktop,  // the current directory is the desktop folder: nothing looked for
  Present,           // a shortcut on the desktop already points to the executable
  Created,           // the shortcut was written (or overwritten)
  NotCreated,        // writing it failed
};

// The step with its inputs given: the comparison of the two folders is exact (bytes, letter case).
// `name` (code page 936) is the shortcut's name; one that is no plain file name, or that the
// platform's paths cannot write, gives way to "Tamsel".
ShortcutStep EnsureDesktopShortcut(const std::string& currentDirectory, const std::string& desktopFolder,
                                   const std::string& executablePath,
                                   const std::string& name = config::kDefaultShortcutName);

const char* ShortcutStepName(ShortcutStep step);
