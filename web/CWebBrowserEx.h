#pragma once
// CWebBrowserEx: a CWebBrowser with its UI controller, so that the owner can give page script a
// window.external object and the pages get the client's host settings once hooked.
//
// Owners make it (Create) and then hand it everything at once (OpenPage), which keeps the
// order the engines rely on.
#include <string_view>

#include "web/CWebBrowser.h"
#include "web/CWebUIController.h"
#include "web/FailurePage.h"

namespace web {

class ExternalObject;
class OperatorHosts;

// What an owner's page is given before its first address loads.
struct PageSetUp {
  IBrowserEventSink* events = nullptr;  // null: nobody hears the page's events
  // The client's failure page for a top-level load that fails (empty: the engine's own).
  FailureTexts failureTexts;
  // The page stays undrawn (at its size) until its owner draws it, once a document has loaded.
  bool undrawnUntilLoaded = false;
  // window.external and the hosts whose documents see it; not owned, both must outlive the
  // browser. Without hosts no document sees the object.
  ExternalObject* external = nullptr;
  const OperatorHosts* operatorHosts = nullptr;
};

class CWebBrowserEx : public CWebBrowser {
 public:
  explicit CWebBrowserEx(const EngineFactory& engine) : CWebBrowser(engine) {}
  ~CWebBrowserEx() override;

  // Sets the page up and goes to `address`: events, failure texts and drawing first, then a
  // blank document where the engine needs one, the external object and its hosts, the UI
  // controller, silence, and the address. An empty address loads nothing (nothing is hooked
  // either).
  void OpenPage(const PageSetUp& setUp, std::string_view address);

  // The object page script sees as window.external; not owned, must outlive the browser.
  void SetExternal(ExternalObject* external) { controller_.SetExternal(external); }
  // Which documents see it (top-level or in a frame); not owned, must outlive the browser.
  // Without it no document does. Owners give the application's OperatorHosts().
  void SetOperatorHosts(const OperatorHosts* hosts) { controller_.SetOperatorHosts(hosts); }
  // False (and nothing changed) when there is no engine view.
  [[nodiscard]] bool HookUIController();
  void UnhookUIController() { controller_.Unhook(); }


 protected:
  void BeforeEngineDestroyed() override { controller_.Unhook(); }

 private:
  CWebUIController controller_;
};

}  // namespace web
