#pragma once
// The script that replaces the running executable by the verified download once this process
// has ended: it waits a moment, puts the download in the executable's place (keeping the old
// build as the backup) and starts it. The next start removes the backup and the script.
//
// Killed between any two of its lines, a script leaves a file at the executable's path that
// starts: the old build or the new one, never nothing (docs/updates.md has the whole matrix).
#include <string>
#include <string_view>

namespace update {

// What the script does once the new build is in place: start it (an update while no game runs,
// and a restart the player asked for), or end (the player closed the game window).
enum class AfterReplace { StartNewBuild, End };

// Windows: three lines, each ending in CR LF: a one-second wait; the executable renamed to the
// backup name, the download renamed to the executable's name and, should that rename fail, the
// backup renamed back, all on one line so that no kill between lines finds the executable's
// path empty (a running executable cannot be replaced in place on Windows, only renamed away,
// and another client may still be running it); the executable started. The
// download lies beside the executable, so its bare-name rename lands at the executable's path.
// In lines 2 and 3 every backslash is doubled and every '%' is written "%%" (cmd expands %...%
// even between double quotes, so a path holding one would otherwise change). `executable` is
// the running executable's full path, `download` the verified download's; the backup is
// "Launcher_back_up.exe" beside the executable. The wait calls the system's own ping by its
// full path: cmd looks for a bare name in the current folder first, where a planted ping.bat
// would run instead (and never return); the script is started in the executable's folder too.
// With AfterReplace::End the third line is left out.
std::string WindowsBatchScript(std::string_view executable, std::string_view download,
                               AfterReplace after = AfterReplace::StartNewBuild);

// POSIX sh: the same steps with every path in single quotes (an embedded ' written '\''), so
// no byte of a path is ever read as shell syntax. The download is made executable first, the
// backup is a hard link to the old build (where the file system allows one), and the download
// is renamed onto the executable's path, which replaces it in one step: the path always holds
// the old build or the new one. Every command is named by its absolute path, so that nothing
// on the player's PATH stands in for it. With AfterReplace::End the new build is not started.
std::string PosixShellScript(std::string_view executable, std::string_view backup, std::string_view download,
                             AfterReplace after = AfterReplace::StartNewBuild);

// `text` between single quotes for sh.
std::string ShellQuote(std::string_view text);

}  // namespace update
