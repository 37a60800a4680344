#pragma once
// CWebBrowser: a child window that hosts the platform's web engine inside itself (the
// WebBrowser control on Windows, a WebKitGTK view on Linux) and exposes what the windows call
// of it as plain member functions. Its owner hears of navigations through an IBrowserEventSink.
//
// User-interface thread only. The engine is destroyed with the window, before the host window
// goes, so the engine never outlives the native window it sits in.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/Wnd.h"
#include "web/BrowserEngine.h"
#include "web/EngineFactory.h"
#include "web/FailurePage.h"

namespace web {

class CWebBrowser;

// What the client navigates its browsers to: absolute http and https addresses and
// "about:blank". Addresses reach Navigate from the platform's answers and from pages; a file:,
// javascript: or share address there would run or read what no page of the operator should.
bool IsNavigableAddress(std::string_view url);

// The browser events an owner acts on, each with the browser (and so its control id) it came from.
class IBrowserEventSink {
 public:
  // Before a navigation of the browser or one of its frames; set event.cancel to stop it.
  virtual void OnBeforeNavigate(CWebBrowser& browser, BeforeNavigateEvent& event);
  virtual void OnNavigateComplete(CWebBrowser& browser, const FrameEvent& event);
  virtual void OnDocumentComplete(CWebBrowser& browser, const FrameEvent& event);
  // The top-level page could not be loaded; the browser has already shown its failure page
  // when it has one (SetFailureTexts).
  virtual void OnNavigateError(CWebBrowser& browser, const NavigateErrorEvent& event);
  // A page asked for a window of its own; the engine refused it (and the browser traced it).
  // The default does nothing more.
  virtual void OnNewWindow(CWebBrowser& browser, const NewWindowEvent& event);
  // The page entered (true) or left its own full screen, where the engine tells (WebKitGTK; the
  // WebBrowser control tells nothing). The default does nothing.
  virtual void OnPageFullScreenChanged(CWebBrowser& browser, bool entered);

 protected:
  ~IBrowserEventSink() = default;
};

class CWebBrowser : public ui::CWnd, private EngineEvents {
 public:
  // `engine` makes the engine at Create; it outlives every browser (web/EngineFactory.h).
  explicit CWebBrowser(const EngineFactory& engine);
  ~CWebBrowser() override;

  // Creates the child window and the engine inside it. False when either cannot be made; no
  // window is left behind then.
  [[nodiscard]] bool Create(std::string_view text, std::uint32_t style, const ui::Rect& rect, ui::CWnd* parent, int id);

  void SetEventSink(IBrowserEventSink* sink) { sink_ = sink; }
  // With these texts, a top-level page that cannot be loaded is replaced by the client's own
  // failure page (web/FailurePage.h) rather than the engine's, or nothing.
  void SetFailureTexts(FailureTexts texts) { failureTexts_ = std::move(texts); }

  // The id the trace names this browser by: its control id unless set. Control ids are only
  // unique within their window, and the trace reader must tell the browsers apart.
  void SetTraceId(int id) { traceId_ = id; }
  int TraceId() const { return traceId_ ? *traceId_ : GetDlgCtrlID(); }

  // The control's Navigate with the URL only (flags, target frame, post data and headers absent).
  // False, and nothing navigated, for an address IsNavigableAddress refuses.
  [[nodiscard]] bool Navigate(std::string_view url);
  [[nodiscard]] bool NavigateTo(std::string_view url) { return Navigate(url); }
  // The current document; null when there is none.
  std::shared_ptr<Document> GetDocument();
  bool SetWidth(int width);
  bool SetHeight(int height);
  [[nodiscard]] bool SetSilent(bool silent);
  // Asks the page to leave its own full screen; false where it is not in it or the engine
  // cannot. The page's leaving reaches the sink as OnPageFullScreenChanged(false), once.
  [[nodiscard]] bool ExitPageFullScreen();
  // Whether the page is in its own full screen, as the engine last reported.
  bool InPageFullScreen() const { return pageFullScreen_; }

  BrowserEngine* Engine() const { return engine_.get(); }

  // Ctrl and the mouse wheel would zoom the page in the WebBrowser control, which takes the
  // wheel from the message loop rather than asking its host: the turn is dropped before it
  // reaches the control. (WebKitGTK does not zoom on it; its wheel events do not come here.)
  bool PreTranslateMessage(ui::Message& message) override;

 protected:
  void OnPaint(ui::CDC& dc) override;
  bool OnEraseBkgnd(ui::CDC& dc) override;
  std::optional<ui::CtlColorAnswer> OnCtlColor(ui::CWnd* control, ui::CtlColorKind kind) override;
  void OnSize(ui::Size clientSize) override;
  void OnDestroy() override;
  // Called before the engine goes (window destruction, object destruction).
  virtual void BeforeEngineDestroyed() {}
  // The page at `url` cannot be shown for `cause`: what an engine's failed load does (the
  // failure page when there are texts, the owner's OnNavigateError, traced). The owner's
  // handler may destroy this window.
  void FailPage(std::string_view url, std::string cause) { EngineNavigateError({std::string(url), std::move(cause)}); }

 private:
  void EngineBeforeNavigate(BeforeNavigateEvent& event) override;
  void EngineNavigateComplete(const FrameEvent& event) override;
  void EngineDocumentComplete(const FrameEvent& event) override;
  void EngineNavigateError(const NavigateErrorEvent& event) override;
  void EngineDownloadRefused(const std::string& url) override;
  void EngineNewWindow(const NewWindowEvent& event) override;
  void EnginePageFullScreenChanged(bool entered) override;
  void EngineProcessEnded(const ProcessEndedEvent& event) override;
  void DestroyEngine();

  const EngineFactory& factory_;
  std::unique_ptr<BrowserEngine> engine_;
  IBrowserEventSink* sink_ = nullptr;
  std::optional<int> traceId_;
  std::optional<FailureTexts> failureTexts_;
  bool pageFullScreen_ = false;
  bool exitPending_ = false;  // asked the page to leave its full screen; it has not yet
};

}  // namespace web
