#include <winsock2.h>
#include <windows.h>

#include "sys/Files.h"

namespace sys {

std::string CurrentDirectory() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
  if (length == 0 || length > MAX_PATH) return {};
  return std::string(buffer, length);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool RemoveFile(const std::string& path) {
  return DeleteFileA(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

bool InitializeNetworking() {
  // Version 1.1, as the client has always asked for; cleaned up at process exit.
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
  static struct Cleanup {
    ~Cleanup() { WSACleanup(); }
  } cleanup;
  return true;
}

}  // namespace sys

namespace sys {

const char* UpdateScriptFileName() { return "Launcher_update.bat"; }
const char* BackupFileName() { return "Launcher_back_up.exe"; }

}  // namespace sys
