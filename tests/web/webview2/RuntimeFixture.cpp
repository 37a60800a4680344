/*
 * Fakes an installed runtime with real registry values and folders, then reaches the loaded test
 * library through its exports. A test clears the registrations, makes a folder and passes the
 * returned path to Register, after which the loader can find it. Registry entries outlive the
 * process, so clearing comes first.
 */
#include "tests/web/webview2/RuntimeFixture.h"

#include "web/webview2/RuntimeLoader.h"

namespace webview2test {

std::wstring WinePath(const char* unixPath) {
  std::wstring path = L"Z:";
  // Each byte is widened on its own, so the path must be ASCII and absolute: "/opt/a.dll" becomes
  // "Z:\opt\a.dll".
  for (const char* c = unixPath; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  return path;
}

namespace {

HKEY Root(Hive hive) { return hive == Hive::kMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }
REGSAM ViewFlag(View view) { return view == View::k32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

}  // namespace

void ClearRegistrations() {
  for (Hive hive : {Hive::kMachine, Hive::kUser}) {
    for (View view : {View::k32, View::k64}) {
      HKEY key = nullptr;
      // Opening, unlike creating, leaves no key behind where none existed. Only the value is
      // deleted; the key stays.
      if (RegOpenKeyExW(Root(hive), web::webview2::kClientStateKey, 0, KEY_SET_VALUE | ViewFlag(view), &key) ==
          ERROR_SUCCESS) {
        RegDeleteValueW(key, web::webview2::kFolderValue);
        RegCloseKey(key);
      }
    }
  }
}

bool Register(Hive hive, View view, const std::wstring& folder) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(Root(hive), web::webview2::kClientStateKey, 0, nullptr, 0, KEY_SET_VALUE | ViewFlag(view),
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // REG_SZ data is sized in bytes with its terminator: 10 characters are written as 22 bytes.
  const LONG result = RegSetValueExW(key, web::webview2::kFolderValue, 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(folder.c_str()),
                                     static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

std::wstring MakeRuntimeFolder(const std::wstring& version, const std::wstring& library) {
  // The counter separates folders within one process, and the process id separates those of child
  // processes.
  static int next = 0;
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  std::wstring base = std::wstring(temp) + L"tamsel-webview2-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                      std::to_wstring(++next);
  CreateDirectoryW(base.c_str(), nullptr);
  const std::wstring folder = base + L"\\" + version;
  CreateDirectoryW(folder.c_str(), nullptr);
  CreateDirectoryW((folder + L"\\EBWebView").c_str(), nullptr);
  const std::wstring architecture = folder + L"\\EBWebView\\" + web::webview2::ArchitectureFolder();
  CreateDirectoryW(architecture.c_str(), nullptr);
  if (!library.empty()) CopyFileW(library.c_str(), (architecture + L"\\EmbeddedBrowserWebView.dll").c_str(), FALSE);
  return folder;
}

std::wstring FakeCalls() {
  auto calls = FakeExport<const wchar_t* (*)()>("FakeWebView2_Calls");
  return calls ? calls() : L"";
}

void ClearFakeCalls() {
  if (auto clear = FakeExport<void (*)()>("FakeWebView2_ClearCalls")) clear();
}

}  // namespace webview2test
