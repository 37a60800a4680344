#include <windows.h>

#include <cstdio>
#include <vector>

#include "sys/ReleaseTarget.h"
#include "sys/SelfUpdate.h"
#include "sys/win32/Handles.h"

namespace sys {

UpdateScriptKind NativeUpdateScriptKind() { return UpdateScriptKind::WindowsBatch; }

ReleaseTarget NativeReleaseTarget() { return sizeof(void*) == 8 ? ReleaseTarget::Win64 : ReleaseTarget::Win32; }

UpdateLock::~UpdateLock() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

UpdateLock::Result UpdateLock::TryLock(const std::string& path) {
  if (handle_ != -1) return Result::Locked;
  // Opened with no sharing: a second opener gets a sharing violation until this handle closes,
  // which the system does when the process ends; the file goes with the handle. The handle is
  // not inheritable, and the script is started without inheriting handles anyway.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION ? Result::Busy : Result::Failed;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return Result::Locked;
}

std::uint32_t TickCountMs() { return GetTickCount(); }

bool RenameOver(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool StartUpdateScript(const std::string& scriptPath) {
  // The system's own cmd, by its full path, without AutoRun commands (/d), in the script's
  // folder (the executable's): started from the player's start folder (often Downloads), cmd
  // would look there first for every bare name. The script is named relative to that folder,
  // so no byte of its path is read by cmd's command line.
  char system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryA(system, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const std::string cmd = std::string(system, length) + "\\cmd.exe";
  const std::size_t slash = scriptPath.find_last_of("\\/");
  if (slash == std::string::npos) return false;
  const std::string folder = scriptPath.substr(0, slash + 1);
  std::string line = "\"" + cmd + "\" /d /c .\\" + scriptPath.substr(slash + 1);
  std::vector<char> buffer(line.begin(), line.end());  // CreateProcessA may write into it
  buffer.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(cmd.c_str(), buffer.data(), nullptr, nullptr, FALSE, IDLE_PRIORITY_CLASS, nullptr,
                      folder.c_str(), &startup, &info)) {
    return false;
  }
  // Nothing waits for the script.
  win32::Handle process(info.hProcess);
  win32::Handle thread(info.hThread);
  return true;
}

void EndProcessNow(int exitCode) {
  std::fflush(nullptr);
  ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace sys
