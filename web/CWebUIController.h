#pragma once
// The part of a browser that gives its documents the client's host settings (no context menu,
// no scroll bars, no text selection, no border) and window.external. It lives inside its
// CWebBrowserEx; the engine does the work (the WebBrowser control's event sink and
// IDocHostUIHandler on Windows, user content on WebKitGTK) and asks it for the external object
// each time a page wants it.
#include "web/BrowserEngine.h"

namespace web {

class ExternalObject;

class CWebUIController {
 public:
  CWebUIController() = default;
  ~CWebUIController() { Unhook(); }
  CWebUIController(const CWebUIController&) = delete;
  CWebUIController& operator=(const CWebUIController&) = delete;

  // Not owned; must outlive the browser. Null: pages find no window.external.
  void SetExternal(ExternalObject* external);
  ExternalObject* External() const { return external_; }

  // Connects to `engine`, first disconnecting from the engine connected so far. False when
  // the engine has no view; nothing changes then.
  bool Hook(BrowserEngine& engine);
  void Unhook();
  bool IsHooked() const { return engine_ != nullptr; }

 private:
  ExternalObject* external_ = nullptr;
  BrowserEngine* engine_ = nullptr;
};

}  // namespace web
