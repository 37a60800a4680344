// The browser engine of the Windows build: the WebBrowser control hosted in place in the
// browser's host window by the site object, with the UI controller's COM object.
#include "web/win32/BrowserWin32.h"

#include <exdisp.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ui/Wnd.h"
#include "web/EngineFactory.h"
#include "web/win32/BrowserAutomation.h"
#include "web/win32/BrowserCom.h"
#include "web/win32/BrowserDocument.h"
#include "web/win32/BrowserExternal.h"
#include "web/win32/BrowserSite.h"
#include "web/win32/BrowserUIController.h"
#include "web/win32/PageZoom.h"
#include "ui/win32/Win32Native.h"
#include "web/CWebUIController.h"

namespace web::win32 {
namespace {

// The same COM object, whichever interface pointers name it.
bool SameObject(IUnknown* a, IUnknown* b) {
  if (!a || !b) return false;
  ComPtr<IUnknown> first, second;
  a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(first.Receive()));
  b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(second.Receive()));
  return first && first.get() == second.get();
}

bool IsBlank(const std::string& url) { return _stricmp(url.c_str(), "about:blank") == 0; }

class Win32BrowserEngine : public web::BrowserEngine, private SiteEvents {
 public:
  explicit Win32BrowserEngine(web::EngineEvents& events) : events_(events) {}

  // Every COM object of the engine is let go of (web/win32/ComObject.h): the site first, so
  // that no event comes in meanwhile; what a document still holds goes with its last reference.
  ~Win32BrowserEngine() override {
    site_.Reset();
    controller_.Reset();
    externals_.clear();
  }

  bool Create(ui::CWnd& host) override {
    if (site_ || !OleOnThisThread()) return false;
    HWND hwnd = ui::win32::NativeHandle(host);
    if (!hwnd) return false;
    host_ = hwnd;
    site_ = HostRef<BrowserSite>::Make(static_cast<SiteEvents*>(this));
    if (FAILED(site_->Open(hwnd))) {
      site_.Reset();
      return false;
    }
    return true;
  }

  bool Navigate(std::string_view url) override {
    IWebBrowser2* browser = Browser();
    return browser && SUCCEEDED(InvokeNavigate(browser, ::win32::Wide(url).c_str()));
  }

  void Stop() override {
    if (IWebBrowser2* browser = Browser()) browser->Stop();
  }

  // The control has no way to take a page from memory directly: it goes to about:blank, and
  // once that document is there, the page is loaded into it (SiteDocumentComplete).
  bool ShowPage(std::string_view html) override {
    IWebBrowser2* browser = Browser();
    if (!browser) return false;
    pendingPage_ = std::string(html);
    return SUCCEEDED(InvokeNavigate(browser, L"about:blank"));
  }

  std::shared_ptr<web::Document> GetDocument() override {
    ComPtr<IDispatch> document;
    if (!Browser() || FAILED(GetDocumentProperty(Browser(), document.Receive()))) return nullptr;
    return DocumentFromDispatch(document.get());
  }

  bool SetWidth(int width) override { return SUCCEEDED(PutIntProperty(Browser(), dispid::kWidth, width)); }
  bool SetHeight(int height) override { return SUCCEEDED(PutIntProperty(Browser(), dispid::kHeight, height)); }
  bool SetSilent(bool silent) override { return SUCCEEDED(PutBoolProperty(Browser(), dispid::kSilent, silent)); }

  bool NeedsBlankDocumentFirst() const override { return true; }
  // A DPI change lays the host out again at the new scale: the page's zoom follows it.
  void HostResized() override {
    if (!site_) return;
    site_->FitToHost();
    zoom_.HostLaidOut(Browser(), ui::win32::WindowScale(host_));
  }

  bool Hook(web::CWebUIController& controller) override {
    IWebBrowser2* browser = Browser();
    if (!browser) return false;
    webController_ = &controller;
    controller_->SetOwner(&controller);
    controller_->SetExternal(ExternalFor(controller.External()));
    controller_->SetBrowser(browser);
    return true;
  }

  // Unhooked means gone: the dispatch objects pages may have kept are detached, so that they
  // run nothing from now on (and never reach an external object its owner has freed).
  void Unhook() override {
    webController_ = nullptr;
    controller_->SetOwner(nullptr);
    controller_->SetExternal(nullptr);
    DetachExternalsExcept(nullptr);
    controller_->SetBrowser(nullptr);
  }

  // The same for the object that was set before: a page that kept it reaches nothing.
  void ExternalChanged() override {
    web::ExternalObject* current = webController_ ? webController_->External() : nullptr;
    controller_->SetExternal(ExternalFor(current));
    DetachExternalsExcept(current);
  }

  EngineParts Parts() { return {site_.get(), controller_.get()}; }

 private:
  IWebBrowser2* Browser() const { return site_ ? site_->Browser() : nullptr; }

  // One automation object per external object, kept while it is the one set and hooked.
  IDispatch* ExternalFor(web::ExternalObject* external) {
    if (!external) return nullptr;
    auto it = externals_.find(external);
    if (it == externals_.end()) it = externals_.emplace(external, HostRef<ExternalDispatch>::Make(external)).first;
    return it->second.get();
  }

  void DetachExternalsExcept(web::ExternalObject* kept) {
    for (auto it = externals_.begin(); it != externals_.end();) {
      if (it->first == kept) {
        ++it;
        continue;
      }
      it = externals_.erase(it);  // let go of: a page that kept it reaches nothing
    }
  }

  web::FrameEvent FrameEventFor(IDispatch* frame, const std::string& url) {
    return {url, SameObject(frame, Browser()), FrameFromDispatch(frame)};
  }

  // The owner's handlers may destroy this engine: nothing of it is touched afterwards.
  void SiteBeforeNavigate(IDispatch* frame, const std::string& url, bool& cancel) override {
    web::BeforeNavigateEvent event{url};
    if (frame) event.document = SameObject(frame, Browser()) ? web::NavigatingDocument::Top : web::NavigatingDocument::Frame;
    events_.EngineBeforeNavigate(event);
    cancel = event.cancel;
  }
  // While hooked, each navigated document gets the controller's UI handler, made for its
  // address, before the owner hears of it.
  void SiteNavigateComplete(IDispatch* frame, const std::wstring& url) override {
    if (webController_) controller_->InstallOn(frame, url);
    events_.EngineNavigateComplete(FrameEventFor(frame, ::win32::Narrow(url)));
  }
  void SiteDocumentComplete(IDispatch* frame, const std::string& url) override {
    web::FrameEvent event = FrameEventFor(frame, url);
    if (event.topLevel && pendingPage_ && IsBlank(url)) {
      LoadPageInto(Browser(), *pendingPage_);
      pendingPage_.reset();
    }
    if (event.topLevel) zoom_.DocumentComplete(Browser(), ui::win32::WindowScale(host_));
    events_.EngineDocumentComplete(event);
  }
  // Only the page's own failure counts (a frame's shows what the control shows), and never one
  // of the blank document the client's own page goes through.
  void SiteNavigateError(IDispatch* frame, const std::string& url, LONG status, bool& cancel) override {
    if (!SameObject(frame, Browser()) || IsBlank(url)) return;
    cancel = true;  // no error page of the control's own: the client shows its page, or nothing
    events_.EngineNavigateError({url, NavigateErrorCause(status)});
  }

  // The client has no downloads: a file the control would offer to open or save is refused,
  // from any document (an advertisement frame's too). What the control shows itself goes on.
  void SiteFileDownload(bool activeDocument, bool& cancel) override {
    if (activeDocument) {
      cancel = false;
      return;
    }
    cancel = true;
    events_.EngineDownloadRefused(std::string());
  }
  // No window of the control's ever opens; the owner hears where the page wanted to go.
  void SiteNewWindow(const std::string& url, bool userInitiated, bool& cancel) override {
    cancel = true;
    events_.EngineNewWindow({url, userInitiated});
  }

  web::EngineEvents& events_;
  HostRef<BrowserSite> site_;
  HostRef<UIController> controller_ = HostRef<UIController>::Make();
  web::CWebUIController* webController_ = nullptr;
  std::map<web::ExternalObject*, HostRef<ExternalDispatch>> externals_;
  std::optional<std::string> pendingPage_;  // code page 936, until about:blank has loaded
  HWND host_ = nullptr;
  PageZoom zoom_;
};

class WebBrowserControlFactory final : public web::EngineFactory {
 public:
  const char* Name() const override { return "webbrowser"; }
  std::unique_ptr<web::BrowserEngine> CreateEngine(web::EngineEvents& events) const override {
    return std::make_unique<Win32BrowserEngine>(events);
  }
  int ClearCache() const override { return ClearUrlCache(); }
};

}  // namespace

const web::EngineFactory& ControlEngine() {
  static const WebBrowserControlFactory factory;
  return factory;
}

EngineParts PartsOf(web::BrowserEngine* engine) {
  auto* win32Engine = dynamic_cast<Win32BrowserEngine*>(engine);
  return win32Engine ? win32Engine->Parts() : EngineParts{};
}

}  // namespace web::win32

// The Windows client's engine (the control, or WebView2 by the operator's choice) is
// web/webview2/ClientEngine.cpp's.
