#include "web/CWebBrowser.h"

#include "base/Trace.h"
#include "base/WebAddress.h"
#include "ui/Messages.h"
#include "ui/UiThread.h"
#include "web/EngineKeys.h"

namespace web {

// The whole text must match, with ASCII capitals folded: "About:Blank" passes, while
// "about:blank#x" fails on its length. The length test also keeps the index inside kBlank.
bool IsNavigableAddress(std::string_view url) {
  if (base::IsHttpAddress(url)) return true;
  static constexpr std::string_view kBlank = "about:blank";
  if (url.size() != kBlank.size()) return false;
  for (std::size_t i = 0; i < url.size(); ++i) {
    const char c = url[i] >= 'A' && url[i] <= 'Z' ? static_cast<char>(url[i] - 'A' + 'a') : url[i];
    if (c != kBlank[i]) return false;
  }
  return true;
}

void IBrowserEventSink::OnBeforeNavigate(CWebBrowser&, BeforeNavigateEvent&) {}
void IBrowserEventSink::OnNavigateComplete(CWebBrowser&, const FrameEvent&) {}
void IBrowserEventSink::OnDocumentComplete(CWebBrowser&, const FrameEvent&) {}
void IBrowserEventSink::OnNavigateError(CWebBrowser&, const NavigateErrorEvent&) {}
void IBrowserEventSink::OnNewWindow(CWebBrowser&, const NewWindowEvent&) {}
void IBrowserEventSink::OnPageFullScreenChanged(CWebBrowser&, bool) {}

CWebBrowser::CWebBrowser(const EngineFactory& engine) : factory_(engine) {}

CWebBrowser::~CWebBrowser() { DestroyEngine(); }

bool CWebBrowser::Create(std::string_view text, std::uint32_t style, const ui::Rect& rect, ui::CWnd* parent,
                         int id) {
  if (IsWindow()) return false;
  if (!CWnd::Create(text, style, rect, parent, id)) return false;
  engine_ = factory_.CreateEngine(*this);
  if (!engine_ || !engine_->Create(*this)) {
    engine_.reset();
    DestroyWindow();
    return false;
  }
  return true;
}

// Reached from both OnDestroy and the destructor; a second run finds engine_ null and returns. In
// the destructor the derived part is already gone, so BeforeEngineDestroyed is this class's empty
// one, and a derived class must let go of the engine in its own destructor.
void CWebBrowser::DestroyEngine() {
  if (!engine_) return;
  BeforeEngineDestroyed();
  engine_.reset();
}

bool CWebBrowser::Navigate(std::string_view url) {
  TAMSEL_ASSERT_UI_THREAD();
  if (!IsNavigableAddress(url)) {
    trace::Event("navigate-refused").Int("id", TraceId()).Text("url", url).Write();
    return false;
  }
  trace::Event("navigate").Int("id", TraceId()).Text("url", url).Write();
  return engine_ && engine_->Navigate(url);
}

std::shared_ptr<Document> CWebBrowser::GetDocument() {
  TAMSEL_ASSERT_UI_THREAD();
  return engine_ ? engine_->GetDocument() : nullptr;
}

bool CWebBrowser::SetWidth(int width) { return engine_ && engine_->SetWidth(width); }

bool CWebBrowser::SetHeight(int height) { return engine_ && engine_->SetHeight(height); }

bool CWebBrowser::SetSilent(bool silent) { return engine_ && engine_->SetSilent(silent); }

// The engine may report the page's leaving inside the call or later (WebKitGTK: once the
// page's script has run); either way the sink hears it once, from EnginePageFullScreenChanged.
// A second request before the page has left does nothing, also one from the owner's handler.
bool CWebBrowser::ExitPageFullScreen() {
  TAMSEL_ASSERT_UI_THREAD();
  if (!engine_ || !pageFullScreen_ || exitPending_) return false;
  exitPending_ = true;
  const bool asked = engine_->ExitPageFullScreen();
  if (!asked) exitPending_ = false;
  trace::Event("page-fullscreen-exit").Int("id", TraceId()).Bool("asked", asked).Write();
  return asked;
}

void CWebBrowser::OnPaint(ui::CDC& dc) { dc.FillSolidRect(GetClientRect(), ui::Rgb(0, 0, 0)); }

// True reports the background as done, which leaves the black fill to OnPaint.
bool CWebBrowser::OnEraseBkgnd(ui::CDC&) { return true; }

std::optional<ui::CtlColorAnswer> CWebBrowser::OnCtlColor(ui::CWnd* control, ui::CtlColorKind kind) {
  // The platform's answer sets the colours of the device context; the brush is always black.
  std::optional<ui::CtlColorAnswer> answer = CWnd::OnCtlColor(control, kind);
  if (!answer) answer.emplace();
  answer->background = ui::Rgb(0, 0, 0);
  return answer;
}

void CWebBrowser::OnSize(ui::Size clientSize) {
  CWnd::OnSize(clientSize);
  // A size change that arrives while CWnd::Create is still running finds no engine yet.
  if (engine_) engine_->HostResized();
}

void CWebBrowser::OnDestroy() {
  DestroyEngine();
  CWnd::OnDestroy();
}

// The owner's handlers may destroy this window (the launcher closes on the game address), so
// nothing of this object is touched after a handler returns.
void CWebBrowser::EngineBeforeNavigate(BeforeNavigateEvent& event) {
  // Taken before the handler, which may destroy this window. The event is the caller's, so the
  // trace can still read the handler's cancel afterwards.
  const int id = TraceId();
  if (sink_) sink_->OnBeforeNavigate(*this, event);
  trace::Event(event.cancel ? "navigation-cancelled" : "navigation").Int("id", id).Text("url", event.url).Write();
}

void CWebBrowser::EngineNavigateComplete(const FrameEvent& event) {
  if (sink_) sink_->OnNavigateComplete(*this, event);
}

void CWebBrowser::EngineDocumentComplete(const FrameEvent& event) {
  trace::Event("document-complete")
      .Int("id", TraceId())
      .Text("url", event.url)
      .Bool("top", event.topLevel)
      .Write();
  if (sink_) sink_->OnDocumentComplete(*this, event);
}

}  // namespace web

namespace web {

bool CWebBrowser::PreTranslateMessage(ui::Message& message) {
  if (message.id == ui::msg::kMouseWheel && IsEngineWheel(message.modifiers)) return true;
  return CWnd::PreTranslateMessage(message);
}

// The player sees the client's page in place of a dead area; the trace keeps why.
void CWebBrowser::EngineNavigateError(const NavigateErrorEvent& event) {
  trace::Event("navigate-error")
      .Int("id", TraceId())
      .Text("url", event.url)
      .Text("cause", event.cause)
      .Write();
  if (failureTexts_ && engine_) engine_->ShowPage(FailurePageHtml(*failureTexts_, event.url));
  if (sink_) sink_->OnNavigateError(*this, event);
}

void CWebBrowser::EngineDownloadRefused(const std::string& url) {
  trace::Event("download-refused").Int("id", TraceId()).Text("url", url).Write();
}

// The engine has refused the window; the owner decides whether the address goes elsewhere.
void CWebBrowser::EngineNewWindow(const NewWindowEvent& event) {
  trace::Event("new-window")
      .Int("id", TraceId())
      .Text("url", event.url)
      .Bool("gesture", event.userGesture)
      .Write();
  if (sink_) sink_->OnNewWindow(*this, event);
}

// Only a change reaches the owner: an engine that repeats itself changes nothing.
void CWebBrowser::EnginePageFullScreenChanged(bool entered) {
  exitPending_ = false;
  if (entered == pageFullScreen_) return;
  pageFullScreen_ = entered;
  trace::Event("page-fullscreen").Int("id", TraceId()).Bool("entered", entered).Write();
  if (sink_) sink_->OnPageFullScreenChanged(*this, entered);
}

// A dead page process shows what a page that fails to load shows: the client's failure page
// with its retry, and the owner hears of it as of a failed load, so that it reveals the page.
void CWebBrowser::EngineProcessEnded(const ProcessEndedEvent& event) {
  trace::Event("web-process-ended")
      .Int("id", TraceId())
      .Text("url", event.url)
      .Text("reason", event.reason)
      .Write();
  // The new process's page starts outside full screen. (The owner hears of it through the
  // failure alone: one handler call, after which nothing of this object is touched.)
  pageFullScreen_ = false;
  exitPending_ = false;
  EngineNavigateError({event.url, "web process ended: " + event.reason});
}

}  // namespace web
