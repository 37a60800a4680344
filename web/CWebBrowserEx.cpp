#include "web/CWebBrowserEx.h"

namespace web {

// The controller disconnects here, before the engine it is connected to goes: the control
// would otherwise keep calling an event sink that no longer exists.
CWebBrowserEx::~CWebBrowserEx() { controller_.Unhook(); }

bool CWebBrowserEx::HookUIController() {
  BrowserEngine* engine = Engine();
  return engine && controller_.Hook(*engine);
}

}  // namespace web
