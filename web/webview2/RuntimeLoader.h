#pragma once
// Our own loader of the installed WebView2 runtime: no loader library of the SDK, and nothing
// loaded from the executable's folder (a library planted beside a downloaded client would run).
// The evergreen runtime registers its folder as the REG_SZ value EBWebView under
// Software\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}, in the
// 32-bit registry view, per machine (HKLM) or per user (HKCU): the machine's install is looked
// for first. The folder's last part is the runtime's version. Its engine library is
// <folder>\EBWebView\<x64|x86|arm64>\EmbeddedBrowserWebView.dll for this process's
// architecture, loaded by its full path; the environment is created through its export
// CreateWebViewEnvironmentWithOptionsInternal. Backend file: includes <windows.h>.
#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "web/webview2/WebView2Abi.h"

namespace web::webview2 {

struct RuntimeVersion {
  std::array<unsigned, 4> parts{};
  // "99.0.1150.38"; no value unless it is four decimal numbers.
  static std::optional<RuntimeVersion> Parse(std::wstring_view text);
  std::string Text() const;
  friend bool operator<(const RuntimeVersion& a, const RuntimeVersion& b) { return a.parts < b.parts; }
};

// The oldest runtime the engine takes: messages from frames need FrameCreated and the frame's
// own WebMessageReceived (ICoreWebView2Frame2), which the runtime has from 99.0.1150.38 on.
inline constexpr RuntimeVersion kMinimumRuntime{{99, 0, 1150, 38}};

inline constexpr wchar_t kClientStateKey[] =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
inline constexpr wchar_t kFolderValue[] = L"EBWebView";

struct InstalledRuntime {
  std::wstring folder;  // as registered, without a trailing backslash
  RuntimeVersion version;
  bool perUser = false;  // found under HKCU (no machine-wide install)
};

// The registered runtime: the machine's, else the user's; no value when neither is registered
// (or the registered folder names no version).
std::optional<InstalledRuntime> FindInstalledRuntime();

// "x64", "x86" or "arm64": the engine library's folder for this process.
const wchar_t* ArchitectureFolder();
std::wstring EngineLibraryPath(const InstalledRuntime& runtime);

// Why the runtime cannot be used; traced, and the client takes the WebBrowser control.
enum class RuntimeProblem { kNone, kNotInstalled, kTooOld, kLibraryMissing, kEntryPointMissing };
const char* ProblemName(RuntimeProblem problem);

// The loaded engine library: one owner of the module, freed with it. The runtime's objects
// must be gone first (the library is kept for the process's life by the engine, see
// WebView2Engine.cpp).
class RuntimeLibrary {
 public:
  RuntimeLibrary() = default;
  ~RuntimeLibrary();
  RuntimeLibrary(const RuntimeLibrary&) = delete;
  RuntimeLibrary& operator=(const RuntimeLibrary&) = delete;

  // Finds, checks and loads the runtime. False with `problem` (and a detail for the trace)
  // when it cannot be used.
  bool Load(RuntimeProblem& problem, std::string& detail);
  bool Loaded() const { return entry_ != nullptr; }
  const InstalledRuntime& Runtime() const { return runtime_; }

  // Calls the entry point: (true, 0: the installed runtime, the user data folder, options,
  // handler). The handler is called later, on this thread, from its message loop.
  HRESULT CreateEnvironment(const std::wstring& userDataFolder, IUnknown* options,
                            abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const;

 private:
  HMODULE module_ = nullptr;
  abi::CreateEnvironmentEntry entry_ = nullptr;
  InstalledRuntime runtime_;
};

}  // namespace web::webview2
