#pragma once
// CWebBrowserEx: a CWebBrowser with its UI controller, so that the owner can give page script a
// window.external object and the pages get the client's host settings once hooked.
//
// Set-up order the owners follow: Create; (SetWidth 0, SetHeight 0, SetRedraw false while the
// page is to stay undrawn); Navigate "about:blank"; SetExternal; HookUIController;
// SetSilent true; Navigate to the page.
#include "web/CWebBrowser.h"
#include "web/CWebUIController.h"

namespace web {

class ExternalObject;
class OperatorHosts;

class CWebBrowserEx : public CWebBrowser {
 public:
  CWebBrowserEx() = default;
  ~CWebBrowserEx() override;

  // The object page script sees as window.external; not owned, must outlive the browser.
  void SetExternal(ExternalObject* external) { controller_.SetExternal(external); }
  // Which documents see it (top-level or in a frame); not owned, must outlive the browser.
  // Without it no document does. Owners give the application's OperatorHosts().
  void SetOperatorHosts(const OperatorHosts* hosts) { controller_.SetOperatorHosts(hosts); }
  // False (and nothing changed) when there is no engine view.
  bool HookUIController();
  void UnhookUIController() { controller_.Unhook(); }

  CWebUIController& Controller() { return controller_; }

 protected:
  void BeforeEngineDestroyed() override { controller_.Unhook(); }

 private:
  CWebUIController controller_;
};

}  // namespace web
