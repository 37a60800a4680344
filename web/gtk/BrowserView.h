#pragma once
// The WebKitGTK view behind a browser window: navigation, the host settings and window.external
// of the UI controller, per-frame events, and synchronous calls of page functions. Backend
// file: includes WebKitGTK. User-interface (GTK main) thread only.
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/gtk/GObjectRef.h"
#include "web/BrowserEngine.h"

namespace web {
class CWebUIController;
}

namespace web::gtk {

// What documents and frames handed out keep of the view: they may outlive it (and then fail).
struct ViewCore {
  WebKitWebView* view = nullptr;  // null once the view is gone
  // Documents started per frame, by the frame's index path from the top document; a held
  // document is current while its count is.
  std::map<std::vector<int>, unsigned> generations;
  int callTimeoutMs = 5000;
};

class BrowserView {
 public:
  explicit BrowserView(web::EngineEvents& events);
  ~BrowserView();
  BrowserView(const BrowserView&) = delete;
  BrowserView& operator=(const BrowserView&) = delete;

  // Makes the view; it stays owned here (the caller may put it in a container, which then
  // holds a reference of its own). Null when WebKit cannot make one.
  GtkWidget* Create();
  GtkWidget* Widget() const { return GTK_WIDGET(view_.get()); }

  bool Navigate(std::string_view cp936Url);
  void SetSilent(bool silent) { silent_ = silent; }
  // The UI controller's settings: no context menu, no scroll bars, no text selection.
  void SetHostSettings(bool on);
  // window.external for documents that start from now on, from the controller's external
  // object, in the documents of its operator's hosts; null: none. Calls are refused once the
  // controller is gone or has no object, whatever documents still hold.
  void SetController(const web::CWebUIController* controller);

  // The top-level document; null before one has started.
  std::shared_ptr<web::Document> TopDocument();
  // How long a page function may take before a call gives up.
  void SetCallTimeout(int milliseconds) { core_->callTimeoutMs = milliseconds; }

 private:
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  gboolean DecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer self);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static void OnFrameMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static void OnExternalMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  void FrameMessage(WebKitJavascriptResult* result);
  void ExternalMessage(WebKitJavascriptResult* result);
  void InstallUserContent();
  void Disconnect();

  web::EngineEvents& events_;
  std::shared_ptr<ViewCore> core_ = std::make_shared<ViewCore>();
  ui::gtk::GObjectRef<WebKitWebView> view_;
  ui::gtk::GObjectRef<WebKitUserContentManager> content_;
  std::vector<gulong> viewHandlers_;
  std::vector<gulong> contentHandlers_;
  const web::CWebUIController* controller_ = nullptr;
  unsigned hostsRevision_ = 0;  // of the operator's hosts the user content was made from
  bool hostSettings_ = false;
  bool silent_ = false;
  // Cleared when this object goes, so that a callback whose handler destroyed the browser
  // touches nothing of it afterwards.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace web::gtk

namespace web::gtk {
// The view behind a browser window's engine (tests set the call time-out through it); null
// for an engine of another kind.
BrowserView* ViewOf(web::BrowserEngine* engine);
}  // namespace web::gtk
