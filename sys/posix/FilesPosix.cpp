#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "sys/Files.h"

namespace sys {

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

bool InitializeNetworking() { return true; }

}  // namespace sys

namespace sys {

const char* UpdateScriptFileName() { return "Launcher_update.sh"; }
const char* BackupFileName() { return "Launcher_back_up"; }

}  // namespace sys
