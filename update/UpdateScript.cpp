/*
 * Builds the text of the script that swaps the executable for the download and keeps a backup;
 * nothing here writes or runs it. Both forms first pause about a second, then move the files, then
 * start the new build if asked. Paths are escaped or quoted for the shell that reads them.
 */
#include "update/UpdateScript.h"

namespace update {
namespace {

// Doubling % stops cmd from expanding it: a folder named 100% is written as 100%%.
std::string BatchEscaped(std::string_view line) {
  std::string escaped;
  for (const char c : line) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '%') {
      escaped += "%%";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace

std::string WindowsBatchScript(std::string_view executable, std::string_view download, AfterReplace after) {
  const std::size_t slash = executable.rfind('\\');
  const std::string_view name = slash == std::string_view::npos ? executable : executable.substr(slash + 1);
  const std::string folder(slash == std::string_view::npos ? std::string_view() : executable.substr(0, slash + 1));
  const std::string e = "\"" + std::string(executable) + "\"";
  const std::string n = "\"" + std::string(name) + "\"";
  const std::string backup = "Launcher_back_up.exe";
  // %SystemRoot% is cmd's to expand: this line is not escaped.
  std::string script = "@\"%SystemRoot%\\System32\\ping.exe\" 127.0.0.1 -n 2 -w 1000 > nul \r\n";
  // (A && B) || C: the backup is renamed back when the download's rename failed, and C fails
  // harmlessly when A did (the executable is still at its name).
  script += BatchEscaped("rename " + e + " \"" + backup + "\" && rename \"" + std::string(download) + "\" " + n +
                         " || rename \"" + folder + backup + "\" " + n) +
            "\r\n";
  // This line runs whatever the renames did, so after a restored backup the old build starts.
  if (after == AfterReplace::StartNewBuild) script += BatchEscaped(e) + "\r\n";
  return script;
}

// A single quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  quoted += "'";
  return quoted;
}

std::string PosixShellScript(std::string_view executable, std::string_view backup, std::string_view download,
                             AfterReplace after) {
  const std::string e = ShellQuote(executable);
  const std::string b = ShellQuote(backup);
  const std::string d = ShellQuote(download);
  std::string script = "#!/bin/sh\n";
  script += "/bin/sleep 1\n";
  script += "/bin/chmod 755 -- " + d + " || exit 1\n";
  // The hard link leaves the executable at its name until mv replaces it; a failed link is
  // ignored, and the swap goes on without a new backup.
  script += "/bin/ln -f -- " + e + " " + b + " 2>/dev/null\n";
  script += "/bin/mv -f -- " + d + " " + e + " || exit 1\n";
  if (after == AfterReplace::StartNewBuild) script += "exec " + e + "\n";
  return script;
}

}  // namespace update
