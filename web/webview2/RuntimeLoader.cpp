// Finding and loading the installed WebView2 runtime (see RuntimeLoader.h).
#include "web/webview2/RuntimeLoader.h"

#include <cwchar>

#include "sys/win32/Text.h"

namespace web::webview2 {
namespace {

// The REG_SZ value of the runtime's key in the 32-bit view of `root`; no value when absent.
std::optional<std::wstring> ReadFolder(HKEY root) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, kClientStateKey, 0, KEY_QUERY_VALUE | KEY_WOW64_32KEY, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::wstring> folder;
  DWORD type = 0;
  DWORD bytes = 0;
  // This call asks for the type and size alone, and the next one reads the data. If the value
  // grows in between, the second call fails for want of room and no folder is returned.
  if (RegQueryValueExW(key, kFolderValue, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && type == REG_SZ &&
      bytes >= sizeof(wchar_t) && bytes < 32768) {
    // One unit more than the stored bytes need, so the text ends with a zero even when the value
    // has none: 10 bytes give 6 units, of which 5 can be filled.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = bytes;
    if (RegQueryValueExW(key, kFolderValue, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ) {
      text.resize(wcsnlen(text.c_str(), text.size()));  // a value need not end with its zero
      while (!text.empty() && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
      if (!text.empty()) folder = std::move(text);
    }
  }
  RegCloseKey(key);
  return folder;
}

// ReadFolder has already cut trailing slashes; with one left, the last part would be empty and
// Parse would refuse it.
std::wstring_view LastPart(std::wstring_view path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// An absolute path: a drive's (C:\...) or a share's (\\server\...). A relative one would be
// looked for from the current folder, which may be the executable's.
bool IsAbsolute(std::wstring_view path) {
  if (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) return true;
  return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

}  // namespace

// For 99.0.1150.38 the first three numbers are stored as their dots are met, and 38 after the
// loop, since no dot follows it. An empty part, as in 1..2, or a fifth number gives no value. Nine
// digits at most keep a part within 32 bits.
std::optional<RuntimeVersion> RuntimeVersion::Parse(std::wstring_view text) {
  RuntimeVersion version;
  size_t part = 0;
  size_t digits = 0;
  unsigned long long value = 0;
  for (wchar_t c : text) {
    if (c >= L'0' && c <= L'9') {
      value = value * 10 + static_cast<unsigned>(c - L'0');
      if (++digits > 9) return std::nullopt;
    } else if (c == L'.' && digits > 0 && part < 3) {
      version.parts[part++] = static_cast<unsigned>(value);
      value = 0;
      digits = 0;
    } else {
      return std::nullopt;
    }
  }
  if (part != 3 || digits == 0) return std::nullopt;
  version.parts[3] = static_cast<unsigned>(value);
  return version;
}

std::string RuntimeVersion::Text() const {
  return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." + std::to_string(parts[2]) + "." +
         std::to_string(parts[3]);
}

std::optional<InstalledRuntime> FindInstalledRuntime() {
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    std::optional<std::wstring> folder = ReadFolder(root);
    if (!folder) continue;
    std::optional<RuntimeVersion> version = RuntimeVersion::Parse(LastPart(*folder));
    // A registration whose folder names no version is passed over, so a user's install can be
    // found behind an unreadable machine one. The minimum version is not weighed here; Load
    // applies it to the one runtime returned.
    if (!version) continue;
    return InstalledRuntime{std::move(*folder), *version, root == HKEY_CURRENT_USER};
  }
  return std::nullopt;
}

// Follows what this process was built for, not the machine, because a DLL must match the process
// that loads it. ARM64 is tested first since _WIN64 is defined there too.
const wchar_t* ArchitectureFolder() {
#if defined(_M_ARM64) || defined(__aarch64__)
  return L"arm64";
#elif defined(_WIN64)
  return L"x64";
#else
  return L"x86";
#endif
}

std::wstring EngineLibraryPath(const InstalledRuntime& runtime) {
  return runtime.folder + L"\\EBWebView\\" + ArchitectureFolder() + L"\\EmbeddedBrowserWebView.dll";
}

const char* ProblemName(RuntimeProblem problem) {
  switch (problem) {
    case RuntimeProblem::kNone: return "none";
    case RuntimeProblem::kNotInstalled: return "not installed";
    case RuntimeProblem::kTooOld: return "too old";
    case RuntimeProblem::kLibraryMissing: return "engine library missing";
    case RuntimeProblem::kEntryPointMissing: return "entry point missing";
  }
  return "unknown";
}

RuntimeLibrary::~RuntimeLibrary() {
  if (module_) FreeLibrary(module_);
}

bool RuntimeLibrary::Load(RuntimeProblem& problem, std::string& detail) {
  // Once loaded, later calls succeed at once and leave problem and detail untouched. After a
  // failure the next call searches again from the start.
  if (entry_) return true;
  std::optional<InstalledRuntime> runtime = FindInstalledRuntime();
  if (!runtime) {
    problem = RuntimeProblem::kNotInstalled;
    detail = "no EBWebView folder registered";
    return false;
  }
  // Kept even if a later check fails, so Runtime() can describe a runtime that was found but not
  // loaded.
  runtime_ = *runtime;
  detail = ::win32::Narrow(runtime_.folder, CP_UTF8) + " (" + runtime_.version.Text() + ", " +
           (runtime_.perUser ? "per user" : "per machine") + ")";
  if (runtime_.version < kMinimumRuntime) {
    problem = RuntimeProblem::kTooOld;
    detail += " is older than " + kMinimumRuntime.Text();
    return false;
  }
  const std::wstring path = EngineLibraryPath(runtime_);
  if (!IsAbsolute(path)) {
    problem = RuntimeProblem::kLibraryMissing;
    detail += ": not an absolute folder";
    return false;
  }
  // By its full path; its own dependencies are looked for beside it, not beside the executable.
  module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module_) {
    problem = RuntimeProblem::kLibraryMissing;
    detail += ": " + ::win32::Narrow(path, CP_UTF8) + " error " + std::to_string(GetLastError());
    return false;
  }
  entry_ = reinterpret_cast<abi::CreateEnvironmentEntry>(
      reinterpret_cast<void*>(GetProcAddress(module_, abi::kCreateEnvironmentExport)));
  if (!entry_) {
    problem = RuntimeProblem::kEntryPointMissing;
    // Freed and cleared together, or the destructor would free the module a second time.
    FreeLibrary(module_);
    module_ = nullptr;
    return false;
  }
  problem = RuntimeProblem::kNone;
  return true;
}

HRESULT RuntimeLibrary::CreateEnvironment(
    const std::wstring& userDataFolder, IUnknown* options,
    abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) const {
  // Without a loaded library the handler is not called, so the caller must act on the returned
  // code instead of waiting.
  if (!entry_) return E_UNEXPECTED;
  return entry_(true, 0, userDataFolder.empty() ? nullptr : userDataFolder.c_str(), options, handler);
}

}  // namespace web::webview2
