#pragma once
// The script that replaces the running executable by the verified download once this process
// has ended: it waits a moment, renames the executable to the backup name, puts the download in
// its place and starts it. The next start removes the backup and the script.
#include <string>
#include <string_view>

namespace update {

// Windows: four lines, each ending in CR LF. In lines 2 to 4 every backslash is doubled and
// every '%' is written "%%" (cmd expands %...% even between double quotes, so a path holding
// one would otherwise change). `executable` is the running executable's full path, `download`
// the verified download's; the backup is "Launcher_back_up.exe" beside the executable.
std::string WindowsBatchScript(std::string_view executable, std::string_view download);

// POSIX sh: the same steps with every path in single quotes (an embedded ' written '\''), so
// no byte of a path is ever read as shell syntax. The download is moved onto the executable's
// path (it may lie in another folder) and made executable; when that move fails the backup
// is put back, so the client is never left missing.
std::string PosixShellScript(std::string_view executable, std::string_view backup, std::string_view download);

// `text` between single quotes for sh.
std::string ShellQuote(std::string_view text);

}  // namespace update
