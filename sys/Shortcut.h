#pragma once
// The desktop shortcut to the running executable: a shell link (.lnk) on Windows, a desktop
// entry (.desktop) whose Exec= line names the program elsewhere. Targets are compared byte for
// byte, letter case included and without any path normalisation, so that a shortcut naming the
// program in another spelling does not count. No operation reports a failure: a shortcut that
// cannot be read does not point anywhere, one that cannot be written is simply missing.
//
// Thread contract: any thread; on Windows each call initialises the component system on the
// calling thread for its own duration.
#include <string>
#include <string_view>

namespace sys {

// The user's desktop folder (never created here), without a trailing separator; empty when
// the platform does not name one or it does not exist. Windows: the shell's desktop
// directory. Elsewhere: XDG_DESKTOP_DIR from $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config), else $HOME/Desktop.
std::string DesktopFolder();

// The platform's shortcut file extension, dot included: ".lnk" or ".desktop".
const char* ShortcutExtension();

// The file name of a shortcut called `name` (code page 936): the name in the encoding of the
// platform's paths (the ANSI code page on Windows, UTF-8 elsewhere) with the extension added.
// Empty when that encoding cannot write the name.
std::string ShortcutFileName(std::string_view name);

// True when a shortcut file in `desktopFolder` has exactly `executablePath` as its target.
// Looks at the first shortcut file listed and at most 1,001 more. False when either argument
// is empty or the folder cannot be listed.
bool ShortcutExists(const std::string& executablePath, const std::string& desktopFolder);

// Reads the target of the shortcut file `linkPath` into `target`. False (and `target`
// untouched) when the file cannot be loaded or names no target.
[[nodiscard]] bool ReadShortcutTarget(const std::string& linkPath, std::string& target);

// Writes the shortcut file `linkPath` pointing to `target`, replacing a file of that name;
// `iconPath`, when not empty, becomes its icon. Failures are silent.
void CreateShortcut(const std::string& target, const std::string& linkPath, const std::string& iconPath = {});

}  // namespace sys
