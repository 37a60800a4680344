#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "sys/ExecutableFile.h"
#include "sys/PrivateFolders.h"

namespace sys {

bool MakeOwnerOnlyFolder(const std::string& path) {
  if (path.empty()) return false;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  // Whatever stands there now: a folder of ours (made just now or earlier, perhaps wider), or
  // something that is refused; opened without following a link.
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  bool ok = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid();
  if (ok && (status.st_mode & 07777) != 0700) ok = fchmod(fd, 0700) == 0;
  close(fd);
  return ok;
}

void PrepareBrowserDataFolders() {
  // WebKit names the folders after the program: its name as GLib knows it, else the
  // executable's file name.
  std::vector<std::string> names;
  if (const char* name = g_get_prgname()) names.emplace_back(name);
  const std::string executable = ExecutablePath();
  const std::string file = executable.substr(executable.rfind('/') + 1);
  if (!file.empty() && (names.empty() || names.front() != file)) names.push_back(file);
  for (const char* base : {g_get_user_cache_dir(), g_get_user_data_dir()}) {
    if (!base || !*base) continue;
    // Missing base folders are made as desktops make them, for the user alone (0700).
    if (g_mkdir_with_parents(base, 0700) != 0) continue;
    for (const std::string& name : names) {
      const std::string folder = std::string(base) + "/" + name;
      const bool made = MakeOwnerOnlyFolder(folder);
      trace::Event("startup").Utf8("step", "private folder").Text("folder", folder).Bool("owner only", made).Write();
    }
  }
}

}  // namespace sys
