#pragma once
// Files and folders the application shell needs.
#include <cstddef>
#include <cstdint>
#include <string>

namespace sys {

// The current directory, or empty when it cannot be read.
std::string CurrentDirectory();
// Joins a folder and a file name with the platform's separator.
std::string JoinPath(const std::string& folder, const std::string& name);
bool FileExists(const std::string& path);
// True when the file is gone afterwards.
[[nodiscard]] bool RemoveFile(const std::string& path);

// The folder part of a full path, without its last separator; empty when there is none.
std::string FolderOfPath(const std::string& path);

// Who may read a file this process creates.
enum class FileAccess {
  OwnerOnly,  // the user alone (mode 0600; on Windows a protected DACL naming only the user)
  Default,    // as the folder and the user's settings give it (mode 0644 less the umask)
};

// One file open for writing. Non-copyable owner of the descriptor or handle; closed once, by
// Close() or at the end of its scope.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates `path`, which must not exist yet: an existing file is never opened, and a link
  // placed at that name is never followed (O_CREAT|O_EXCL|O_NOFOLLOW; CREATE_NEW). The file
  // has `access` from the moment it exists. False when it could not be created.
  [[nodiscard]] bool CreateNew(const std::string& path, FileAccess access);
  // Opens `path` for appending, creating it owner-only when it does not exist. A link at the
  // name is never followed (O_NOFOLLOW; on Windows a reparse point is refused), and an existing
  // file is refused unless it is a plain file of this user's readable by nobody else (POSIX).
  // Each Write is one append of the whole piece, so the lines of several processes never
  // interleave.
  [[nodiscard]] bool OpenAppend(const std::string& path);
  bool IsOpen() const { return handle_ != kNone; }
  [[nodiscard]] bool Write(const void* data, std::size_t size);
  // True when everything written has reached the file.
  [[nodiscard]] bool Close();

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;  // a descriptor, or a HANDLE
};

// Whatever the platform needs before networking (Windows Sockets 1.1 on Windows).
[[nodiscard]] bool InitializeNetworking();

}  // namespace sys

namespace sys {

// The self-update's files beside the executable (and, from clients before the update moved
// beside it, in the current directory): the update script, the backup of the replaced
// executable, the verified download waiting for the script, and the lock.
const char* UpdateScriptFileName();
const char* BackupFileName();
const char* UpdateDownloadFileName();
const char* UpdateLockFileName();

}  // namespace sys
