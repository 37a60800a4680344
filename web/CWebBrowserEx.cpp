#include "web/CWebBrowserEx.h"

namespace web {

// The controller disconnects here, before the engine it is connected to goes: the control
// would otherwise keep calling an event sink that no longer exists.
CWebBrowserEx::~CWebBrowserEx() { controller_.Unhook(); }

void CWebBrowserEx::OpenPage(const PageSetUp& setUp, std::string_view address) {
  SetEventSink(setUp.events);
  if (setUp.undrawnUntilLoaded) SetRedraw(false);
  SetFailureTexts(setUp.failureTexts);
  if (address.empty()) return;
  if (BrowserEngine* engine = Engine(); engine && engine->NeedsBlankDocumentFirst()) Navigate("about:blank");
  if (setUp.external) {
    SetOperatorHosts(setUp.operatorHosts);
    SetExternal(setUp.external);
  }
  HookUIController();
  SetSilent(true);
  Navigate(address);
}

bool CWebBrowserEx::HookUIController() {
  BrowserEngine* engine = Engine();
  return engine && controller_.Hook(*engine);
}

}  // namespace web
