// The process's one WebView2 environment (see WebView2Environment.h).
#include "web/webview2/WebView2Environment.h"

#include <shlobj.h>
#include <sddl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "sys/win32/Text.h"
#include "web/webview2/ComHandler.h"
#include "web/webview2/RuntimeLoader.h"
#include "web/webview2/WebView2Engine.h"

namespace web::webview2 {
namespace {

namespace abi = web::webview2::abi;

// Bounds how long StartEnvironment waits for the runtime's answer. Running out of time counts as a
// failed start, and that failure is then kept for the rest of the run.
constexpr DWORD kCreateTimeoutMs = 20000;
// The whole environment plays sound without a click: the runtime decides it per environment,
// not per page (docs/browser.md).
constexpr wchar_t kBrowserArguments[] = L"--autoplay-policy=no-user-gesture-required";

std::string Utf8(std::wstring_view text) { return ::win32::Narrow(text, CP_UTF8); }

// Strings handed out through a COM out-parameter are freed by the receiver with CoTaskMemFree, so
// they must come from CoTaskMemAlloc. The copy includes the terminator: three characters take (3 +
// 1) * 2 = 8 bytes. Null means the allocation failed, which Give reports as E_OUTOFMEMORY.
LPWSTR TaskCopy(const wchar_t* text) {
  const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (copy) memcpy(copy, text, bytes);
  return copy;
}

// The options the runtime reads while it makes the environment: ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class EnvironmentOptions final : public abi::ICoreWebView2EnvironmentOptions {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIid)) {
      *out = static_cast<abi::ICoreWebView2EnvironmentOptions*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++count_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because count_ is gone once `delete this` has run.
    const long left = --count_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override { return Give(kBrowserArguments, value); }
  // The setters refuse: the getters' answers are fixed in code, so nothing can change the options
  // once the object exists.
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override { return Give(L"", value); }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
  // The interfaces we declared are those of this version and later.
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    return Give(::win32::Wide(kMinimumRuntime.Text(), CP_UTF8).c_str(), value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
    if (!allow) return E_POINTER;
    *allow = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override { return E_NOTIMPL; }

 private:
  // Private, so the object can live only on the heap and end only through Release.
  ~EnvironmentOptions() = default;
  static HRESULT Give(const wchar_t* text, LPWSTR* out) {
    if (!out) return E_POINTER;
    *out = TaskCopy(text);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  // Starts at one for the creator: StartEnvironment takes that reference over with Adopt, which
  // adds none.
  long count_ = 1;
};
#pragma GCC diagnostic pop

// The folder, made with a protected DACL that grants the user alone full access, inherited by
// everything the runtime puts into it.
bool MakeOwnerOnlyFolder(const std::wstring& folder) {
  // A folder that is already there is used as it stands; the access list below is applied only
  // when this call creates the folder.
  if (GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  // The folders above it (%LOCALAPPDATA%\Tamsel\WebView2) with what they inherit.
  for (size_t slash = folder.find(L'\\', 3); slash != std::wstring::npos; slash = folder.find(L'\\', slash + 1)) {
    // The search starts at index 3 to skip the root's backslash: C:\a\b\c makes C:\a, then C:\a\b,
    // and leaves the last folder to the call below. Results are ignored because these folders
    // usually exist; a real failure shows when the last folder cannot be made.
    CreateDirectoryW(folder.substr(0, slash).c_str(), nullptr);
  }
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  DWORD size = 0;
  // Called without a buffer, this fails on purpose and only reports the size needed.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  // 64-bit elements give the buffer the alignment TOKEN_USER needs for its pointer. The division
  // rounds down and the added element covers the rest: 44 bytes give 5 + 1 = 6 elements, 48 bytes.
  std::vector<std::uint64_t> user(size / sizeof(std::uint64_t) + 1);
  const bool gotUser = GetTokenInformation(token, TokenUser, user.data(), size, &size) != 0;
  CloseHandle(token);
  if (!gotUser) return false;
  LPWSTR sid = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) return false;
  // D:P starts a DACL that takes no entries from the parent. The one entry allows (A) full file
  // access (FA) and passes to files and subfolders (OICI); the two empty fields are for object
  // types, which folders do not use.
  const std::wstring sddl = std::wstring(L"D:P(A;OICI;FA;;;") + sid + L")";
  LocalFree(sid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
    return false;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  const bool made = CreateDirectoryW(folder.c_str(), &attributes) != 0;
  // The attributes only point at the descriptor, so it is freed after the folder has been made,
  // whether or not that worked.
  LocalFree(descriptor);
  return made;
}

std::wstring DefaultUserDataFolder() {
  PWSTR local = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)) && local) {
    folder = std::wstring(local) + L"\\Tamsel\\WebView2\\default";
  }
  // The shell asks for this release even when the lookup failed; null is accepted. The returned
  // text is then empty, which StartEnvironment treats as having no folder.
  CoTaskMemFree(local);
  return folder;
}

// One environment for the process; its objects are never destroyed at exit (the runtime's
// library would be gone first).
struct SharedEnvironment {
  RuntimeLibrary library;
  ComPtr<abi::ICoreWebView2Environment> environment;
  std::wstring userDataFolder;
  std::string failure;  // why it cannot start; kept, so the run does not try again
};

SharedEnvironment& Shared() {
  static auto* shared = new SharedEnvironment();
  return *shared;
}

using EnvironmentDone = Handler<abi::ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, HRESULT,
                                abi::ICoreWebView2Environment*>;

}  // namespace

// Runs the thread's messages until `done` or the time is up. A WM_QUIT is put back for the
// main loop and ends the wait.
bool WaitFor(const std::function<bool()>& done, DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  while (!done()) {
    const DWORD now = GetTickCount();
    // The signed difference keeps working when the tick count wraps. With end = 0x10 and now =
    // 0xFFFFFFF0 it is -32, so the wait goes on, and end - now below gives the 32 ms that are
    // left.
    if (static_cast<LONG>(now - end) >= 0) return false;
    // Returns at once for messages already in the queue, even ones seen before; without
    // MWMO_INPUTAVAILABLE the wait could sleep over them. No handles are watched, so `done` is
    // looked at again only after a message or the timeout.
    MsgWaitForMultipleObjectsEx(0, nullptr, end - now, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(message.wParam));
        // Leaves at once: another round of the loop would take the quit message just posted back
        // out of the queue.
        return done();
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
      if (done()) return true;
    }
  }
  return true;
}

abi::ICoreWebView2Environment* RunningEnvironment() { return Shared().environment.get(); }

// Only the environment is dropped. The folder stays set, so the next start uses the same one.
void ForgetEnvironment() { Shared().environment.Reset(); }

// Read when an environment is created: a running one keeps the folder it was started with.
void SetUserDataFolder(const std::string& utf8Folder) { Shared().userDataFolder = ::win32::Wide(utf8Folder, CP_UTF8); }

// Blocks the caller until the runtime has answered, but dispatches the thread's messages
// meanwhile, so other handlers of this thread can run inside this call. Returns true at once when
// an environment is already running.
bool StartEnvironment(std::string& why) {
  SharedEnvironment& shared = Shared();
  if (shared.environment) return true;
  if (!shared.failure.empty()) {
    why = shared.failure;
    return false;
  }
  auto fail = [&](std::string reason) {
    shared.failure = std::move(reason);
    why = shared.failure;
    return false;
  };
  if (!web::win32::OleOnThisThread()) return fail("COM could not be initialised");
  RuntimeProblem problem = RuntimeProblem::kNone;
  std::string detail;
  if (!shared.library.Load(problem, detail)) return fail(std::string(ProblemName(problem)) + ": " + detail);
  if (shared.userDataFolder.empty()) shared.userDataFolder = DefaultUserDataFolder();
  if (shared.userDataFolder.empty() || !MakeOwnerOnlyFolder(shared.userDataFolder)) {
    return fail("no user data folder: " + Utf8(shared.userDataFolder));
  }
  struct Result {
    bool done = false;
    HRESULT code = E_PENDING;
    ComPtr<abi::ICoreWebView2Environment> environment;
  };
  // Shared with the handler: an answer that comes after the timeout still writes into live memory,
  // not into a stack frame that has gone.
  auto result = std::make_shared<Result>();
  auto handler = EnvironmentDone::Make([result](HRESULT code, abi::ICoreWebView2Environment* environment) {
    result->done = true;
    result->code = code;
    // The pointer is lent for the length of the call, so this constructor takes a reference of its
    // own.
    if (SUCCEEDED(code) && environment) result->environment = ComPtr<abi::ICoreWebView2Environment>(environment);
    return S_OK;
  });
  auto options = ComPtr<abi::ICoreWebView2EnvironmentOptions>::Adopt(new EnvironmentOptions());
  const HRESULT started = shared.library.CreateEnvironment(shared.userDataFolder, options.get(), handler.get());
  // A start that was refused brings no answer to wait for, so the wait is skipped.
  const bool answered = SUCCEEDED(started) && WaitFor([result] { return result->done; }, kCreateTimeoutMs);
  handler->Detach();
  // The cast prints the code as an unsigned decimal: 0x80004005 appears as 2147500037, not as a
  // negative number.
  if (FAILED(started)) return fail("the environment did not start: error " + std::to_string(static_cast<std::uint32_t>(started)));
  if (!answered) return fail("the environment gave no answer");
  // A success code without an object is a failure too.
  if (FAILED(result->code) || !result->environment) {
    return fail("the environment failed: error " + std::to_string(static_cast<std::uint32_t>(result->code)));
  }
  shared.environment = result->environment;
  trace::Event("webview2-started").Utf8("runtime", detail).Write();
  return true;
}

}  // namespace web::webview2
