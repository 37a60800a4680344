#pragma once
// Installs the test runtime (tests/web/webview2/fake) as the evergreen runtime installs itself:
// a folder named by its version with EBWebView\x64\EmbeddedBrowserWebView.dll in it, and the
// EBWebView value in the run's Wine prefix, per machine or per user, in the registry view asked.
// Each test starts with nothing registered.
#include <windows.h>

#include <string>

namespace webview2test {

enum class Hive { kMachine, kUser };
enum class View { k32, k64 };

// A Linux path of the build (the fakes) as Wine sees it.
std::wstring WinePath(const char* unixPath);

// Removes every registration this fixture can make.
void ClearRegistrations();
// Registers `folder` as the runtime's.
bool Register(Hive hive, View view, const std::wstring& folder);

// A fresh folder <temp>\tamsel-webview2-<n>\<version> holding `library` (a Wine path) as the
// engine library; without `library` the folder has no library at all.
std::wstring MakeRuntimeFolder(const std::wstring& version, const std::wstring& library);

// The test runtime's exports, once it is loaded.
template <class F>
F FakeExport(const char* name) {
  HMODULE module = GetModuleHandleW(L"EmbeddedBrowserWebView.dll");
  return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}
std::wstring FakeCalls();
void ClearFakeCalls();

}  // namespace webview2test
