#pragma once
// The WebKitGTK view behind a browser window: navigation, the host settings and window.external
// of the UI controller, per-frame events, and synchronous calls of page functions. Backend
// file: includes WebKitGTK. User-interface (GTK main) thread only.
#include <webkit2/webkit2.h>

#include <functional>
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
  void Stop();
  // The client's own page (code page 936) as a document at about:blank.
  bool ShowPage(std::string_view cp936Html);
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
  // The script messages the view has received (frames' reports, window.external calls): each
  // needs a script engine in this process to read it, so a page without frames or external
  // calls should cause none.
  int ScriptMessagesReceived() const { return scriptMessages_; }
  // How long a page's server may take to answer before its load counts as failed.
  void SetLoadTimeout(int milliseconds) { loadTimeoutMs_ = milliseconds; }
  // document.exitFullscreen() in the page; false when the page is not in its full screen.
  bool ExitPageFullScreen();

 private:
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer self);
  gboolean DecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self);
  static gboolean OnLoadTimeout(gpointer self);
  void LoadChanged(WebKitLoadEvent event);
  web::FrameEvent TopFrameEvent(const char* uri) const;
  void NewDocument(const std::vector<int>& path);
  gboolean LoadFailed(const char* uri, const GError* error);
  void StopLoadTimer();
  // The watched load failed: the owner hears of it (with `utf8Cause`) from the main loop.
  void Fail(const std::string& utf8Cause);
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer self);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static void OnFrameMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static void OnExternalMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  void FrameMessage(WebKitJavascriptResult* result);
  void ExternalMessage(WebKitJavascriptResult* result);
  void InstallUserContent();
  void Disconnect();
  // Runs `report` from the main loop, unless this view is gone by then: the owner's handlers
  // may destroy the browser, which they must not do inside WebKit's signals.
  void PostToOwner(std::function<void()> report);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static gboolean OnEnterFullScreen(WebKitWebView*, gpointer self);
  static gboolean OnLeaveFullScreen(WebKitWebView*, gpointer self);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* key, gpointer self);
  void ReportNewWindow(WebKitNavigationAction* action);
  void PageFullScreen(bool entered);
  void LeavePageFullScreenBeforeGoing();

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
  // The load of the top-level page: how long its server may stay silent, the timer that
  // watches it, and why the load is ending when the client ended it (an HTTP error status the
  // response decision refused, the time-out); empty otherwise.
  int loadTimeoutMs_ = 20000;
  guint loadTimer_ = 0;
  std::string allowedUri_;    // UTF-8: the last navigation the owner let go ahead
  std::string loadUri_;       // UTF-8: the page being loaded, until it commits or fails
  std::string failureCause_;  // UTF-8
  // Whether the load under way has committed its document (its end then completes it).
  bool committed_ = false;
  bool pageFullScreen_ = false;  // between enter-fullscreen and leave-fullscreen
  gint64 lastFullScreenChange_ = 0;  // monotonic time; 0: never
  int scriptMessages_ = 0;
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
