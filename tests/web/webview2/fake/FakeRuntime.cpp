// A WebView2 runtime of our own for the tests (the real one does not run under Wine 8): a
// library put where the runtime's engine library goes, exporting the same entry point and
// keeping the contract the engine relies on. It records every call, answers with the
// documented results, raises events in the documented order from the thread's message loop
// (never inside the call that caused them), and fails at the step TAMSEL_FAKE_WEBVIEW2_FAIL
// names: "entry" (the export fails), "environment" (its completion reports a failure),
// "controller" (likewise), "frames" (an old runtime: no ICoreWebView2_4).
//
// The test plays the page through the FakeWebView2_* exports (the page navigates, a frame is
// made, a document posts a message, the browser process ends, ...); they act on the view made
// last.
#include <windows.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fake-webview2/AbiStubs.h"

namespace fake {
namespace {

// One line per recorded call, in call order. FakeWebView2_Calls returns a pointer into this very
// buffer, so the next Log may move or change the text behind it: a test copies it before it pumps
// messages.
std::wstring gLog;
std::wstring gEnvironmentCalls;  // every creation of an environment, never cleared
void Log(const std::wstring& line) { gLog += line + L"\n"; }

// Read from the environment at each call, so a test can pick another step between two creations.
// With a buffer too small, GetEnvironmentVariableA returns the size it needs, 64 or more here, and
// the second check turns that into an empty string; an unset variable gives length 0 and the same
// result. An empty string names no step, so nothing fails.
std::string FailStep() {
  char value[64] = {};
  const DWORD length = GetEnvironmentVariableA("TAMSEL_FAKE_WEBVIEW2_FAIL", value, sizeof value);
  return length && length < sizeof value ? std::string(value, length) : std::string();
}

// COM's rule for returned strings: the callee allocates with CoTaskMemAlloc and the caller frees
// with CoTaskMemFree. The extra character is the terminator, so "ab" takes 3 * 2 = 6 bytes. Null
// when memory runs out, which the getters turn into E_OUTOFMEMORY.
LPWSTR TaskString(const std::wstring& text) {
  auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
  if (copy) std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return copy;
}

// ---- the message loop's queue: what the runtime does after the call that asked for it

std::vector<std::function<void()>> gQueue;
// Belongs to the thread that first calls Later, and Windows delivers its messages only while that
// thread pumps. Neither the queue nor the counts below take a lock, so calls into this library
// belong on that one thread.
HWND gQueueWindow = nullptr;
constexpr UINT kRun = WM_APP + 17;

LRESULT CALLBACK QueueProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRun) {
    // The queue is emptied into a local vector before anything runs, because a task often calls
    // Later itself and pushing to the vector being walked would invalidate the loop. What a task
    // adds waits for its own kRun message.
    std::vector<std::function<void()>> due;
    due.swap(gQueue);
    for (auto& task : due) task();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Puts a task behind those already waiting and posts one message for it. Two calls before the loop
// runs mean two messages: the first runs both tasks in order, the second finds the queue empty and
// does nothing.
void Later(std::function<void()> task) {
  if (!gQueueWindow) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = QueueProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TamselFakeWebView2Queue";
    RegisterClassW(&windowClass);
    // A message-only window: it is never shown and gets no broadcasts, yet any ordinary GetMessage
    // and DispatchMessage loop on its thread serves it.
    gQueueWindow = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
  }
  gQueue.push_back(std::move(task));
  PostMessageW(gQueueWindow, kRun, 0, 0);
}

// ---- counting

template <class Base, const GUID* Iid, const GUID* Iid2 = nullptr, const GUID* Iid3 = nullptr,
          const GUID* Iid4 = nullptr>
class Counted : public Base {
 public:
  // Release deletes through this class, so the destructor must be virtual for the members of the
  // derived class (strings, event lists, held references) to be released too.
  virtual ~Counted() = default;
  // One pointer answers for each listed interface: Base is the newest of them, and a COM interface
  // begins with the methods of the one it extends. A class added here must list only interfaces on
  // that single inheritance line.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The optional ids are tested for null before they are dereferenced, so a class with fewer
    // interfaces leaves the rest at their default.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, *Iid) || (Iid2 && IsEqualIID(iid, *Iid2)) ||
        (Iid3 && IsEqualIID(iid, *Iid3)) || (Iid4 && IsEqualIID(iid, *Iid4))) {
      // Only the interface in the fourth place can be refused. A class that wants to play an older
      // runtime must therefore put its newest interface there, even if that leaves the third place
      // null, as Controller does.
      if (Iid4 && IsEqualIID(iid, *Iid4) && Refuses(iid)) return E_NOINTERFACE;
      *out = static_cast<Base*>(this);
      this->AddRef();
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++count_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local because the object, count_ included, is gone after the
    // delete.
    const long left = --count_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

 protected:
  virtual bool Refuses(REFIID) { return false; }

 private:
  // An object starts with one reference, owned by whoever called new. That is why the code that
  // makes event arguments calls Release once after raising the event: they go then, unless a
  // handler took a reference of its own.
  long count_ = 1;
};

// The handlers of one event, in the order they were added.
template <class Handler>
class EventList {
 public:
  ~EventList() {
    for (auto& entry : handlers_) entry.second->Release();
  }
  // Tokens count up from 1 and are not used again, so a stale token can't remove a later handler.
  // The same handler added twice becomes two entries with two tokens, and is called twice.
  HRESULT Add(Handler* handler, EventRegistrationToken* token) {
    if (!handler || !token) return E_INVALIDARG;
    handler->AddRef();
    token->value = ++next_;
    handlers_.emplace_back(token->value, handler);
    return S_OK;
  }
  HRESULT Remove(EventRegistrationToken token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->first == token.value) {
        it->second->Release();
        handlers_.erase(it);
        return S_OK;
      }
    }
    return S_OK;  // an unknown token is no failure
  }
  template <class Sender, class Args>
  void Raise(Sender* sender, Args* args) {
    // Handlers may add or remove handlers, themselves included, while the event runs. The walk
    // goes over a copy with a reference on each entry, so the list can change and a removed
    // handler stays alive. One removed during the event is still called this time; one added is
    // first called at the next event.
    auto copy = handlers_;
    for (auto& entry : copy) entry.second->AddRef();
    for (auto& entry : copy) {
      entry.second->Invoke(sender, args);
      entry.second->Release();
    }
  }
  size_t Size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<__int64, Handler*>> handlers_;
  __int64 next_ = 0;
};

// ---- event arguments

class NavigationStartingArgs final
    : public Counted<ICoreWebView2NavigationStartingEventArgsStubs, &ICoreWebView2NavigationStartingEventArgs::kIid> {
 public:
  // The id is the one later given to the ContentLoading and NavigationCompleted arguments of the
  // same navigation, which lets a handler tell overlapping navigations apart.
  NavigationStartingArgs(std::wstring uri, bool user, UINT64 id) : uri_(std::move(uri)), user_(user), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return (*uri = TaskString(uri_)) ? S_OK : E_OUTOFMEMORY; }
  // The comma operator assigns first and then yields S_OK as the return value; the other plain
  // getters are written the same way.
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override { return *value = user_, S_OK; }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override { return *value = FALSE, S_OK; }
  HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* value) override { return *value = cancel_, S_OK; }
  // The value is only stored here; the navigation looks at it once all handlers have run. With
  // several handlers the last call decides, so TRUE followed by FALSE lets the navigation go on.
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    Log(L"put_Cancel " + std::to_wstring(value));
    cancel_ = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return *id = id_, S_OK; }
  bool Cancelled() const { return cancel_ != FALSE; }

 private:
  std::wstring uri_;
  BOOL user_;
  UINT64 id_;
  BOOL cancel_ = FALSE;
};

class ContentLoadingArgs final
    : public Counted<ICoreWebView2ContentLoadingEventArgsStubs, &ICoreWebView2ContentLoadingEventArgs::kIid> {
 public:
  explicit ContentLoadingArgs(UINT64 id) : id_(id) {}
  // Always FALSE because the view raises ContentLoading only for a navigation that neither was
  // cancelled nor fails; no error page is ever loaded.
  HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override { return *value = FALSE, S_OK; }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return *id = id_, S_OK; }

 private:
  UINT64 id_;
};

class NavigationCompletedArgs final
    : public Counted<ICoreWebView2NavigationCompletedEventArgsStubs, &ICoreWebView2NavigationCompletedEventArgs::kIid> {
 public:
  // On success the status is kWebErrorUnknown, so the status alone doesn't tell how a navigation
  // ended; get_IsSuccess does.
  NavigationCompletedArgs(bool success, WebErrorStatus status, UINT64 id) : success_(success), status_(status), id_(id) {}
  HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override { return *value = success_, S_OK; }
  HRESULT STDMETHODCALLTYPE get_WebErrorStatus(WebErrorStatus* value) override { return *value = status_, S_OK; }
  HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override { return *id = id_, S_OK; }

 private:
  BOOL success_;
  WebErrorStatus status_;
  UINT64 id_;
};

class WebMessageArgs final
    : public Counted<ICoreWebView2WebMessageReceivedEventArgsStubs, &ICoreWebView2WebMessageReceivedEventArgs::kIid> {
 public:
  WebMessageArgs(std::wstring source, std::wstring text) : source_(std::move(source)), text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override { return (*source = TaskString(source_)) ? S_OK : E_OUTOFMEMORY; }
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override {
    return (*text = TaskString(text_)) ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::wstring source_, text_;
};

class ProcessFailedArgs final
    : public Counted<ICoreWebView2ProcessFailedEventArgsStubs, &ICoreWebView2ProcessFailedEventArgs::kIid> {
 public:
  explicit ProcessFailedArgs(ProcessFailedKind kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(ProcessFailedKind* kind) override { return *kind = kind_, S_OK; }

 private:
  ProcessFailedKind kind_;
};

class NewWindowArgs final
    : public Counted<ICoreWebView2NewWindowRequestedEventArgsStubs, &ICoreWebView2NewWindowRequestedEventArgs::kIid> {
 public:
  NewWindowArgs(std::wstring uri, bool user) : uri_(std::move(uri)), user_(user) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override { return (*uri = TaskString(uri_)) ? S_OK : E_OUTOFMEMORY; }
  // Recorded for the test and nothing more: no window opens whatever the value. DownloadArgs
  // treats put_Cancel the same way.
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL value) override {
    Log(L"put_Handled " + std::to_wstring(value));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override { return *value = user_, S_OK; }

 private:
  std::wstring uri_;
  BOOL user_;
};

class DownloadArgs final
    : public Counted<ICoreWebView2DownloadStartingEventArgsStubs, &ICoreWebView2DownloadStartingEventArgs::kIid> {
 public:
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL value) override {
    Log(L"download put_Cancel " + std::to_wstring(value));
    return S_OK;
  }
};

class DialogArgs final
    : public Counted<ICoreWebView2ScriptDialogOpeningEventArgsStubs, &ICoreWebView2ScriptDialogOpeningEventArgs::kIid> {
 public:
  explicit DialogArgs(ScriptDialogKind kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_Kind(ScriptDialogKind* kind) override { return *kind = kind_, S_OK; }
  // Only the log shows that a dialog was accepted; no script waits for the answer here.
  HRESULT STDMETHODCALLTYPE Accept() override {
    Log(L"dialog Accept");
    return S_OK;
  }

 private:
  ScriptDialogKind kind_;
};

// ---- script answers: a script containing `contains` answers `json`, or never

struct ScriptAnswer {
  // Looked for anywhere in the script's text, not compared with the whole of it.
  std::wstring contains;
  std::wstring json;
  // The script call itself still succeeds; its completion handler is just not invoked.
  bool never = false;
};
// Newest first, and the first match wins, so a test can override an earlier answer by giving
// another for the same text. Entries are not removed, and they serve the view and its frames
// alike.
std::vector<ScriptAnswer> gAnswers;

// Declared ahead of its body because Frame, defined next, already calls it.
HRESULT Answer(const wchar_t* script, ICoreWebView2ExecuteScriptCompletedHandler* handler);

// ---- frames

class Frame final : public Counted<ICoreWebView2Frame2Stubs, &ICoreWebView2Frame::kIid, &ICoreWebView2Frame2::kIid> {
 public:
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2FrameNavigationStartingEventHandler* handler,
                                                   EventRegistrationToken* token) override {
    return starting_.Add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) override {
    return starting_.Remove(token);
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    if (!script) return E_INVALIDARG;
    Log(std::wstring(L"frame ExecuteScript ") + script);
    return Answer(script, handler);
  }
  // The caller keeps ownership of the arguments and passes the same object to the view's own event
  // afterwards, so a put_Cancel made by a frame handler is still in force there.
  void Starting(ICoreWebView2NavigationStartingEventArgs* args) {
    starting_.Raise(static_cast<ICoreWebView2Frame*>(this), args);
  }
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2FrameWebMessageReceivedEventHandler* handler,
                                                   EventRegistrationToken* token) override {
    Log(L"frame add_WebMessageReceived");
    return messages_.Add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) override {
    return messages_.Remove(token);
  }
  HRESULT STDMETHODCALLTYPE add_Destroyed(ICoreWebView2FrameDestroyedEventHandler* handler,
                                          EventRegistrationToken* token) override {
    return destroyed_.Add(handler, token);
  }
  HRESULT STDMETHODCALLTYPE remove_Destroyed(EventRegistrationToken token) override { return destroyed_.Remove(token); }

  // Raises the event at once, on the caller's stack, with the frame rather than the view as
  // sender. The text reaches only handlers added to this frame.
  void Post(const std::wstring& source, const std::wstring& text) {
    auto* args = new WebMessageArgs(source, text);
    messages_.Raise(static_cast<ICoreWebView2Frame*>(this), static_cast<ICoreWebView2WebMessageReceivedEventArgs*>(args));
    args->Release();
  }
  // This event has no arguments. The null is cast because Raise deduces its Args type from the
  // pointer, and a bare nullptr gives it nothing to deduce from.
  void Destroy() { destroyed_.Raise(static_cast<ICoreWebView2Frame*>(this), static_cast<IUnknown*>(nullptr)); }

 private:
  EventList<ICoreWebView2FrameWebMessageReceivedEventHandler> messages_;
  EventList<ICoreWebView2FrameDestroyedEventHandler> destroyed_;
  EventList<ICoreWebView2FrameNavigationStartingEventHandler> starting_;
};

class FrameCreatedArgs final
    : public Counted<ICoreWebView2FrameCreatedEventArgsStubs, &ICoreWebView2FrameCreatedEventArgs::kIid> {
 public:
  // Holds its own reference to the frame, so a handler that keeps the arguments after the event
  // can still ask for the frame.
  explicit FrameCreatedArgs(Frame* frame) : frame_(frame) { frame_->AddRef(); }
  ~FrameCreatedArgs() override { frame_->Release(); }
  HRESULT STDMETHODCALLTYPE get_Frame(ICoreWebView2Frame** frame) override {
    // The reference taken here belongs to the caller, who has to release it, as for any interface
    // pointer returned by COM.
    frame_->AddRef();
    *frame = frame_;
    return S_OK;
  }

 private:
  Frame* frame_;
};

// ---- settings, the view, the controller, the environment

class Settings final : public Counted<ICoreWebView2Settings5Stubs, &ICoreWebView2Settings::kIid,
                                      &ICoreWebView2Settings3::kIid, &ICoreWebView2Settings5::kIid> {
 public:
// Each setter writes its own name and value to the log and keeps nothing:
// put_IsScriptEnabled(FALSE) adds the line "put_IsScriptEnabled 0". The L## before #Name makes the
// name a wide literal, so that it joins the wide literals around it.
#define TAMSEL_FAKE_PUT(Name)                                   \
  HRESULT STDMETHODCALLTYPE put_##Name(BOOL value) override {   \
    Log(L"put_" L## #Name L" " + std::to_wstring(value));       \
    return S_OK;                                                \
  }
  TAMSEL_FAKE_PUT(IsScriptEnabled)
  TAMSEL_FAKE_PUT(IsWebMessageEnabled)
  TAMSEL_FAKE_PUT(AreDefaultScriptDialogsEnabled)
  TAMSEL_FAKE_PUT(IsStatusBarEnabled)
  TAMSEL_FAKE_PUT(AreDevToolsEnabled)
  TAMSEL_FAKE_PUT(AreDefaultContextMenusEnabled)
  TAMSEL_FAKE_PUT(AreHostObjectsAllowed)
  TAMSEL_FAKE_PUT(IsZoomControlEnabled)
  TAMSEL_FAKE_PUT(IsBuiltInErrorPageEnabled)
  TAMSEL_FAKE_PUT(AreBrowserAcceleratorKeysEnabled)
  TAMSEL_FAKE_PUT(IsPinchZoomEnabled)
#undef TAMSEL_FAKE_PUT
};

// Parts of addresses with the status to fail with. The list is walked from the front and the first
// match stays, so here the oldest entry wins, the opposite of gAnswers.
std::vector<std::pair<std::wstring, WebErrorStatus>> gFailingAddresses;

// A script that no entry matches answers "null", the JSON for a script without a result. The
// answer is chosen now, not when the loop delivers it, so an entry added after the call doesn't
// change it.
HRESULT Answer(const wchar_t* script, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  std::wstring json = L"null";
  for (const ScriptAnswer& answer : gAnswers) {
    if (std::wstring(script).find(answer.contains) == std::wstring::npos) continue;
    // Returns before the handler is touched: no reference has been taken that would have to be
    // given back.
    if (answer.never) return S_OK;  // a page that never answers
    json = answer.json;
    break;
  }
  if (handler) {
    // The caller may release its handler as soon as the call returns, so the queued task holds a
    // reference until it has invoked it.
    handler->AddRef();
    Later([handler, json] {
      handler->Invoke(S_OK, json.c_str());
      handler->Release();
    });
  }
  return S_OK;
}

class WebView final : public Counted<ICoreWebView2_4Stubs, &ICoreWebView2::kIid, &ICoreWebView2_2::kIid,
                                     &ICoreWebView2_3::kIid, &ICoreWebView2_4::kIid> {
 public:
  // Read once per view, so that QueryInterface gives the same answer for the object's whole life,
  // as COM requires, even if the variable changes later.
  WebView() : refusesFrames_(FailStep() == "frames") {}
  // Gives back the first reference of the settings and of each frame; those objects live on if the
  // engine still holds them. The event lists release their handlers in their own destructors.
  ~WebView() override {
    settings_->Release();
    for (Frame* frame : frames_) frame->Release();
  }

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override {
    settings_->AddRef();
    *settings = settings_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override { return (*uri = TaskString(source_)) ? S_OK : E_OUTOFMEMORY; }
  // A null address is turned down before it is logged. A closed view logs the call and then fails
  // it, so the test can still see that it was made. Otherwise the call only queues the navigation,
  // and its first event comes from the loop.
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override {
    if (!uri) return E_INVALIDARG;
    Log(std::wstring(L"Navigate ") + uri);
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    StartNavigation(uri, false);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR html) override {
    if (!html) return E_INVALIDARG;
    Log(std::wstring(L"NavigateToString ") + html);
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    // The text goes to the log only. The events and get_Source show this one fixed data address
    // for any text, so FakeWebView2_FailNavigationsTo has to name a part of this address to make
    // such a navigation fail.
    StartNavigation(L"data:text/html;charset=utf-8;base64,PGh0bWw+", false);
    return S_OK;
  }
  // Each method gets the empty object "{}" as its successful result, whatever its name or
  // parameters; nothing in the view changes.
  HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(
      LPCWSTR method, LPCWSTR parameters, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) override {
    if (!method || !parameters) return E_INVALIDARG;
    Log(std::wstring(L"CallDevToolsProtocolMethod ") + method + L" " + parameters);
    if (handler) {
      handler->AddRef();
      Later([handler] {
        handler->Invoke(S_OK, L"{}");
        handler->Release();
      });
    }
    return S_OK;
  }
  // Does not take back a navigation already queued: its events are still raised.
  HRESULT STDMETHODCALLTYPE Stop() override {
    Log(L"Stop");
    return S_OK;
  }

// Makes the add and remove pair for one event on its own list. The call is logged before the list
// checks it, so an add refused for a null handler or token still appears in the log.
#define TAMSEL_FAKE_EVENT(Name, Handler, list)                                                      \
  HRESULT STDMETHODCALLTYPE add_##Name(Handler* handler, EventRegistrationToken* token) override {  \
    Log(L"add_" L## #Name);                                                                          \
    return list.Add(handler, token);                                                                 \
  }                                                                                                  \
  HRESULT STDMETHODCALLTYPE remove_##Name(EventRegistrationToken token) override {                   \
    Log(L"remove_" L## #Name);                                                                       \
    return list.Remove(token);                                                                       \
  }
  TAMSEL_FAKE_EVENT(NavigationStarting, ICoreWebView2NavigationStartingEventHandler, starting_)
  TAMSEL_FAKE_EVENT(ContentLoading, ICoreWebView2ContentLoadingEventHandler, loading_)
  TAMSEL_FAKE_EVENT(NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler, completed_)
  TAMSEL_FAKE_EVENT(FrameNavigationStarting, ICoreWebView2NavigationStartingEventHandler, frameStarting_)
  TAMSEL_FAKE_EVENT(FrameNavigationCompleted, ICoreWebView2NavigationCompletedEventHandler, frameCompleted_)
  TAMSEL_FAKE_EVENT(ScriptDialogOpening, ICoreWebView2ScriptDialogOpeningEventHandler, dialogs_)
  TAMSEL_FAKE_EVENT(ProcessFailed, ICoreWebView2ProcessFailedEventHandler, failed_)
  TAMSEL_FAKE_EVENT(WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler, messages_)
  TAMSEL_FAKE_EVENT(NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler, newWindows_)
  TAMSEL_FAKE_EVENT(ContainsFullScreenElementChanged, ICoreWebView2ContainsFullScreenElementChangedEventHandler, fullScreen_)
  TAMSEL_FAKE_EVENT(FrameCreated, ICoreWebView2FrameCreatedEventHandler, frameCreated_)
  TAMSEL_FAKE_EVENT(DownloadStarting, ICoreWebView2DownloadStartingEventHandler, downloads_)
#undef TAMSEL_FAKE_EVENT

  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* value) override { return *value = fullScreenNow_, S_OK; }

  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override {
    if (!script) return E_INVALIDARG;
    const std::wstring id = std::to_wstring(++nextScript_);
    // Stored at once, not when the completion runs. A navigation copies the scripts when its task
    // runs, so with Navigate, then this call, then the loop, the script is part of the new
    // document although it was added after Navigate.
    scripts_[id] = script;
    Log(L"AddScriptToExecuteOnDocumentCreated " + id);
    if (handler) {
      handler->AddRef();
      Later([handler, id] {
        handler->Invoke(S_OK, id.c_str());
        handler->Release();
      });
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override {
    Log(std::wstring(L"RemoveScriptToExecuteOnDocumentCreated ") + (id ? id : L""));
    // Affects only documents made later; the current document's copy in documentScripts_ keeps the
    // script. An unknown id is no failure.
    if (id) scripts_.erase(id);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script, ICoreWebView2ExecuteScriptCompletedHandler* handler) override {
    if (!script) return E_INVALIDARG;
    Log(std::wstring(L"ExecuteScript ") + script);
    // The script must match exactly, and outside full screen it has no effect beyond its answer.
    // The task is queued before Answer queues the completion, so the full screen event comes
    // before the script's result.
    if (std::wstring(script) == L"document.exitFullscreen()" && fullScreenNow_) {
      // The page leaves its full screen, and the runtime says so, from the message loop.
      AddRef();
      Later([this] {
        SetFullScreen(false);
        // Has to be the last step: it gives back the reference taken above, and the view may be
        // deleted by it.
        Release();
      });
    }
    return Answer(script, handler);
  }


  // ---- what the page and the browser process do (the test's exports)

  // NavigationStarting; cancelled: NavigationCompleted with OPERATION_CANCELED; failed:
  // NavigationCompleted with the failure; else ContentLoading, then NavigationCompleted.
  void StartNavigation(const std::wstring& uri, bool user) {
    // Taken when the navigation is asked for, not when it runs, so ids follow the order of the
    // requests.
    const UINT64 id = ++nextNavigation_;
    // Keeps the view alive until the task has run, even if its controller goes in the meantime.
    AddRef();
    Later([this, uri, user, id] {
      auto* args = new NavigationStartingArgs(uri, user, id);
      starting_.Raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2NavigationStartingEventArgs*>(args));
      // Read before the Release, which may delete the arguments.
      const bool cancelled = args->Cancelled();
      args->Release();
      WebErrorStatus failure = kWebErrorUnknown;
      bool fails = cancelled;
      if (cancelled) failure = kWebErrorOperationCanceled;
      for (const auto& [part, status] : gFailingAddresses) {
        // A cancelled navigation already counts as failed, so the list can't replace its status.
        // After the first match fails is true, and later entries are skipped.
        if (!fails && uri.find(part) != std::wstring::npos) {
          fails = true;
          failure = status;
        }
      }
      if (!fails) {
        // Set before ContentLoading is raised, so a handler that asks for the source sees the new
        // address. A cancelled or failed navigation skips this block and leaves the source,
        // scripts and bounds of the previous document in place.
        source_ = uri;
        documentScripts_ = scripts_;  // what runs in the new document
        // Lets a test tell whether the view had its size before the document was made: bounds put
        // later change bounds_ but not this copy.
        boundsAtLoad_ = bounds_;
        auto* loading = new ContentLoadingArgs(id);
        loading_.Raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2ContentLoadingEventArgs*>(loading));
        loading->Release();
      }
      auto* done = new NavigationCompletedArgs(!fails, failure, id);
      // Raised before the handlers run, so they already see their own navigation counted.
      // Cancelled and failed navigations count as well; those in frames do not.
      ++completions_;
      completed_.Raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2NavigationCompletedEventArgs*>(done));
      done->Release();
      // Nothing of the view may be used after this line, since it can be the last reference.
      Release();
    });
  }
  // In `frame` (a frame FrameCreated named: its own NavigationStarting first) or, with -1, in a
  // frame the view does not name.
  void StartFrameNavigation(const std::wstring& uri, int frame) {
    const UINT64 id = ++nextNavigation_;
    AddRef();
    // Shorter than a page navigation: there is no ContentLoading, the failing addresses are not
    // consulted, and source_ and completions_ stay as they are. Only a cancel makes it fail.
    Later([this, uri, id, frame] {
      auto* args = new NavigationStartingArgs(uri, false, id);
      // An index past the end is treated like -1: only the view's events are raised. The check
      // happens when the task runs, so a frame made after the request but before the loop still
      // counts.
      if (frame >= 0 && frame < static_cast<int>(frames_.size())) frames_[static_cast<size_t>(frame)]->Starting(args);
      frameStarting_.Raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2NavigationStartingEventArgs*>(args));
      // The frame's and the view's handlers got the same arguments, so a cancel by either ends the
      // navigation with kWebErrorOperationCanceled.
      const bool cancelled = args->Cancelled();
      args->Release();
      auto* done = new NavigationCompletedArgs(!cancelled, cancelled ? kWebErrorOperationCanceled : kWebErrorUnknown, id);
      frameCompleted_.Raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2NavigationCompletedEventArgs*>(done));
      done->Release();
      Release();
    });
  }
  // Unlike a navigation this raises the event directly: the test is the caller here, not the
  // engine. A message for a frame goes to that frame alone; with an index past the end it is
  // dropped and does not fall back to the view.
  void PostMessageFrom(const std::wstring& source, const std::wstring& text, int frame) {
    if (frame >= 0) {
      if (frame < static_cast<int>(frames_.size())) frames_[static_cast<size_t>(frame)]->Post(source, text);
      return;
    }
    auto* args = new WebMessageArgs(source, text);
    messages_.Raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2WebMessageReceivedEventArgs*>(args));
    args->Release();
  }
  void DestroyFrame(int frame) {
    if (frame >= 0 && frame < static_cast<int>(frames_.size())) frames_[static_cast<size_t>(frame)]->Destroy();
  }
  // The new frame's first reference belongs to frames_. The result is its index, 0 for the first
  // frame and 1 for the second, and it is the number the other exports take. A destroyed frame
  // stays in the list, so indexes don't shift.
  int CreateFrame() {
    auto* frame = new Frame();
    frames_.push_back(frame);
    auto* args = new FrameCreatedArgs(frame);
    frameCreated_.Raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2FrameCreatedEventArgs*>(args));
    args->Release();
    return static_cast<int>(frames_.size()) - 1;
  }
  void FailProcess(ProcessFailedKind kind) {
    // Set before the event, so a handler that tries to navigate already gets ERROR_INVALID_STATE.
    // The other kinds leave the view open.
    if (kind == kBrowserProcessExited) closed_ = true;
    auto* args = new ProcessFailedArgs(kind);
    failed_.Raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2ProcessFailedEventArgs*>(args));
    args->Release();
  }
  void RequestNewWindow(const std::wstring& uri, bool user) {
    auto* args = new NewWindowArgs(uri, user);
    newWindows_.Raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2NewWindowRequestedEventArgs*>(args));
    args->Release();
  }
  void StartDownload() {
    auto* args = new DownloadArgs();
    downloads_.Raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2DownloadStartingEventArgs*>(args));
    args->Release();
  }
  void OpenDialog(ScriptDialogKind kind) {
    auto* args = new DialogArgs(kind);
    dialogs_.Raise(static_cast<ICoreWebView2*>(this), static_cast<ICoreWebView2ScriptDialogOpeningEventArgs*>(args));
    args->Release();
  }
  void SetFullScreen(bool on) {
    // The event carries no arguments, so handlers ask get_ContainsFullScreenElement; the value has
    // to change first. The event is raised even if the value was the same before.
    fullScreenNow_ = on;
    fullScreen_.Raise(static_cast<ICoreWebView2*>(this), static_cast<IUnknown*>(nullptr));
  }
  int Completions() const { return completions_; }
  // Public because Controller::put_Bounds writes the first and an export reads both.
  RECT bounds_{}, boundsAtLoad_{};
  // Each script is preceded by a line with its id, as in "--- 1". The ids are text and the map
  // sorts them as text, so 10 is listed before 2.
  std::wstring Scripts() const {
    std::wstring all;
    for (const auto& [id, text] : documentScripts_) all += L"--- " + id + L"\n" + text + L"\n";
    return all;
  }
  // From then on Navigate and NavigateToString fail; other calls on the view do not look at the
  // flag.
  void Close() { closed_ = true; }

 protected:
  bool Refuses(REFIID iid) override { return refusesFrames_ && IsEqualIID(iid, ICoreWebView2_4::kIid); }

 private:
  Settings* settings_ = new Settings();
  std::wstring source_ = L"about:blank";
  bool refusesFrames_;
  bool closed_ = false;
  BOOL fullScreenNow_ = FALSE;
  // Shared by page and frame navigations, so no two navigations of a view have the same id.
  UINT64 nextNavigation_ = 0;
  int nextScript_ = 0;
  std::map<std::wstring, std::wstring> scripts_, documentScripts_;
  int completions_ = 0;
  std::vector<Frame*> frames_;
  EventList<ICoreWebView2NavigationStartingEventHandler> starting_, frameStarting_;
  EventList<ICoreWebView2ContentLoadingEventHandler> loading_;
  EventList<ICoreWebView2NavigationCompletedEventHandler> completed_, frameCompleted_;
  EventList<ICoreWebView2ScriptDialogOpeningEventHandler> dialogs_;
  EventList<ICoreWebView2ProcessFailedEventHandler> failed_;
  EventList<ICoreWebView2WebMessageReceivedEventHandler> messages_;
  EventList<ICoreWebView2NewWindowRequestedEventHandler> newWindows_;
  EventList<ICoreWebView2ContainsFullScreenElementChangedEventHandler> fullScreen_;
  EventList<ICoreWebView2FrameCreatedEventHandler> frameCreated_;
  EventList<ICoreWebView2DownloadStartingEventHandler> downloads_;
};

// The last controller's rasterization scale and whether it follows the monitor's (the
// runtime's defaults: 1 and on); what a controller without the interface leaves.
double gScale = 1.0;
bool gDetectsMonitorScale = true;

WebView* gLastView = nullptr;  // not counted: the tests' page acts on it while it lives

// The controller of the runtimes the client meets, with its scale (ICoreWebView2Controller3);
// TAMSEL_FAKE_WEBVIEW2_FAIL=controller3 plays an older runtime that has none.
class Controller final : public Counted<ICoreWebView2Controller3Stubs, &ICoreWebView2Controller::kIid,
                                        &ICoreWebView2Controller2::kIid, nullptr, &ICoreWebView2Controller3::kIid> {
 public:
  // The view's first reference belongs to the controller. The newest view becomes the one the
  // exports act on as soon as its controller is made, before the engine's completion handler is
  // called.
  Controller() : view_(new WebView()), refusesScale_(FailStep() == "controller3") { gLastView = view_; }
  HRESULT STDMETHODCALLTYPE put_RasterizationScale(double scale) override {
    // Written as a negation so that NaN is turned down as well: NaN > 0 is false, just as for 0 or
    // a negative scale. A refused scale is not logged and leaves gScale unchanged.
    if (!(scale > 0)) return E_INVALIDARG;
    gScale = scale;
    Log(L"put_RasterizationScale " + std::to_wstring(scale));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_RasterizationScale(double* scale) override {
    if (!scale) return E_POINTER;
    *scale = gScale;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ShouldDetectMonitorScaleChanges(BOOL value) override {
    gDetectsMonitorScale = value != FALSE;
    Log(L"put_ShouldDetectMonitorScaleChanges " + std::to_wstring(value));
    return S_OK;
  }
  ~Controller() override {
    // Cleared only if it still points to this controller's view. When a second controller has been
    // made since, the exports go on acting on the newer view.
    if (gLastView == view_) gLastView = nullptr;
    view_->Release();
  }
  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override {
    Log(L"put_IsVisible " + std::to_wstring(visible));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT r) override {
    view_->bounds_ = r;
    Log(L"put_Bounds " + std::to_wstring(r.left) + L"," + std::to_wstring(r.top) + L"," + std::to_wstring(r.right) +
        L"," + std::to_wstring(r.bottom));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoom) override {
    Log(L"put_ZoomFactor " + std::to_wstring(zoom));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Close() override {
    Log(L"Close");
    view_->Close();
    // The exports stop acting on the view now, although the object itself lives until the
    // controller and the engine release it. FakeWebView2_HasView is false from here on, unless a
    // newer view exists.
    if (gLastView == view_) gLastView = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override {
    view_->AddRef();
    *view = view_;
    return S_OK;
  }

 protected:
  bool Refuses(REFIID iid) override { return refusesScale_ && IsEqualIID(iid, ICoreWebView2Controller3::kIid); }

 private:
  WebView* view_;
  bool refusesScale_;
};

class Environment final : public Counted<ICoreWebView2EnvironmentStubs, &ICoreWebView2Environment::kIid> {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
    Log(L"CreateCoreWebView2Controller");
    // Bad arguments fail the call itself and the handler is never invoked; the "controller" step
    // instead lets the call succeed and reports the failure through the handler.
    if (!handler) return E_INVALIDARG;
    if (!IsWindow(parent)) return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
    // Settled at the time of the call, so changing the variable before the loop runs does not
    // affect this creation.
    const bool fails = FailStep() == "controller";
    handler->AddRef();
    Later([handler, fails] {
      if (fails) {
        handler->Invoke(E_ACCESSDENIED, nullptr);
      } else {
        auto* controller = new Controller();
        handler->Invoke(S_OK, controller);
        // Gives up the creator's reference. A handler that wants to keep the controller must have
        // called AddRef in Invoke; otherwise the controller and its closing destructor run right
        // here. Environments are handed over in the same way.
        controller->Release();
      }
      handler->Release();
    });
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
    return (*version = TaskString(L"120.0.2210.91")) ? S_OK : E_OUTOFMEMORY;
  }
};

// Turns the options into text for the log. No options, options without the expected interface, and
// options with arguments each give a different text, so a test can tell them apart; null arguments
// give an empty text.
std::wstring ReadOption(IUnknown* options) {
  if (!options) return L"(no options)";
  ICoreWebView2EnvironmentOptions* read = nullptr;
  if (FAILED(options->QueryInterface(ICoreWebView2EnvironmentOptions::kIid, reinterpret_cast<void**>(&read))) || !read) {
    return L"(options without ICoreWebView2EnvironmentOptions)";
  }
  LPWSTR arguments = nullptr;
  std::wstring text;
  if (SUCCEEDED(read->get_AdditionalBrowserArguments(&arguments)) && arguments) text = arguments;
  // The string was allocated for the caller, so it is freed here; CoTaskMemFree accepts null.
  CoTaskMemFree(arguments);
  read->Release();
  return text;
}

}  // namespace
}  // namespace fake

using namespace fake;

extern "C" {

__declspec(dllexport) HRESULT STDMETHODCALLTYPE CreateWebViewEnvironmentWithOptionsInternal(
    bool checkRunningInstance, int runtimeType, LPCWSTR userDataFolder, IUnknown* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // Built and logged before any check, so calls that fail are recorded too. The line holds the
  // flag, the runtime type, the data folder and the browser arguments, in that order.
  const std::wstring call = L"CreateWebViewEnvironmentWithOptionsInternal " + std::to_wstring(checkRunningInstance) +
                           L" " + std::to_wstring(runtimeType) + L" " + (userDataFolder ? userDataFolder : L"(none)") +
                           L" " + ReadOption(options);
  Log(call);
  gEnvironmentCalls += call + L"\n";
  if (!handler) return E_POINTER;
  const std::string step = FailStep();
  // Fails inside the call, with no completion to follow. The "environment" step returns S_OK and
  // brings its error later from the loop, which takes the engine down a different path.
  if (step == "entry") return E_FAIL;
  handler->AddRef();
  const bool fails = step == "environment";
  Later([handler, fails] {
    if (fails) {
      handler->Invoke(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), nullptr);
    } else {
      auto* environment = new Environment();
      handler->Invoke(S_OK, environment);
      environment->Release();
    }
    handler->Release();
  });
  return S_OK;
}

__declspec(dllexport) const wchar_t* FakeWebView2_Calls() { return gLog.c_str(); }
// Leaves gEnvironmentCalls alone, so a test can clear between steps and still count the
// environments made in the whole process.
__declspec(dllexport) void FakeWebView2_ClearCalls() { gLog.clear(); }
__declspec(dllexport) const wchar_t* FakeWebView2_EnvironmentCalls() { return gEnvironmentCalls.c_str(); }
// Becomes true only when the loop has run the controller's creation, so a test pumps messages
// until it does.
__declspec(dllexport) bool FakeWebView2_HasView() { return gLastView != nullptr; }
// Only queues the navigation; the test has to pump messages before its events arrive. The same
// goes for navigations in frames, while the other page actions below raise their events before
// they return.
__declspec(dllexport) void FakeWebView2_PageNavigates(const wchar_t* uri, bool user) {
  if (gLastView) gLastView->StartNavigation(uri, user);
}
__declspec(dllexport) void FakeWebView2_FrameNavigates(const wchar_t* uri) {
  if (gLastView) gLastView->StartFrameNavigation(uri, -1);
}
__declspec(dllexport) void FakeWebView2_FrameNavigatesIn(const wchar_t* uri, int frame) {
  if (gLastView) gLastView->StartFrameNavigation(uri, frame);
}
__declspec(dllexport) void FakeWebView2_PostMessage(const wchar_t* source, const wchar_t* text, int frame) {
  if (gLastView) gLastView->PostMessageFrom(source, text, frame);
}
__declspec(dllexport) int FakeWebView2_CreateFrame() { return gLastView ? gLastView->CreateFrame() : -1; }
// The frame's Destroyed; the frame object itself stays (the engine may still hold it).
__declspec(dllexport) void FakeWebView2_DestroyFrame(int frame) {
  if (gLastView) gLastView->DestroyFrame(frame);
}
__declspec(dllexport) void FakeWebView2_FailProcess(int kind) {
  if (gLastView) gLastView->FailProcess(static_cast<ProcessFailedKind>(kind));
}
__declspec(dllexport) void FakeWebView2_RequestNewWindow(const wchar_t* uri, bool user) {
  if (gLastView) gLastView->RequestNewWindow(uri, user);
}
__declspec(dllexport) void FakeWebView2_StartDownload() {
  if (gLastView) gLastView->StartDownload();
}
__declspec(dllexport) void FakeWebView2_OpenDialog(int kind) {
  if (gLastView) gLastView->OpenDialog(static_cast<ScriptDialogKind>(kind));
}
__declspec(dllexport) void FakeWebView2_SetFullScreen(bool on) {
  if (gLastView) gLastView->SetFullScreen(on);
}
// -1 means there is no view, as opposed to 0 for a view that has completed no navigation.
__declspec(dllexport) int FakeWebView2_Completions() { return gLastView ? gLastView->Completions() : -1; }
// The view's bounds now and when its document was made.
__declspec(dllexport) RECT FakeWebView2_Bounds(bool atLoad) {
  return gLastView ? (atLoad ? gLastView->boundsAtLoad_ : gLastView->bounds_) : RECT{};
}
// The last controller's rasterization scale and whether it follows the monitor's; reset with
// `reset` (to the runtime's defaults) before a view is made.
__declspec(dllexport) double FakeWebView2_RasterizationScale(bool reset, bool* detectsMonitor) {
  // These values are not tied to a view: they outlive the controller that set them, hence the
  // reset between tests. With reset the defaults are also what this call returns.
  if (reset) {
    gScale = 1.0;
    gDetectsMonitorScale = true;
  }
  if (detectsMonitor) *detectsMonitor = gDetectsMonitorScale;
  return gScale;
}
// The scripts that ran at the current document's creation.
__declspec(dllexport) const wchar_t* FakeWebView2_Scripts() {
  // Static so that the returned pointer stays valid after the call; the next call replaces the
  // text.
  static std::wstring text;
  text = gLastView ? gLastView->Scripts() : L"";
  return text.c_str();
}
// A script containing `contains` answers `json` (null: never answers).
__declspec(dllexport) void FakeWebView2_AnswerScript(const wchar_t* contains, const wchar_t* json) {
  // Put at the front so that it wins over earlier entries. Null and an empty json differ: null
  // sets never, while an empty one is delivered as an empty result.
  gAnswers.insert(gAnswers.begin(), ScriptAnswer{contains, json ? json : L"", json == nullptr});
}
// A navigation to an address containing `part` fails with `status`.
__declspec(dllexport) void FakeWebView2_FailNavigationsTo(const wchar_t* part, int status) {
  gFailingAddresses.emplace_back(part, static_cast<WebErrorStatus>(status));
}

}  // extern "C"
