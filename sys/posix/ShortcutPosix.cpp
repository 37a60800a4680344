// The desktop shortcut as a desktop entry: "<desktop>/Tamsel.desktop" with the program's path as
// the first argument of its Exec= line. Paths are bytes here and stay bytes: nothing is
// converted, so the comparison with the executable's path is exact.
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "sys/CodePage.h"
#include "sys/Shortcut.h"

namespace sys {
namespace {

constexpr std::string_view kExtension = ".desktop";
// The first shortcut file listed and at most this many more are read.
constexpr int kFurtherShortcutsExamined = 1001;
constexpr std::size_t kMaxEntryBytes = 1 << 20;

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return {};
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// One value of user-dirs.dirs: "$HOME/<rest>" or an absolute path between double quotes, with
// backslash escapes. Anything else names no folder (the file's own rules).
std::string UserDirValue(std::string_view value, const std::string& home) {
  value = TrimBlanks(value);
  if (value.size() < 2 || value.front() != '"') return {};
  value.remove_prefix(1);
  std::string path;
  if (value.substr(0, 5) == "$HOME") {
    value.remove_prefix(5);
    if (!value.empty() && value.front() != '/' && value.front() != '"') return {};
    path = home;
  } else if (value.empty() || value.front() != '/') {
    return {};
  }
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '"') return path;
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    path += value[i];
  }
  return {};  // no closing quote
}

std::string ConfiguredDesktop(const std::string& home) {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  const std::string config =
      configHome && configHome[0] == '/' ? std::string(configHome) : home + "/.config";
  std::ifstream file(config + "/user-dirs.dirs", std::ios::binary);
  std::string line, desktop;
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
  while (std::getline(file, line)) {
    const std::string_view text = TrimBlanks(line);
    if (text.substr(0, kKey.size()) != kKey) continue;
    if (std::string value = UserDirValue(text.substr(kKey.size()), home); !value.empty()) desktop = value;
  }
  return desktop;
}

// A string value of a desktop entry: \s \n \t \r \\ stand for their characters.
std::string UnescapeString(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's': out += ' '; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      default: out += '\\'; out += value[i];
    }
  }
  return out;
}

std::string EscapeString(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// GLib (and with it GNOME's and most desktops' launchers) takes the program of an entry from
// the Exec line without undoing "%%", and refuses the entry when no such program exists: a
// program path with a percent sign has no entry such desktops start.
bool ProgramPathFitsAnEntry(std::string_view path) { return path.find('%') == std::string_view::npos; }

// The first argument of an Exec command line (after string unescaping): the program. Quoted
// arguments take a backslash before " ` $ and \. Empty when the line holds no program, a quote
// is left open, or the program holds a percent sign (see ProgramPathFitsAnEntry).
std::string ExecProgram(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::string raw;
  if (i < line.size() && line[i] == '"') {
    bool closed = false;
    for (++i; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\' && i + 1 < line.size() && std::string_view("\"`$\\").find(line[i + 1]) != std::string_view::npos) {
        raw += line[++i];
        continue;
      }
      raw += c;
    }
    if (!closed) return {};
  } else {
    while (i < line.size() && line[i] != ' ') raw += line[i++];
  }
  if (!ProgramPathFitsAnEntry(raw)) return {};
  return raw;
}

// The program as one quoted Exec argument: every path without a percent sign survives, spaces
// and quotes included, and the desktop never splits it or expands anything in it.
std::string QuoteExecArgument(std::string_view path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The Exec value of the [Desktop Entry] group, string escapes undone; false when it has none.
bool ReadExecValue(const std::string& path, std::string& value) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  // Real entries, translations and all, stay far below this; anything larger on the desktop is
  // not read into memory.
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < 0 || static_cast<std::size_t>(size) > kMaxEntryBytes) return false;
  file.seekg(0);
  std::string content(static_cast<std::size_t>(size), '\0');
  if (!file.read(content.data(), size)) return false;
  std::istringstream lines(content);
  std::string line;
  bool inEntry = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string_view text = TrimBlanks(line);
    if (text.empty() || text.front() == '#') continue;
    if (text.front() == '[') {
      inEntry = text == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || TrimBlanks(text.substr(0, equals)) != "Exec") continue;
    std::string_view raw = text.substr(equals + 1);
    while (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
    value = UnescapeString(raw);
    return true;
  }
  return false;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string FileStem(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  if (EndsWith(name, kExtension) && name.size() > kExtension.size()) name.resize(name.size() - kExtension.size());
  return name;
}

// Owns a directory listing.
class DirListing {
 public:
  explicit DirListing(const std::string& path) : dir_(opendir(path.c_str())) {}
  ~DirListing() {
    if (dir_) closedir(dir_);
  }
  DirListing(const DirListing&) = delete;
  DirListing& operator=(const DirListing&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

}  // namespace

std::string DesktopFolder() {
  const std::string home = HomeFolder();
  if (home.empty()) return {};
  std::string desktop = ConfiguredDesktop(home);
  if (desktop.empty()) desktop = home + "/Desktop";
  desktop = WithoutTrailingSlashes(desktop);
  return IsFolder(desktop) ? desktop : std::string();
}

const char* ShortcutExtension() { return kExtension.data(); }

std::string ShortcutFileName(std::string_view name) {
  if (name.empty()) return {};
  return Cp936ToUtf8(name) + std::string(kExtension);
}

bool ReadShortcutTarget(const std::string& linkPath, std::string& target) {
  std::string exec;
  if (!ReadExecValue(linkPath, exec)) return false;
  std::string program = ExecProgram(exec);
  if (program.empty()) return false;
  target = std::move(program);
  return true;
}

bool ShortcutExists(const std::string& executablePath, const std::string& desktopFolder) {
  if (executablePath.empty() || desktopFolder.empty()) return false;
  DirListing listing(desktopFolder);
  if (!listing.get()) return false;
  int further = -1;  // the first match is not counted among the further ones
  while (const dirent* entry = readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (!EndsWith(name, kExtension)) continue;
    if (++further > kFurtherShortcutsExamined) break;
    std::string target;
    const std::string path = desktopFolder + "/" + std::string(name);
    if (ReadShortcutTarget(path, target) && target == executablePath) return true;
  }
  return false;
}

void CreateShortcut(const std::string& target, const std::string& linkPath, const std::string& iconPath) {
  if (!ProgramPathFitsAnEntry(target)) return;  // no entry at all rather than one desktops refuse
  std::ostringstream entry;
  entry << "[Desktop Entry]\nType=Application\nName=" << EscapeString(FileStem(linkPath))
        << "\nExec=" << EscapeString(QuoteExecArgument(target)) << "\n";
  if (!iconPath.empty()) entry << "Icon=" << EscapeString(iconPath) << "\n";
  entry << "Terminal=false\n";
  const std::string text = entry.str();

  // Written beside the final name and renamed over it, so an existing shortcut is replaced
  // whole or not at all. Desktops launch only entries their owner may execute.
  // The partial name is guessable: one left there (by an earlier run of this pid, or planted as
  // a link) goes first, and the name is created afresh, never written through.
  const std::string partial = linkPath + ".partial-" + std::to_string(getpid());
  unlink(partial.c_str());
  const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
  if (fd < 0) return;
  bool written = fchmod(fd, 0755) == 0;
  for (std::size_t done = 0; written && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) written = false;
    else done += static_cast<std::size_t>(n);
  }
  written = close(fd) == 0 && written;
  if (!written || std::rename(partial.c_str(), linkPath.c_str()) != 0) unlink(partial.c_str());
}

}  // namespace sys
