#pragma once
// The start-up step that keeps a desktop shortcut to the client: looked for and, when none points
// to the running executable, created as "Tamsel" plus the platform's shortcut extension. Skipped
// when the client was started from the desktop folder itself. Nothing here fails visibly.
#include <string>

// The shortcut's file name is the product's, never the skin's configured title.
inline constexpr char kShortcutTitle[] = "Tamsel";

enum class ShortcutStep {
  NoDesktop,         // the platform names no desktop folder, or the executable's path is unknown
  StartedInDesktop,  // the current directory is the desktop folder: nothing looked for
  Present,           // a shortcut on the desktop already points to the executable
  Created,           // "Tamsel" was written (or overwritten)
  NotCreated,        // writing it failed
};

// The step with its inputs given: the comparison of the two folders is exact (bytes, letter case).
ShortcutStep EnsureDesktopShortcut(const std::string& currentDirectory, const std::string& desktopFolder,
                                   const std::string& executablePath);

const char* ShortcutStepName(ShortcutStep step);
