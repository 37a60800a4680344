#include "web/CWebBrowserEx.h"

#include "base/Trace.h"

namespace web {

// The controller disconnects here, before the engine it is connected to goes: the control
// would otherwise keep calling an event sink that no longer exists.
CWebBrowserEx::~CWebBrowserEx() { controller_.Unhook(); }

void CWebBrowserEx::OpenPage(const PageSetUp& setUp, std::string_view address) {
  SetEventSink(setUp.events);
  if (setUp.undrawnUntilLoaded) SetRedraw(false);
  SetFailureTexts(setUp.failureTexts);
  if (address.empty()) return;
  BrowserEngine* engine = Engine();
  // Without an engine view (the owner went on after a failed Create) nothing can be set up.
  if (!engine) {
    trace::Event("open-page-failed").Int("id", TraceId()).Utf8("step", "no engine").Write();
    return;
  }
  // The control's blank document starts, or the control refuses it: then so would it the page.
  if (engine->NeedsBlankDocumentFirst() && !Navigate("about:blank")) {
    trace::Event("open-page-failed").Int("id", TraceId()).Utf8("step", "blank document").Write();
    return;
  }
  if (setUp.external) {
    SetOperatorHosts(setUp.operatorHosts);
    SetExternal(setUp.external);
  }
  if (!HookUIController() || !SetSilent(true)) {
    trace::Event("open-page-failed").Int("id", TraceId()).Utf8("step", "host settings").Write();
    return;
  }
  // An address the browser refuses (traced by Navigate) fails like a page that cannot be
  // loaded: the owner, which may be waiting for the page to reveal it, hears of it and the
  // failure page (without a retry) is shown.
  if (!Navigate(address)) FailPage(address, "address refused");
}

bool CWebBrowserEx::HookUIController() {
  BrowserEngine* engine = Engine();
  return engine && controller_.Hook(*engine);
}

}  // namespace web
