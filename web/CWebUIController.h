#pragma once
// The part of a browser that gives its documents the client's host settings (no context menu,
// no scroll bars, no text selection, no border) and window.external. It lives inside its
// CWebBrowserEx; the engine does the work (the WebBrowser control's event sink and
// IDocHostUIHandler on Windows, user content on WebKitGTK) and asks it for the external object
// each time a page wants it.
#include <string_view>

#include "web/BrowserEngine.h"

namespace web {

class ExternalObject;
class OperatorHosts;

class CWebUIController {
 public:
  CWebUIController() = default;
  ~CWebUIController() { Unhook(); }
  CWebUIController(const CWebUIController&) = delete;
  CWebUIController& operator=(const CWebUIController&) = delete;

  // Not owned; must outlive the browser. Null: pages find no window.external.
  void SetExternal(ExternalObject* external);
  ExternalObject* External() const { return external_; }

  // Which documents get the external object (web/OperatorHosts.h); not owned, must outlive the
  // browser. Null, as at construction: none do.
  void SetOperatorHosts(const OperatorHosts* hosts);
  const OperatorHosts* Hosts() const { return hosts_; }
  // Whether the document at `documentUrl` is given the external object.
  bool IsOperatorDocument(std::string_view documentUrl) const;
  // The engines ask this before running a call of `method` that reached them from the document
  // at `documentUrl`; a refusal is traced.
  bool MayCall(std::string_view documentUrl, std::string_view method) const;

  // Connects to `engine`, first disconnecting from the engine connected so far. False when
  // the engine has no view; nothing changes then.
  [[nodiscard]] bool Hook(BrowserEngine& engine);
  void Unhook();

 private:
  ExternalObject* external_ = nullptr;
  const OperatorHosts* hosts_ = nullptr;
  BrowserEngine* engine_ = nullptr;
};

}  // namespace web
