#include <winsock2.h>
#include <windows.h>

#include "sys/Files.h"

namespace sys {

std::string CurrentDirectory() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
  // If the buffer is too small, the call returns the size it needs, terminator included, so a
  // value above MAX_PATH means there is no path to use.
  if (length == 0 || length > MAX_PATH) return {};
  return std::string(buffer, length);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder yields the bare name, and an existing separator is not doubled: "C:\" and
  // "a.txt" give "C:\a.txt".
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

// Also true for a folder, since only the presence of attributes is tested.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool RemoveFile(const std::string& path) {
  // A file that is already gone counts as removed; a missing folder on the way to it does not.
  return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool InitializeNetworking() {
  // Version 1.1, as the client has always asked for; cleaned up at process exit.
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
  // Constructed when control first reaches it, so WSACleanup is registered only after a successful
  // WSAStartup.
  static struct Cleanup {
    ~Cleanup() { WSACleanup(); }
  } cleanup;
  return true;
}

}  // namespace sys

namespace sys {

const char* UpdateScriptFileName() { return "Launcher_update.bat"; }
const char* BackupFileName() { return "Launcher_back_up.exe"; }
const char* UpdateDownloadFileName() { return "Launcher_update_new.exe"; }
const char* UpdateLockFileName() { return "Launcher_update.lock"; }

}  // namespace sys

#include <cstdint>
#include <vector>

namespace sys {
namespace {

// A security descriptor whose protected DACL grants the running user alone full access: nothing
// is inherited from the folder, so other users of the machine cannot read the file.
class OwnerOnlySecurity {
 public:
  OwnerOnlySecurity() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD size = 0;
    // This call is expected to fail; it only reports the size needed.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // Rounds up to whole 8-byte elements and never to none: 44 bytes give 44 / 8 + 1 = 6 elements,
    // or 48 bytes.
    user_.resize(size / sizeof(std::uint64_t) + 1);
    const bool gotUser = GetTokenInformation(token, TokenUser, user_.data(), size, &size) != 0;
    CloseHandle(token);
    if (!gotUser) return;
    // The SID lies inside user_, so that buffer must stay unchanged while sid is in use.
    PSID sid = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(sid);
    acl_.resize(aclSize / sizeof(std::uint64_t) + 1);
    ACL* acl = reinterpret_cast<ACL*>(acl_.data());
    if (!InitializeAcl(acl, aclSize, ACL_REVISION) || !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid) ||
        !InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
      return;
    }
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
    ready_ = true;
  }
  // attributes_ points to descriptor_, which points into acl_; a copy would still refer to the
  // original's members.
  OwnerOnlySecurity(const OwnerOnlySecurity&) = delete;
  OwnerOnlySecurity& operator=(const OwnerOnlySecurity&) = delete;
  bool Ready() const { return ready_; }
  SECURITY_ATTRIBUTES* Attributes() { return &attributes_; }

 private:
  std::vector<std::uint64_t> user_;  // TOKEN_USER, aligned for its pointer
  std::vector<std::uint64_t> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
  bool ready_ = false;
};

}  // namespace

std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  // A bare file name has no folder; JoinPath turns the empty result back into a bare name.
  if (slash == std::string::npos) return {};
  // "C:\Launcher.exe" lies in "C:\", not in the drive-relative "C:".
  if (slash == 2 && path[1] == ':') return path.substr(0, 3);
  return path.substr(0, slash);
}

// A writer that must know whether its bytes reached the disk calls Close itself and looks.
OutputFile::~OutputFile() { static_cast<void>(Close()); }

bool OutputFile::CreateNew(const std::string& path, FileAccess access) {
  static_cast<void>(Close());  // the previous file, if any: the new one is what is asked
  OwnerOnlySecurity security;
  if (access == FileAccess::OwnerOnly && !security.Ready()) return false;
  // CREATE_NEW fails on any existing name, a link included, so nothing is followed or reused.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                            access == FileAccess::OwnerOnly ? security.Attributes() : nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file != INVALID_HANDLE_VALUE) handle_ = reinterpret_cast<std::intptr_t>(file);
  return IsOpen();
}

bool OutputFile::OpenAppend(const std::string& path) {
  static_cast<void>(Close());  // the previous file, if any: the new one is what is asked
  OwnerOnlySecurity security;
  if (!security.Ready()) return false;
  // FILE_APPEND_DATA alone: every WriteFile lands at the end as one piece, whoever else appends.
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, security.Attributes(),
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // A link (a reparse point) at the name is opened itself, never followed: refused, as is
  // anything but a plain file.
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(file, &information) ||
      (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    CloseHandle(file);
    return false;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return true;
}

bool OutputFile::Write(const void* data, std::size_t size) {
  if (!IsOpen()) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // WriteFile takes a 32-bit count, so large data goes out in pieces of at most 1 GiB: 2.5 GiB
    // takes pieces of 1, 1 and 0.5.
    const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    // A write of zero bytes is treated as failure, or the loop might never end. Pieces already
    // written stay in the file.
    if (!::WriteFile(reinterpret_cast<HANDLE>(handle_), bytes, piece, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

bool OutputFile::Close() {
  if (!IsOpen()) return true;
  const bool closed = CloseHandle(reinterpret_cast<HANDLE>(handle_)) != 0;
  // Cleared even when CloseHandle fails, so the same handle is never closed twice. The destructor
  // drops the result; a caller who needs it must call Close itself.
  handle_ = kNone;
  return closed;
}

}  // namespace sys
