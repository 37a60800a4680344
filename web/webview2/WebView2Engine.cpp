// The WebView2 engine (see WebView2Engine.h and docs/browser.md).
//
// The runtime answers asynchronously: environment and controller creation, script results
// and every event arrive from the UI thread's message loop. Creation and page calls wait for
// their answer in a loop of their own with a time-out (as page calls do on Linux), so the
// engine keeps the synchronous contract of web::BrowserEngine; the owner's handlers may run
// meanwhile and may destroy the browser.
#include "web/webview2/WebView2Engine.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/Trace.h"
#include "sys/win32/Text.h"
#include "ui/Wnd.h"
#include "ui/win32/Win32Native.h"
#include "web/CWebUIController.h"
#include "web/EngineFactory.h"
#include "web/ExternalObject.h"
#include "web/OperatorHosts.h"
#include "web/webview2/ComHandler.h"
#include "web/webview2/PageDocument.h"
#include "web/webview2/PageScripts.h"
#include "web/webview2/WebView2Environment.h"

namespace web::webview2 {
namespace {

namespace abi = web::webview2::abi;

constexpr DWORD kCreateTimeoutMs = 20000;

std::string Cp936(std::wstring_view text) { return ::win32::Narrow(text, 936); }

using ControllerDone = Handler<abi::ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
                               abi::ICoreWebView2Controller*>;
using NavigationStarting = Handler<abi::ICoreWebView2NavigationStartingEventHandler, abi::ICoreWebView2*,
                                   abi::ICoreWebView2NavigationStartingEventArgs*>;
using ContentLoading = Handler<abi::ICoreWebView2ContentLoadingEventHandler, abi::ICoreWebView2*,
                               abi::ICoreWebView2ContentLoadingEventArgs*>;
using NavigationCompleted = Handler<abi::ICoreWebView2NavigationCompletedEventHandler, abi::ICoreWebView2*,
                                    abi::ICoreWebView2NavigationCompletedEventArgs*>;
using DialogOpening = Handler<abi::ICoreWebView2ScriptDialogOpeningEventHandler, abi::ICoreWebView2*,
                              abi::ICoreWebView2ScriptDialogOpeningEventArgs*>;
using ProcessFailed = Handler<abi::ICoreWebView2ProcessFailedEventHandler, abi::ICoreWebView2*,
                              abi::ICoreWebView2ProcessFailedEventArgs*>;
using ScriptAdded = Handler<abi::ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT, LPCWSTR>;
using MessageReceived = Handler<abi::ICoreWebView2WebMessageReceivedEventHandler, abi::ICoreWebView2*,
                                abi::ICoreWebView2WebMessageReceivedEventArgs*>;
using NewWindow = Handler<abi::ICoreWebView2NewWindowRequestedEventHandler, abi::ICoreWebView2*,
                          abi::ICoreWebView2NewWindowRequestedEventArgs*>;
using FullScreenChanged = Handler<abi::ICoreWebView2ContainsFullScreenElementChangedEventHandler, abi::ICoreWebView2*,
                                  IUnknown*>;
using FrameCreated = Handler<abi::ICoreWebView2FrameCreatedEventHandler, abi::ICoreWebView2*,
                             abi::ICoreWebView2FrameCreatedEventArgs*>;
using DownloadStarting = Handler<abi::ICoreWebView2DownloadStartingEventHandler, abi::ICoreWebView2*,
                                 abi::ICoreWebView2DownloadStartingEventArgs*>;
using FrameDestroyed = Handler<abi::ICoreWebView2FrameDestroyedEventHandler, abi::ICoreWebView2Frame*, IUnknown*>;
using DevToolsDone = Handler<abi::ICoreWebView2CallDevToolsProtocolMethodCompletedHandler, HRESULT, LPCWSTR>;
using FrameStarting = Handler<abi::ICoreWebView2FrameNavigationStartingEventHandler, abi::ICoreWebView2Frame*,
                              abi::ICoreWebView2NavigationStartingEventArgs*>;
using FrameMessage = Handler<abi::ICoreWebView2FrameWebMessageReceivedEventHandler, abi::ICoreWebView2Frame*,
                             abi::ICoreWebView2WebMessageReceivedEventArgs*>;

bool IsBlank(const std::string& url) { return _stricmp(url.c_str(), "about:blank") == 0; }

std::string ErrorCause(abi::WebErrorStatus status) {
  switch (status) {
    case abi::kWebErrorServerUnreachable: return "server unreachable";
    case abi::kWebErrorTimeout: return "time-out";
    case abi::kWebErrorConnectionAborted: return "connection aborted";
    case abi::kWebErrorConnectionReset: return "connection reset";
    case abi::kWebErrorDisconnected: return "disconnected";
    case abi::kWebErrorCannotConnect: return "cannot connect";
    case abi::kWebErrorHostNameNotResolved: return "host name not resolved";
    default: return "web error " + std::to_string(static_cast<int>(status));
  }
}

const char* ProcessName(abi::ProcessFailedKind kind) {
  switch (kind) {
    case abi::kBrowserProcessExited: return "browser process exited";
    case abi::kRenderProcessExited: return "page process exited";
    case abi::kRenderProcessUnresponsive: return "page process unresponsive";
    case abi::kFrameRenderProcessExited: return "frame process exited";
    case abi::kGpuProcessExited: return "GPU process exited";
    default: return "helper process exited";
  }
}

class WebView2Engine;
std::set<WebView2Engine*>& LiveEngines() {
  static auto* engines = new std::set<WebView2Engine*>();
  return *engines;
}

class WebView2Engine final : public web::BrowserEngine {
 public:
  explicit WebView2Engine(web::EngineEvents& events) : events_(events) { LiveEngines().insert(this); }
  ~WebView2Engine() override {
    LiveEngines().erase(this);
    DropView();
  }

  // The runtime's cache is one for the environment: one view asks for all.
  bool ClearCache() {
    if (!view_) return false;
    auto done = DevToolsDone::Make([](HRESULT, LPCWSTR) { return S_OK; });
    return SUCCEEDED(view_->CallDevToolsProtocolMethod(L"Network.clearBrowserCache", L"{}", done.get()));
  }
  WebView2Engine(const WebView2Engine&) = delete;
  WebView2Engine& operator=(const WebView2Engine&) = delete;

  bool Create(ui::CWnd& host) override {
    if (host_ || view_) return false;
    HWND hwnd = ui::win32::NativeHandle(host);
    if (!hwnd) return false;
    host_ = hwnd;
    if (!MakeView()) {
      host_ = nullptr;
      return false;
    }
    return true;
  }

  bool Navigate(std::string_view url) override {
    if (!EnsureView()) return false;
    RefreshExternalScript();
    return SUCCEEDED(view_->Navigate(::win32::Wide(url).c_str()));
  }

  void Stop() override {
    if (view_) view_->Stop();
  }

  bool ShowPage(std::string_view html) override {
    if (!EnsureView()) return false;
    pendingPage_ = true;
    return SUCCEEDED(view_->NavigateToString(::win32::Wide(html).c_str()));
  }

  std::shared_ptr<web::Document> GetDocument() override {
    if (!view_) return nullptr;
    return CurrentDocument(document_);
  }

  // The view is the host window's size: the host takes the size, the view follows it.
  bool SetWidth(int width) override { return Resize(width, -1); }
  bool SetHeight(int height) override { return Resize(-1, height); }

  bool SetSilent(bool silent) override {
    if (!settings_) return false;
    silent_ = silent;
    return SUCCEEDED(settings_->put_AreDefaultScriptDialogsEnabled(silent ? FALSE : TRUE));
  }

  void HostResized() override { FitToHost(); }
  bool NeedsBlankDocumentFirst() const override { return false; }
  // The controller's windows are the runtime process's: their input never reaches this thread.
  bool PressesPassTheHost() const override { return false; }

  bool Hook(web::CWebUIController& controller) override {
    if (!view_) return false;
    controller_ = &controller;
    RefreshExternalScript(true);
    return true;
  }

  // Unhooked means gone: calls that still arrive from documents made before are refused, as
  // there is no controller (and so no object) to run them.
  void Unhook() override {
    controller_ = nullptr;
    RefreshExternalScript(true);
  }

  void ExternalChanged() override { RefreshExternalScript(true); }

  // The runtime reports the page's leaving (ContainsFullScreenElementChanged) once it has.
  bool ExitPageFullScreen() override {
    BOOL full = FALSE;
    if (!view_ || FAILED(view_->get_ContainsFullScreenElement(&full)) || !full) return false;
    return SUCCEEDED(view_->ExecuteScript(L"document.exitFullscreen()", nullptr));
  }

 private:
  bool EnsureView() {
    if (view_) return true;
    return host_ && MakeView();  // after the browser process ended: a new one
  }

  bool MakeView() {
    std::string why;
    if (!StartEnvironment(why)) {
      trace::Event("webview2-unavailable").Utf8("why", why).Write();
      return false;
    }
    struct Result {
      bool done = false;
      HRESULT code = E_PENDING;
      ComPtr<abi::ICoreWebView2Controller> controller;
    };
    auto result = std::make_shared<Result>();
    auto handler = ControllerDone::Make([result](HRESULT code, abi::ICoreWebView2Controller* controller) {
      result->done = true;
      result->code = code;
      if (SUCCEEDED(code) && controller) result->controller = ComPtr<abi::ICoreWebView2Controller>(controller);
      return S_OK;
    });
    HRESULT started = RunningEnvironment()->CreateCoreWebView2Controller(host_, handler.get());
    const bool answered = SUCCEEDED(started) && WaitFor([result] { return result->done; }, kCreateTimeoutMs);
    handler->Detach();
    if (FAILED(started) || !answered || FAILED(result->code) || !result->controller) {
      trace::Event("webview2-controller-failed")
          .Int("hresult", static_cast<std::int64_t>(static_cast<std::uint32_t>(FAILED(started) ? started : result->code)))
          .Bool("answered", answered)
          .Write();
      return false;
    }
    controller_view_ = result->controller;
    ComPtr<abi::ICoreWebView2> view;
    controller_view_->get_CoreWebView2(view.Receive());
    view4_ = Query<abi::ICoreWebView2_4>(view.get());
    if (!view || !view4_) {
      // A runtime without frames' messages would give frames no window.external.
      trace::Event("webview2-controller-failed").Utf8("why", "no ICoreWebView2_4").Write();
      controller_view_->Close();
      controller_view_.Reset();
      view4_.Reset();
      return false;
    }
    view_ = view;
    document_ = std::make_shared<DocumentState>();
    document_->view = view_;
    ScaleWithTheWindow();
    Configure();
    Listen();
    // A view made again (its browser process ended) gets the external script the hook gave.
    RefreshExternalScript(true);
    FitToHost();
    controller_view_->put_IsVisible(TRUE);
    return true;
  }

  void Configure() {
    ComPtr<abi::ICoreWebView2Settings> settings;
    view_->get_Settings(settings.Receive());
    settings_ = settings;
    if (settings_) {
      settings_->put_AreDefaultContextMenusEnabled(FALSE);
      settings_->put_IsZoomControlEnabled(FALSE);
      settings_->put_AreDevToolsEnabled(FALSE);
      settings_->put_IsStatusBarEnabled(FALSE);
      settings_->put_IsBuiltInErrorPageEnabled(FALSE);  // the client shows its own
      settings_->put_AreHostObjectsAllowed(FALSE);
      settings_->put_IsWebMessageEnabled(TRUE);
      settings_->put_AreDefaultScriptDialogsEnabled(silent_ ? FALSE : TRUE);
      // The browser's own keys (find, print, reload, history, zoom, caret browsing) act
      // nowhere in the client's pages; the page still gets every key.
      if (auto keys = Query<abi::ICoreWebView2Settings3>(settings_.get())) keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
      if (auto pinch = Query<abi::ICoreWebView2Settings5>(settings_.get())) pinch->put_IsPinchZoomEnabled(FALSE);
    }
    view_->AddScriptToExecuteOnDocumentCreated(HostStyleScript().c_str(), nullptr);
  }

  template <class H>
  H* Keep(ComPtr<H> handler) {
    H* raw = handler.get();
    handlers_.push_back({ComPtr<IUnknown>(static_cast<IUnknown*>(static_cast<typename H::InterfaceType*>(raw))), raw});
    return raw;
  }

  void Listen() {
    abi::EventRegistrationToken token{};
    view_->add_NavigationStarting(
        Keep(NavigationStarting::Make([this](abi::ICoreWebView2*, abi::ICoreWebView2NavigationStartingEventArgs* args) {
          return OnNavigationStarting(args, true);
        })),
        &token);
    view_->add_FrameNavigationStarting(
        Keep(NavigationStarting::Make([this](abi::ICoreWebView2*, abi::ICoreWebView2NavigationStartingEventArgs* args) {
          return OnNavigationStarting(args, false);
        })),
        &token);
    view_->add_ContentLoading(
        Keep(ContentLoading::Make([this](abi::ICoreWebView2*, abi::ICoreWebView2ContentLoadingEventArgs* args) {
          return OnContentLoading(args);
        })),
        &token);
    view_->add_NavigationCompleted(
        Keep(NavigationCompleted::Make([this](abi::ICoreWebView2*, abi::ICoreWebView2NavigationCompletedEventArgs* args) {
          return OnNavigationCompleted(args, true);
        })),
        &token);
    view_->add_FrameNavigationCompleted(
        Keep(NavigationCompleted::Make([this](abi::ICoreWebView2*, abi::ICoreWebView2NavigationCompletedEventArgs* args) {
          return OnNavigationCompleted(args, false);
        })),
        &token);
    view_->add_ScriptDialogOpening(
        Keep(DialogOpening::Make([](abi::ICoreWebView2*, abi::ICoreWebView2ScriptDialogOpeningEventArgs* args) {
          // Only raised while the default dialogs are off (silent): nothing is shown; alert
          // returns, confirm gives false, prompt null; a page that asks before it is left is
          // let go.
          abi::ScriptDialogKind kind = abi::kDialogAlert;
          if (args && SUCCEEDED(args->get_Kind(&kind)) && kind == abi::kDialogBeforeUnload) args->Accept();
          return S_OK;
        })),
        &token);
    view_->add_ProcessFailed(
        Keep(ProcessFailed::Make([this](abi::ICoreWebView2*, abi::ICoreWebView2ProcessFailedEventArgs* args) {
          return OnProcessFailed(args);
        })),
        &token);
    view_->add_WebMessageReceived(
        Keep(MessageReceived::Make([this](abi::ICoreWebView2*, abi::ICoreWebView2WebMessageReceivedEventArgs* args) {
          return OnMessage(args);
        })),
        &token);
    view_->add_NewWindowRequested(
        Keep(NewWindow::Make([this](abi::ICoreWebView2*, abi::ICoreWebView2NewWindowRequestedEventArgs* args) {
          return OnNewWindow(args);
        })),
        &token);
    view_->add_ContainsFullScreenElementChanged(
        Keep(FullScreenChanged::Make([this](abi::ICoreWebView2* sender, IUnknown*) {
          BOOL full = FALSE;
          if (sender) sender->get_ContainsFullScreenElement(&full);
          events_.EnginePageFullScreenChanged(full != FALSE);
          return S_OK;
        })),
        &token);
    view4_->add_FrameCreated(
        Keep(FrameCreated::Make([this](abi::ICoreWebView2*, abi::ICoreWebView2FrameCreatedEventArgs* args) {
          return OnFrameCreated(args);
        })),
        &token);
    view4_->add_DownloadStarting(
        Keep(DownloadStarting::Make([this](abi::ICoreWebView2*, abi::ICoreWebView2DownloadStartingEventArgs* args) {
          // No downloads from the client's pages. (The operation would name the address; the
          // minimum runtime's arguments are read no further.)
          if (args) args->put_Cancel(TRUE);
          events_.EngineDownloadRefused("");
          return S_OK;
        })),
        &token);
  }

  HRESULT OnNavigationStarting(abi::ICoreWebView2NavigationStartingEventArgs* args, bool topLevel) {
    if (!args) return E_INVALIDARG;
    TaskText uri;
    args->get_Uri(uri.Receive());
    UINT64 id = 0;
    args->get_NavigationId(&id);
    std::string url = Cp936(uri.Text());
    if (topLevel && pendingPage_ && url.rfind("data:text/html", 0) == 0) {
      // The client's own page (ShowPage): a document at about:blank for the owner.
      pendingPage_ = false;
      url = "about:blank";
      ownPages_.insert(id);
    }
    navigations_[id] = url;
    if (topLevel) RefreshExternalScript();
    web::BeforeNavigateEvent event{url};
    // The owner may destroy this engine here: only the runtime's arguments are touched after.
    events_.EngineBeforeNavigate(event);
    if (event.cancel) args->put_Cancel(TRUE);
    return S_OK;
  }

  HRESULT OnContentLoading(abi::ICoreWebView2ContentLoadingEventArgs* args) {
    UINT64 id = 0;
    if (args) args->get_NavigationId(&id);
    ++document_->generation;  // the document page calls held so far is gone
    const auto it = navigations_.find(id);
    const std::string url = it != navigations_.end() ? it->second : Cp936(Source());
    events_.EngineNavigateComplete({url, true, TopFrame()});
    return S_OK;
  }

  HRESULT OnNavigationCompleted(abi::ICoreWebView2NavigationCompletedEventArgs* args, bool topLevel) {
    if (!args) return E_INVALIDARG;
    BOOL success = FALSE;
    abi::WebErrorStatus status = abi::kWebErrorUnknown;
    UINT64 id = 0;
    args->get_IsSuccess(&success);
    args->get_WebErrorStatus(&status);
    args->get_NavigationId(&id);
    std::string url;
    if (const auto it = navigations_.find(id); it != navigations_.end()) {
      url = it->second;
      navigations_.erase(it);
    }
    const bool ownPage = ownPages_.erase(id) > 0;
    // The frame this navigation was for, when the view named it (FrameCreated: the top
    // document's own frames); a frame inside a frame has no document here (docs/browser.md).
    std::shared_ptr<DocumentState> frameDocument;
    if (const auto started = frameNavigations_.find(id); !topLevel && started != frameNavigations_.end()) {
      if (const auto known = frames_.find(started->second); known != frames_.end()) frameDocument = known->second.document;
      frameNavigations_.erase(started);
    }
    if (success) {
      if (topLevel) {
        events_.EngineDocumentComplete({url, true, TopFrame()});
      } else {
        auto frame = FrameWithDocument(frameDocument ? CurrentDocument(frameDocument) : nullptr);
        const std::weak_ptr<int> alive = alive_;
        events_.EngineNavigateComplete({url, false, frame});
        if (alive.expired()) return S_OK;  // the owner destroyed the browser
        events_.EngineDocumentComplete({url, false, frame});
      }
      return S_OK;
    }
    // A load the client or the next navigation ended is no failure; nor are frames' or the
    // blank document's.
    if (!topLevel || status == abi::kWebErrorOperationCanceled || ownPage || IsBlank(url)) return S_OK;
    events_.EngineNavigateError({url, ErrorCause(status)});
    return S_OK;
  }

  HRESULT OnProcessFailed(abi::ICoreWebView2ProcessFailedEventArgs* args) {
    abi::ProcessFailedKind kind = abi::kUnknownProcessExited;
    if (args) args->get_ProcessFailedKind(&kind);
    const bool pageGone = kind == abi::kBrowserProcessExited || kind == abi::kRenderProcessExited ||
                          kind == abi::kRenderProcessUnresponsive;
    if (!pageGone) {
      // A frame's or a helper's: the runtime recovers on its own.
      trace::Event("web-process-ended").Utf8("reason", ProcessName(kind)).Bool("page", false).Write();
      return S_OK;
    }
    const std::string url = Cp936(Source());
    if (kind == abi::kBrowserProcessExited) {
      // The view and the environment went with the browser process: the next page makes new ones.
      DropView();
      ForgetEnvironment();
    }
    events_.EngineProcessEnded({url, ProcessName(kind)});
    return S_OK;
  }

  // Never a window of the runtime's own; the owner decides what the request becomes (the
  // player's browser after a gesture, or nothing).
  HRESULT OnNewWindow(abi::ICoreWebView2NewWindowRequestedEventArgs* args) {
    if (!args) return E_INVALIDARG;
    args->put_Handled(TRUE);
    TaskText uri;
    args->get_Uri(uri.Receive());
    BOOL user = FALSE;
    args->get_IsUserInitiated(&user);
    events_.EngineNewWindow({Cp936(uri.Text()), user != FALSE});
    return S_OK;
  }

  HRESULT OnFrameCreated(abi::ICoreWebView2FrameCreatedEventArgs* args) {
    if (!args) return E_INVALIDARG;
    ComPtr<abi::ICoreWebView2Frame> frame;
    args->get_Frame(frame.Receive());
    ComPtr<abi::ICoreWebView2Frame2> frame2 = Query<abi::ICoreWebView2Frame2>(frame.get());
    if (!frame2) return S_OK;
    // The frame's own handlers go with it: a page that makes frames all day keeps nothing.
    FrameEntry entry;
    entry.frame = frame2;
    entry.document = std::make_shared<DocumentState>();
    entry.document->frame = frame2;
    entry.message = FrameMessage::Make(
        [this](abi::ICoreWebView2Frame*, abi::ICoreWebView2WebMessageReceivedEventArgs* message) {
          return OnMessage(message);
        });
    abi::ICoreWebView2Frame* key = frame2.get();
    entry.destroyed = FrameDestroyed::Make([this, key](abi::ICoreWebView2Frame*, IUnknown*) {
      const auto it = frames_.find(key);
      if (it != frames_.end()) {
        it->second.Detach();
        frames_.erase(it);
      }
      return S_OK;
    });
    // The frame's own start of a navigation names the frame the navigation's completion (which
    // the view reports without it) is for, and ends the document page calls held so far.
    entry.starting = FrameStarting::Make(
        [this, key](abi::ICoreWebView2Frame*, abi::ICoreWebView2NavigationStartingEventArgs* starting) {
          UINT64 id = 0;
          if (starting && SUCCEEDED(starting->get_NavigationId(&id))) frameNavigations_[id] = key;
          const auto it = frames_.find(key);
          if (it != frames_.end()) ++it->second.document->generation;
          return S_OK;
        });
    abi::EventRegistrationToken token{};
    frame2->add_WebMessageReceived(entry.message.get(), &token);
    frame2->add_Destroyed(entry.destroyed.get(), &token);
    frame2->add_NavigationStarting(entry.starting.get(), &token);
    frames_[key] = std::move(entry);
    return S_OK;
  }

  // A window.external call: who sent it first (the browser's record of the posting document),
  // then the method, then the arguments.
  HRESULT OnMessage(abi::ICoreWebView2WebMessageReceivedEventArgs* args) {
    if (!args) return E_INVALIDARG;
    TaskText source, text;
    args->get_Source(source.Receive());
    if (FAILED(args->TryGetWebMessageAsString(text.Receive()))) return S_OK;
    const std::wstring message = text.Text();
    std::optional<std::string> method = MessageMethod(message);
    if (!method) return S_OK;
    const std::string url = Cp936(source.Text());
    if (!controller_ || !controller_->External()) {
      trace::Event("external-refused").Text("url", url).Text("method", *method).Utf8("why", "not hooked").Write();
      return S_OK;
    }
    if (!controller_->MayCall(url, *method)) return S_OK;  // traced there
    std::optional<web::Arguments> arguments = MessageArguments(message);
    if (!arguments) return S_OK;
    web::ExternalObject* external = controller_->External();
    const web::ExternalObject::Method* found = external->FindByName(*method);
    if (!found) return S_OK;
    // The owner may destroy the browser in the handler: nothing of this engine is touched after.
    external->Invoke(found->dispatchId, *arguments);
    return S_OK;
  }

  std::shared_ptr<web::Frame> TopFrame() {
    return FrameWithDocument(CurrentDocument(document_));
  }

  std::wstring Source() {
    TaskText source;
    if (view_) view_->get_Source(source.Receive());
    return source.Text();
  }

  // The window.external script for documents made from now on: remade when the object, the
  // hook or the operator's hosts changed.
  void RefreshExternalScript(bool force = false) {
    if (!view_) return;
    web::ExternalObject* external = controller_ ? controller_->External() : nullptr;
    const web::OperatorHosts* hosts = controller_ ? controller_->Hosts() : nullptr;
    const unsigned revision = hosts ? hosts->Revision() : 0;
    if (!force && external == scriptObject_ && hosts == scriptHosts_ && revision == scriptRevision_) return;
    scriptObject_ = external;
    scriptHosts_ = hosts;
    scriptRevision_ = revision;
    ++scriptGeneration_;
    RemoveExternalScript();
    if (!external || !hosts) return;
    std::vector<std::string> names;
    for (const auto& method : external->Methods()) names.push_back(method.name);
    const unsigned generation = scriptGeneration_;
    auto added = ScriptAdded::Make([this, generation](HRESULT result, LPCWSTR id) {
      if (FAILED(result) || !id) return S_OK;
      if (generation == scriptGeneration_ && view_) {
        externalScriptId_ = id;
      } else if (view_) {
        view_->RemoveScriptToExecuteOnDocumentCreated(id);  // made stale before it was added
      }
      return S_OK;
    });
    view_->AddScriptToExecuteOnDocumentCreated(ExternalScript(names, hosts->Hosts(), hosts->Domains()).c_str(),
                                               Keep(std::move(added)));
  }

  void RemoveExternalScript() {
    if (view_ && !externalScriptId_.empty()) view_->RemoveScriptToExecuteOnDocumentCreated(externalScriptId_.c_str());
    externalScriptId_.clear();
  }

  bool Resize(int width, int height) {
    if (!view_ || !host_) return false;
    RECT rect{};
    GetWindowRect(host_, &rect);
    const int w = width >= 0 ? width : rect.right - rect.left;
    const int h = height >= 0 ? height : rect.bottom - rect.top;
    SetWindowPos(host_, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    FitToHost();
    return true;
  }

  // The pages at the window's scale. The client's own DPI governs (the runtime's detection of
  // the monitor's is turned off): its windows change scale when they handle WM_DPICHANGED, and
  // the page must change with them, not before. Bounds stay in device pixels (the runtime's raw
  // mode, its default). A runtime too old for it shows its pages at its own detected scale.
  void ScaleWithTheWindow() {
    scaled_ = Query<abi::ICoreWebView2Controller3>(controller_view_.get());
    scale_ = 0;
    if (!scaled_) {
      trace::Event("webview2-no-rasterization-scale").Write();
      return;
    }
    scaled_->put_ShouldDetectMonitorScaleChanges(FALSE);
    FollowWindowScale();
  }
  // Again at every layout of the host: a DPI change lays it out at the new scale.
  void FollowWindowScale() {
    if (!scaled_) return;
    const double scale = ui::win32::WindowScale(host_);
    if (scale == scale_) return;
    if (SUCCEEDED(scaled_->put_RasterizationScale(scale))) scale_ = scale;
  }

  void FitToHost() {
    if (!controller_view_ || !host_) return;
    FollowWindowScale();
    RECT client{};
    GetClientRect(host_, &client);
    controller_view_->put_Bounds(client);
  }

  // Detaches every handler (the runtime may still hold and call them) and closes the view.
  void DropView() {
    for (auto& kept : handlers_) kept.detach->Detach();
    handlers_.clear();
    for (auto& frame : frames_) frame.second.Detach();
    frames_.clear();
    frameNavigations_.clear();
    navigations_.clear();
    ownPages_.clear();
    externalScriptId_.clear();
    if (document_) document_->view.Reset();
    settings_.Reset();
    view4_.Reset();
    view_.Reset();
    scaled_.Reset();
    if (controller_view_) controller_view_->Close();
    controller_view_.Reset();
  }

  struct FrameEntry {
    ComPtr<abi::ICoreWebView2Frame2> frame;
    std::shared_ptr<DocumentState> document;
    ComPtr<FrameMessage> message;
    ComPtr<FrameDestroyed> destroyed;
    ComPtr<FrameStarting> starting;
    // The frame is gone (or its view): handlers run nothing, its document answers nothing.
    void Detach() {
      if (message) message->Detach();
      if (destroyed) destroyed->Detach();
      if (starting) starting->Detach();
      if (document) document->frame.Reset();
    }
  };

  struct KeptHandler {
    ComPtr<IUnknown> object;
    Detachable* detach;
  };

  web::EngineEvents& events_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // expires with the engine
  HWND host_ = nullptr;
  ComPtr<abi::ICoreWebView2Controller> controller_view_;
  ComPtr<abi::ICoreWebView2Controller3> scaled_;  // null: a runtime without the view's scale
  double scale_ = 0;                               // the scale the view was given; 0: none yet
  ComPtr<abi::ICoreWebView2> view_;
  ComPtr<abi::ICoreWebView2_4> view4_;
  ComPtr<abi::ICoreWebView2Settings> settings_;
  std::shared_ptr<DocumentState> document_ = std::make_shared<DocumentState>();
  std::vector<KeptHandler> handlers_;
  std::map<abi::ICoreWebView2Frame*, FrameEntry> frames_;
  std::map<UINT64, abi::ICoreWebView2Frame*> frameNavigations_;  // frames' navigations, by id
  std::map<UINT64, std::string> navigations_;  // code page 936, by navigation id
  std::set<UINT64> ownPages_;
  web::CWebUIController* controller_ = nullptr;
  bool silent_ = false;
  bool pendingPage_ = false;
  web::ExternalObject* scriptObject_ = nullptr;
  const web::OperatorHosts* scriptHosts_ = nullptr;
  unsigned scriptRevision_ = 0;
  unsigned scriptGeneration_ = 0;
  std::wstring externalScriptId_;
};

}  // namespace

int ClearCache() {
  for (WebView2Engine* engine : LiveEngines()) {
    if (engine->ClearCache()) break;
  }
  return 0;
}

std::unique_ptr<web::BrowserEngine> CreateWebView2Engine(web::EngineEvents& events) {
  return std::make_unique<WebView2Engine>(events);
}

namespace {

class WebView2Factory final : public web::EngineFactory {
 public:
  const char* Name() const override { return "webview2"; }
  std::unique_ptr<web::BrowserEngine> CreateEngine(web::EngineEvents& events) const override {
    return CreateWebView2Engine(events);
  }
  int ClearCache() const override { return web::webview2::ClearCache(); }
};

}  // namespace

const web::EngineFactory& Engine() {
  static const WebView2Factory factory;
  return factory;
}

}  // namespace web::webview2
