#include <windows.h>

#include <string>
#include <vector>

#include "sys/Process.h"
#include "sys/win32/Handles.h"

namespace sys {

namespace {
std::wstring Wide(const std::string& cp936) {
  if (cp936.empty()) return {};
  const int size = static_cast<int>(cp936.size());
  const int length = MultiByteToWideChar(936, 0, cp936.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(936, 0, cp936.data(), size, wide.data(), length);
  return wide;
}
}  // namespace

bool StartProgramNative(const std::string& program, const std::string& argument) {
  const std::wstring line = Wide(WindowsCommandLine(program, argument));
  if (line.empty()) return false;
  // CreateProcessW may write into the command line buffer.
  std::vector<wchar_t> buffer(line.begin(), line.end());
  buffer.push_back(L'\0');
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return false;
  }
  // Nothing waits for the new instance: its handles are closed at once.
  win32::Handle process(info.hProcess);
  win32::Handle thread(info.hThread);
  return true;
}

}  // namespace sys
