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
  // lstat does not follow links, so a dangling symlink still counts as existing.
  return lstat(path.c_str(), &info) == 0;
}

// A file that is already gone counts as removed.
bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

bool InitializeNetworking() { return true; }

}  // namespace sys

namespace sys {

const char* UpdateScriptFileName() { return "Launcher_update.sh"; }
const char* BackupFileName() { return "Launcher_back_up"; }
const char* UpdateDownloadFileName() { return "Launcher_update_new"; }
const char* UpdateLockFileName() { return "Launcher_update.lock"; }

}  // namespace sys

#include <fcntl.h>

namespace sys {

std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // "/a" gives "/" rather than an empty string; "/a/b" gives "/a".
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A writer that must know whether its bytes reached the disk calls Close itself and looks.
OutputFile::~OutputFile() { static_cast<void>(Close()); }

bool OutputFile::CreateNew(const std::string& path, FileAccess access) {
  static_cast<void>(Close());  // the previous file, if any: the new one is what is asked
  const mode_t mode = access == FileAccess::OwnerOnly ? 0600 : 0644;
  handle_ = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (handle_ < 0) handle_ = kNone;
  return IsOpen();
}

bool OutputFile::OpenAppend(const std::string& path) {
  static_cast<void>(Close());  // the previous file, if any: the new one is what is asked
  // Never through a link at the name, and only into a file that is the user's own and readable
  // by nobody else: an existing file keeps its mode, so a wider one would show what is written.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) return false;
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid() ||
      (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (!IsOpen()) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(static_cast<int>(handle_), bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    // write may take only part of the data; the next pass resumes after it.
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool OutputFile::Close() {
  if (!IsOpen()) return true;
  const bool closed = close(static_cast<int>(handle_)) == 0;
  handle_ = kNone;
  return closed;
}

}  // namespace sys
