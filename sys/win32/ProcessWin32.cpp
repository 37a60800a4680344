#include "sys/win32/ProcessWin32.h"

#include <windows.h>

#include <string>
#include <vector>

#include "sys/ExecutableFile.h"
#include "sys/Process.h"
#include "sys/win32/Handles.h"
#include "sys/win32/Text.h"

namespace {

std::u16string ToU16(std::wstring_view wide) { return std::u16string(wide.begin(), wide.end()); }

// The running executable's path in UTF-16; empty when the system cannot tell.
std::wstring ModulePath() {
  std::vector<wchar_t> buffer(32768);
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  if (length == 0 || length >= buffer.size()) return {};
  return std::wstring(buffer.data(), length);
}

}  // namespace

std::wstring win32::CommandLineFor(const std::string& program, const std::string& argument) {
  const std::wstring path = program == sys::ExecutablePath() ? ModulePath() : Wide(program, CP_ACP);
  if (path.empty()) return {};
  const std::wstring wideArgument = Wide(argument);
  if (wideArgument.empty() && !argument.empty()) return {};  // not code page 936
  const std::u16string line = sys::WindowsCommandLine(ToU16(path), ToU16(wideArgument));
  return std::wstring(line.begin(), line.end());
}

namespace sys {

bool StartProgramNative(const std::string& program, const std::string& argument) {
  const std::wstring line = ::win32::CommandLineFor(program, argument);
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
