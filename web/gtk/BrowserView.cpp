#include "web/gtk/BrowserView.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "sys/CodePage.h"
#include "ui/gtk/Guarded.h"
#include "web/gtk/BrowserScript.h"
#include "web/CWebUIController.h"
#include "web/ExternalObject.h"
#include "web/OperatorHosts.h"

namespace web::gtk {
namespace {

// ---- synchronous calls of page script

// The state of one call, shared by the caller's nested loop, the engine's completion and the
// time-out: whichever runs last frees it.
struct PendingCall {
  bool done = false;
  bool timedOut = false;
  bool ok = false;
  web::Value value;
  std::string error;  // UTF-8
};

void CallFinished(GObject* source, GAsyncResult* result, PendingCall& call) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  call.done = true;
  if (error) {
    call.error = error->message ? error->message : "";
    g_error_free(error);
    return;
  }
  const auto owner = ui::gtk::GObjectRef<JSCValue>::Adopt(value);
  call.ok = true;
  call.value = FromScript(value);
}

void OnCallFinished(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<PendingCall>> holder(static_cast<std::shared_ptr<PendingCall>*>(data));
  PendingCall& call = **holder;
  ui::gtk::Guarded([&] { CallFinished(source, result, call); });
}

gboolean OnCallTimeout(gpointer data) {
  (*static_cast<std::shared_ptr<PendingCall>*>(data))->timedOut = true;
  return G_SOURCE_REMOVE;
}

void FreePendingHolder(gpointer data) { delete static_cast<std::shared_ptr<PendingCall>*>(data); }

// Runs `body` as an async function in the page's world of the top document and waits for it in
// a nested main loop, at most `timeoutMs`: a page that never answers cannot hang the client.
// Everything else of the loop runs meanwhile, as during a call into the WebBrowser control.
bool RunScript(WebKitWebView* view, const std::string& body, GVariant* arguments, int timeoutMs, web::Value& value,
               std::string& error) {
  auto call = std::make_shared<PendingCall>();
  const auto cancellable = ui::gtk::GObjectRef<GCancellable>::Adopt(g_cancellable_new());
  webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()), arguments,
                                                 nullptr, nullptr, cancellable.get(), OnCallFinished,
                                                 new std::shared_ptr<PendingCall>(call));
  const guint timer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(timeoutMs), OnCallTimeout,
                                         new std::shared_ptr<PendingCall>(call), FreePendingHolder);
  while (!call->done && !call->timedOut) g_main_context_iteration(nullptr, TRUE);
  if (!call->timedOut) g_source_remove(timer);
  if (!call->done) g_cancellable_cancel(cancellable.get());
  if (!call->done) {
    error = "The page did not answer in time";
    return false;
  }
  if (!call->ok) {
    error = call->error;
    return false;
  }
  value = call->value;
  return true;
}

GVariant* Arguments(const std::string& utf8Name, bool withName, const std::vector<std::string>& cp936Arguments) {
  if (!withName && cp936Arguments.empty()) return nullptr;
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  if (withName) g_variant_builder_add(&builder, "{sv}", kNameArgument, g_variant_new_string(utf8Name.c_str()));
  for (size_t i = 0; i < cp936Arguments.size(); ++i) {
    const std::string utf8 = sys::Cp936ToUtf8(cp936Arguments[i]);
    g_variant_builder_add(&builder, "{sv}", ArgumentName(i).c_str(), g_variant_new_string(utf8.c_str()));
  }
  return g_variant_builder_end(&builder);
}

// A document of the view: the top document (empty path) or a frame's, as it was when handed
// out. Once that document is replaced, or the view is gone, calls fail.
class ViewDocument : public web::Document,
                     public web::ScriptObject,
                     public std::enable_shared_from_this<ViewDocument> {
 public:
  ViewDocument(std::weak_ptr<ViewCore> core, std::vector<int> path, unsigned generation)
      : core_(std::move(core)), path_(std::move(path)), generation_(generation) {}

  bool IsHtml() const override { return true; }
  std::shared_ptr<web::ScriptObject> Script() override { return shared_from_this(); }

  bool FindFunction(std::string_view name, int& id, std::string& error) override {
    const std::string utf8Name = sys::Cp936ToUtf8(name);
    std::string utf8Error;
    web::Value found;
    if (!Run(FindFunctionBody(utf8Name, path_), Arguments(utf8Name, NeedsNameArgument(utf8Name, path_), {}), found,
             utf8Error)) {
      error = sys::Utf8ToCp936(utf8Error);
      return false;
    }
    names_.push_back(utf8Name);
    id = static_cast<int>(names_.size() - 1);
    return true;
  }

  bool Call(int id, const std::vector<std::string>& arguments, web::Value& result) override {
    if (id < 0 || static_cast<size_t>(id) >= names_.size()) return false;
    const std::string& utf8Name = names_[static_cast<size_t>(id)];
    std::string error;
    return Run(CallFunctionBody(utf8Name, path_, arguments.size()),
               Arguments(utf8Name, NeedsNameArgument(utf8Name, path_), arguments), result, error);
  }


 private:
  bool Run(const std::string& body, GVariant* arguments, web::Value& value, std::string& error) {
    std::shared_ptr<ViewCore> core = core_.lock();
    const bool current = core && core->view && Current(*core);
    if (!current) {
      if (arguments) g_variant_unref(g_variant_ref_sink(arguments));
      error = "The document is no longer loaded";
      return false;
    }
    // Kept alive through the nested main loop, where the browser may be destroyed.
    const auto view = ui::gtk::GObjectRef<WebKitWebView>::Ref(core->view);
    return RunScript(view.get(), body, arguments, core->callTimeoutMs, value, error);
  }

  bool Current(const ViewCore& core) const {
    auto it = core.generations.find(path_);
    return it != core.generations.end() && it->second == generation_;
  }

  std::weak_ptr<ViewCore> core_;
  std::vector<int> path_;
  unsigned generation_;
  std::vector<std::string> names_;  // the functions found, by id
};

std::shared_ptr<web::Document> MakeDocument(const std::shared_ptr<ViewCore>& core, const std::vector<int>& path) {
  auto it = core->generations.find(path);
  if (it == core->generations.end()) return nullptr;
  return std::make_shared<ViewDocument>(core, path, it->second);
}

class ViewFrame : public web::Frame {
 public:
  ViewFrame(std::weak_ptr<ViewCore> core, std::vector<int> path) : core_(std::move(core)), path_(std::move(path)) {}
  std::shared_ptr<web::Document> GetDocument() override {
    std::shared_ptr<ViewCore> core = core_.lock();
    return core && core->view ? MakeDocument(core, path_) : nullptr;
  }

 private:
  std::weak_ptr<ViewCore> core_;
  std::vector<int> path_;
};

// Whether the response asks to be saved rather than shown (Content-Disposition: attachment).
bool IsAttachment(WebKitURIResponse* response) {
  SoupMessageHeaders* headers = response ? webkit_uri_response_get_http_headers(response) : nullptr;
  if (!headers) return false;
  char* disposition = nullptr;
  if (!soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) return false;
  const bool attachment = disposition && g_ascii_strcasecmp(disposition, "attachment") == 0;
  g_free(disposition);
  return attachment;
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);  // throws nothing
}

// Every download of the views' context is cancelled as it starts (a link with a download
// attribute, a script's): the client saves nothing a page sends. Connected once per context.
void CancelDownloads(WebKitWebContext* context) {
  static constexpr char kKey[] = "tamsel-downloads-cancelled";
  if (!context || g_object_get_data(G_OBJECT(context), kKey)) return;
  g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
  g_object_set_data(G_OBJECT(context), kKey, GINT_TO_POINTER(1));
}

// Hidden pages keep their timers' pace: a game hidden to the tray (or minimised) plays on, its
// auto-battle, chat and music included. WebKit throttles a hidden page's timers to about once a
// second otherwise; the page may still read visibilityState as "hidden".
void KeepPaceWhenHidden(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; features && i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), "HiddenPageDOMTimerThrottling") == 0) {
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
  }
  if (features) webkit_feature_list_unref(features);
}

const char* TerminationReason(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return "exceeded memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return "terminated by API";
  }
  return "ended";
}

bool HasPrefix(const std::vector<int>& path, const std::vector<int>& prefix) {
  return path.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

}  // namespace

BrowserView::BrowserView(web::EngineEvents& events) : events_(events) {}

BrowserView::~BrowserView() {
  *alive_ = false;
  LeavePageFullScreenBeforeGoing();
  StopLoadTimer();
  core_->view = nullptr;
  Disconnect();
  if (content_) {
    webkit_user_content_manager_unregister_script_message_handler_in_world(content_.get(), kExternalHandler,
                                                                           kPrivateWorld);
    webkit_user_content_manager_unregister_script_message_handler_in_world(content_.get(), kFrameHandler,
                                                                           kPrivateWorld);
  }
  // Out of its container first; our own reference goes with the owner.
  if (view_) gtk_widget_destroy(GTK_WIDGET(view_.get()));
}

// WebKitGTK 2.50 was seen to crash (a null dereference in its full-screen handling, from the
// main loop) when a view went while its page was in its own full screen or within a moment of
// leaving it. The page leaves first and the view waits for that, and until half a second after
// the last change, a little over a second at most; the rest of the main loop runs meanwhile, as
// during a page call, and nothing of this view reports to its owner any more.
void BrowserView::LeavePageFullScreenBeforeGoing() {
  if (!view_ || lastFullScreenChange_ == 0) return;
  const auto runUntil = [](gint64 until, const std::function<bool()>& done) {
    while (!done() && g_get_monotonic_time() < until) {
      if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
    }
  };
  if (pageFullScreen_) {
    webkit_web_view_evaluate_javascript(view_.get(), "document.exitFullscreen()", -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    runUntil(g_get_monotonic_time() + G_USEC_PER_SEC, [this] { return !pageFullScreen_; });
  }
  runUntil(lastFullScreenChange_ + G_USEC_PER_SEC / 2, [] { return false; });
}

void BrowserView::Disconnect() {
  for (gulong id : viewHandlers_) g_signal_handler_disconnect(view_.get(), id);
  viewHandlers_.clear();
  for (gulong id : contentHandlers_) g_signal_handler_disconnect(content_.get(), id);
  contentHandlers_.clear();
}

GtkWidget* BrowserView::Create() {
  if (view_) return GTK_WIDGET(view_.get());
  content_ = ui::gtk::GObjectRef<WebKitUserContentManager>::Adopt(webkit_user_content_manager_new());
  contentHandlers_.push_back(g_signal_connect(content_.get(), "script-message-received::tamselFrame",
                                              G_CALLBACK(OnFrameMessage), this));
  contentHandlers_.push_back(g_signal_connect(content_.get(), "script-message-received::tamselExternal",
                                              G_CALLBACK(OnExternalMessage), this));
  if (!webkit_user_content_manager_register_script_message_handler_in_world(content_.get(), kFrameHandler,
                                                                             kPrivateWorld) ||
      !webkit_user_content_manager_register_script_message_handler_in_world(content_.get(), kExternalHandler,
                                                                             kPrivateWorld)) {
    return nullptr;
  }
  GtkWidget* widget = webkit_web_view_new_with_user_content_manager(content_.get());
  if (!widget) return nullptr;
  view_ = ui::gtk::GObjectRef<WebKitWebView>::Sink(WEBKIT_WEB_VIEW(widget));
  core_->view = view_.get();
  CancelDownloads(webkit_web_view_get_context(view_.get()));
  viewHandlers_.push_back(g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(OnDecidePolicy), this));
  viewHandlers_.push_back(g_signal_connect(view_.get(), "context-menu", G_CALLBACK(OnContextMenu), this));
  viewHandlers_.push_back(g_signal_connect(view_.get(), "script-dialog", G_CALLBACK(OnScriptDialog), this));
  viewHandlers_.push_back(g_signal_connect(view_.get(), "load-changed", G_CALLBACK(OnLoadChanged), this));
  viewHandlers_.push_back(g_signal_connect(view_.get(), "load-failed", G_CALLBACK(OnLoadFailed), this));
  viewHandlers_.push_back(
      g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(OnWebProcessTerminated), this));
  viewHandlers_.push_back(g_signal_connect(view_.get(), "enter-fullscreen", G_CALLBACK(OnEnterFullScreen), this));
  viewHandlers_.push_back(g_signal_connect(view_.get(), "leave-fullscreen", G_CALLBACK(OnLeaveFullScreen), this));
  viewHandlers_.push_back(g_signal_connect(view_.get(), "create", G_CALLBACK(OnCreate), this));
  viewHandlers_.push_back(g_signal_connect(view_.get(), "key-press-event", G_CALLBACK(OnKeyPress), this));
  KeepPaceWhenHidden(webkit_web_view_get_settings(view_.get()));
  InstallUserContent();
  return widget;
}

void BrowserView::InstallUserContent() {
  if (!content_) return;
  webkit_user_content_manager_remove_all_scripts(content_.get());
  webkit_user_content_manager_remove_all_style_sheets(content_.get());
  WebKitUserScript* frames = webkit_user_script_new_for_world(
      FrameReportScript().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kPrivateWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_.get(), frames);
  webkit_user_script_unref(frames);
  if (!hostSettings_) return;
  WebKitUserStyleSheet* sheet =
      webkit_user_style_sheet_new(HostStyleSheet(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER,
                                  nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(content_.get(), sheet);
  webkit_user_style_sheet_unref(sheet);
  const web::ExternalObject* object = controller_ ? controller_->External() : nullptr;
  const web::OperatorHosts* hosts = controller_ ? controller_->Hosts() : nullptr;
  hostsRevision_ = hosts ? hosts->Revision() : 0;
  if (!object) return;
  // Calls travel through the private world; it relays them from every document, and the client
  // decides by each call's document (ExternalMessage), so a document of another host that forges
  // one is refused where the owner can see it. Without an object there is nothing to relay.
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      ExternalRelayScript().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kPrivateWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_.get(), relay);
  webkit_user_script_unref(relay);
  if (!hosts) return;
  // WebKit injects the script only into documents whose address the allow list matches; an
  // empty list would mean every document, so then there is none.
  const std::vector<std::string> patterns = ExternalAllowList(hosts->Hosts(), hosts->Domains());
  if (patterns.empty()) return;
  std::vector<const char*> allow;
  for (const std::string& pattern : patterns) allow.push_back(pattern.c_str());
  allow.push_back(nullptr);
  std::vector<std::string> names;
  for (const web::ExternalObject::Method& method : object->Methods()) names.push_back(method.name);
  WebKitUserScript* external =
      webkit_user_script_new(ExternalScript(names).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow.data(), nullptr);
  webkit_user_content_manager_add_script(content_.get(), external);
  webkit_user_script_unref(external);
}

bool BrowserView::Navigate(std::string_view cp936Url) {
  if (!view_) return false;
  webkit_web_view_load_uri(view_.get(), sys::Cp936ToUtf8(cp936Url).c_str());
  return true;
}

void BrowserView::Stop() {
  if (view_) webkit_web_view_stop_loading(view_.get());
}

bool BrowserView::ShowPage(std::string_view cp936Html) {
  if (!view_) return false;
  webkit_web_view_load_html(view_.get(), sys::Cp936ToUtf8(cp936Html).c_str(), "about:blank");
  return true;
}

void BrowserView::SetHostSettings(bool on) {
  hostSettings_ = on;
  InstallUserContent();
}

void BrowserView::SetController(const web::CWebUIController* controller) {
  controller_ = controller;
  InstallUserContent();
}

std::shared_ptr<web::Document> BrowserView::TopDocument() { return view_ ? MakeDocument(core_, {}) : nullptr; }

gboolean BrowserView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self) {
  bool threw = true;
  const gboolean handled = ui::gtk::GuardedOr(FALSE, [&] {
    const gboolean answer = static_cast<BrowserView*>(self)->DecidePolicy(decision, type);
    threw = false;
    return answer;
  });
  if (!threw) return handled;
  webkit_policy_decision_ignore(decision);  // a handler that threw refuses what was asked
  return TRUE;
}

gboolean BrowserView::DecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // The client has no downloads: what the view cannot show, or is sent to be saved, is
    // ignored, in every frame (WebKit would otherwise save it without asking).
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // An HTTP error page of the top-level page is a page that failed: the client shows its own
    // in its place (the load ends in load-failed, with this cause).
    if (webkit_response_policy_decision_is_main_frame_main_resource(response)) {
      WebKitURIResponse* answer = webkit_response_policy_decision_get_response(response);
      const guint status = answer ? webkit_uri_response_get_status_code(answer) : 0;
      if (status >= 400) {
        failureCause_ = "HTTP " + std::to_string(status);
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
    }
    if (webkit_response_policy_decision_is_mime_type_supported(response) &&
        !IsAttachment(webkit_response_policy_decision_get_response(response))) {
      return FALSE;
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // No window of the engine's ever opens: the owner hears where the page wanted to go.
    webkit_policy_decision_ignore(decision);
    ReportNewWindow(
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision)));
    return TRUE;
  }
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  // Hosts noted since the user content was made (an address the platform handed over) count
  // from the document this navigation makes.
  const web::OperatorHosts* hosts = controller_ ? controller_->Hosts() : nullptr;
  if (hosts && hosts->Revision() != hostsRevision_) InstallUserContent();
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  web::BeforeNavigateEvent event{sys::Utf8ToCp936(uri ? uri : "")};
  const std::string requested = uri ? uri : "";
  std::weak_ptr<bool> alive = alive_;
  // The owner may destroy the browser in its handler: only the decision is used afterwards.
  events_.EngineBeforeNavigate(event);
  if (!event.cancel) {
    if (alive.expired()) return FALSE;
    allowedUri_ = requested;
    // An operator's page plays sound at once, without waiting for a click: WebKit applies the
    // policy per top-level navigation and the page's frames follow it. Any other page keeps the
    // engine's default (no sound until the player acts).
    const web::OperatorHosts* rule = controller_ ? controller_->Hosts() : nullptr;
    if (rule && rule->Allows(event.url)) {
      const auto policies = ui::gtk::GObjectRef<WebKitWebsitePolicies>::Adopt(
          webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
      webkit_policy_decision_use_with_policies(decision, policies.get());
      return TRUE;
    }
    return FALSE;
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// ---- loads of the top-level page that fail

namespace {
bool IsBlank(const char* uri) { return !uri || !*uri || g_ascii_strcasecmp(uri, "about:blank") == 0; }
}  // namespace

void BrowserView::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  ui::gtk::Guarded([&] { static_cast<BrowserView*>(self)->LoadChanged(event); });
}

// A load of a page is watched from its start to its commit: WebKit itself waits for a silent
// server as long as the connection stays open, so the client gives it loadTimeoutMs_.
// The top document's navigate-complete is its commit and its document-complete the end of its
// load (after its own load event, so after every frame's): the engine's signals, which no
// page can raise.
void BrowserView::LoadChanged(WebKitLoadEvent event) {
  const char* uri = webkit_web_view_get_uri(view_.get());
  if (event == WEBKIT_LOAD_STARTED) {
    StopLoadTimer();
    failureCause_.clear();
    committed_ = false;
    // At the start of a load the view may still name the old address (a page's own navigation):
    // the page's own is the navigation just allowed (frames start no load of the view's).
    const std::string starting = allowedUri_.empty() ? std::string(uri ? uri : "") : allowedUri_;
    allowedUri_.clear();
    loadUri_ = IsBlank(starting.c_str()) ? std::string() : starting;
    if (!loadUri_.empty()) loadTimer_ = g_timeout_add(static_cast<guint>(loadTimeoutMs_), OnLoadTimeout, this);
  } else if (event == WEBKIT_LOAD_COMMITTED) {
    StopLoadTimer();
    // WebKitGTK 2.50 has been seen here (gVisor, a connection to port 1) to commit an empty
    // about:blank document in place of a page it could not load, without load-failed; a page's
    // address never turns into about:blank otherwise (a redirect cannot go there).
    if (!loadUri_.empty() && IsBlank(uri)) {
      Fail(failureCause_.empty() ? std::string("the page could not be loaded") : failureCause_);
    }
    loadUri_.clear();
    committed_ = true;
    NewDocument({});
    events_.EngineNavigateComplete(TopFrameEvent(uri));  // the owner may destroy the browser
  } else if (event == WEBKIT_LOAD_FINISHED) {
    StopLoadTimer();
    loadUri_.clear();
    // A load that failed or was stopped before its commit made no document.
    if (!committed_) return;
    committed_ = false;
    events_.EngineDocumentComplete(TopFrameEvent(uri));  // the owner may destroy the browser
  }
}

// A new document in the frame at `path` (empty: the top): its own frames' documents are gone
// with the old one, and documents handed out before no longer answer.
void BrowserView::NewDocument(const std::vector<int>& path) {
  auto& generations = core_->generations;
  for (auto it = generations.begin(); it != generations.end();) {
    it = HasPrefix(it->first, path) ? generations.erase(it) : std::next(it);
  }
  ++generations[path];
}

web::FrameEvent BrowserView::TopFrameEvent(const char* uri) const {
  return {sys::Utf8ToCp936(uri ? uri : ""), true, std::make_shared<ViewFrame>(core_, std::vector<int>{})};
}

gboolean BrowserView::OnLoadTimeout(gpointer data) {
  ui::gtk::Guarded([&] {
    auto* self = static_cast<BrowserView*>(data);
    self->loadTimer_ = 0;
    self->Fail("no answer within " + std::to_string(self->loadTimeoutMs_ / 1000) + " s");
    webkit_web_view_stop_loading(self->view_.get());
  });
  return G_SOURCE_REMOVE;
}

void BrowserView::StopLoadTimer() {
  if (loadTimer_) g_source_remove(loadTimer_);
  loadTimer_ = 0;
}

gboolean BrowserView::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
  return ui::gtk::GuardedOr(FALSE, [&] { return static_cast<BrowserView*>(self)->LoadFailed(uri, error); });
}

gboolean BrowserView::LoadFailed(const char* uri, const GError* error) {
  StopLoadTimer();
  if (loadUri_.empty() || IsBlank(uri)) return FALSE;  // reported already, or the client's own page
  if (failureCause_.empty()) {
    // A load the client or the next navigation ended is no failure of the page: a cancelled
    // navigation (the launcher's game address), a refused download, a new address.
    if (!error || g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        error->domain == WEBKIT_POLICY_ERROR) {
      loadUri_.clear();
      return FALSE;
    }
    failureCause_ = error->message ? error->message : "";
  }
  loadUri_ = uri;  // the address that failed, as WebKit names it
  Fail(failureCause_);
  return TRUE;  // no error page of the engine's own
}

// Reported from the main loop, not from inside WebKit's signal: the owner shows the client's page
// (a new load) and may even destroy the browser.
void BrowserView::Fail(const std::string& utf8Cause) {
  if (loadUri_.empty()) return;
  auto report = std::make_unique<std::function<void()>>(
      [alive = std::weak_ptr<bool>(alive_), events = &events_, url = sys::Utf8ToCp936(loadUri_),
       cause = sys::Utf8ToCp936(utf8Cause)] {
        if (!alive.expired()) events->EngineNavigateError({url, cause});
      });
  loadUri_.clear();
  failureCause_.clear();
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        ui::gtk::Guarded([&] { (*static_cast<std::function<void()>*>(data))(); });
        return G_SOURCE_REMOVE;
      },
      report.release(), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void BrowserView::PostToOwner(std::function<void()> report) {
  auto task = std::make_unique<std::function<void()>>(
      [alive = std::weak_ptr<bool>(alive_), report = std::move(report)] {
        if (!alive.expired()) report();
      });
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        ui::gtk::Guarded([&] { (*static_cast<std::function<void()>*>(data))(); });
        return G_SOURCE_REMOVE;
      },
      task.release(), [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

// ---- the page's process, its own full screen, its new windows

// The page's process ended: whatever it was loading or showing is gone. The owner hears of it
// from the main loop, and the browser shows its failure page (a new load: a new process).
void BrowserView::OnWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                         gpointer data) {
  ui::gtk::Guarded([&] {
    auto* self = static_cast<BrowserView*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    std::string url = !self->loadUri_.empty() ? self->loadUri_ : std::string(uri ? uri : "");
    self->StopLoadTimer();
    self->loadUri_.clear();
    self->failureCause_.clear();
    self->committed_ = false;
    self->pageFullScreen_ = false;
    web::ProcessEndedEvent event{sys::Utf8ToCp936(url), TerminationReason(reason)};
    self->PostToOwner([events = &self->events_, event] { events->EngineProcessEnded(event); });
  });
}

// TRUE: WebKit does not make the toplevel full screen itself; the page is in its full screen
// (document.fullscreenElement set, the element over the view) and the owner's window takes the
// full screen of its own. WebKit still handles Esc, which raises leave-fullscreen.
gboolean BrowserView::OnEnterFullScreen(WebKitWebView*, gpointer self) {
  ui::gtk::Guarded([&] { static_cast<BrowserView*>(self)->PageFullScreen(true); });
  return TRUE;
}

gboolean BrowserView::OnLeaveFullScreen(WebKitWebView*, gpointer self) {
  ui::gtk::Guarded([&] { static_cast<BrowserView*>(self)->PageFullScreen(false); });
  return TRUE;
}

void BrowserView::PageFullScreen(bool entered) {
  pageFullScreen_ = entered;
  lastFullScreenChange_ = g_get_monotonic_time();
  PostToOwner([events = &events_, entered] { events->EnginePageFullScreenChanged(entered); });
}

// Esc leaves the page's full screen, as in a browser. WebKit was seen to miss it at times once
// the full screen is the host's (enter-fullscreen answered TRUE), so the view asks the page
// itself; the page sees the key as well.
gboolean BrowserView::OnKeyPress(GtkWidget*, GdkEventKey* key, gpointer self) {
  ui::gtk::Guarded([&] {
    auto* view = static_cast<BrowserView*>(self);
    if (key && key->keyval == GDK_KEY_Escape && view->pageFullScreen_) view->ExitPageFullScreen();
  });
  return FALSE;
}

// It needs no gesture; WebKit raises leave-fullscreen while the page leaves.
bool BrowserView::ExitPageFullScreen() {
  if (!view_ || !pageFullScreen_) return false;
  webkit_web_view_evaluate_javascript(view_.get(), "document.exitFullscreen()", -1, nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
  return true;
}

// A window WebKit would make for the page (window.open without a policy decision before it):
// none; the owner hears of it.
GtkWidget* BrowserView::OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self) {
  ui::gtk::Guarded([&] { static_cast<BrowserView*>(self)->ReportNewWindow(action); });
  return nullptr;
}

void BrowserView::ReportNewWindow(WebKitNavigationAction* action) {
  WebKitURIRequest* request = action ? webkit_navigation_action_get_request(action) : nullptr;
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  web::NewWindowEvent event{sys::Utf8ToCp936(uri ? uri : ""),
                            action && webkit_navigation_action_is_user_gesture(action)};
  PostToOwner([events = &events_, event] { events->EngineNewWindow(event); });
}

gboolean BrowserView::OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                    gpointer self) {
  return static_cast<BrowserView*>(self)->hostSettings_ ? TRUE : FALSE;  // throws nothing
}

gboolean BrowserView::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  // Throws nothing.
  if (!static_cast<BrowserView*>(self)->silent_) return FALSE;
  // Answered without showing anything. A page that asks before it is left is let go, as the
  // player cannot be asked.
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  }
  return TRUE;
}

void BrowserView::OnFrameMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  ui::gtk::Guarded([&] { static_cast<BrowserView*>(data)->FrameMessage(result); });
}

void BrowserView::FrameMessage(WebKitJavascriptResult* result) {
  ++scriptMessages_;
  std::optional<FrameReport> report = ParseFrameReport(webkit_javascript_result_get_js_value(result));
  // The top document is reported by the engine's load signals alone (LoadChanged).
  if (!report || report->top || report->path.empty()) return;
  web::FrameEvent event{sys::Utf8ToCp936(report->url), report->top,
                        std::make_shared<ViewFrame>(core_, report->path)};
  if (report->kind == FrameReport::Kind::Start) {
    NewDocument(report->path);
    events_.EngineNavigateComplete(event);
  } else {
    events_.EngineDocumentComplete(event);
  }
}

void BrowserView::OnExternalMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  ui::gtk::Guarded([&] { static_cast<BrowserView*>(data)->ExternalMessage(result); });
}

void BrowserView::ExternalMessage(WebKitJavascriptResult* result) {
  ++scriptMessages_;
  // Any document can raise the event the private world relays: only calls of a method of the
  // object set now, from a document of the operator's hosts, count.
  // The sender is checked before the arguments are read.
  if (!hostSettings_ || !controller_ || !controller_->External()) return;
  JSCValue* message = webkit_javascript_result_get_js_value(result);
  std::optional<ExternalCallSender> sender = ParseExternalCallSender(message);
  if (!sender) return;
  web::ExternalObject* external = controller_->External();
  const web::ExternalObject::Method* method = external->FindByName(sender->method);
  if (!method) return;
  if (!controller_->MayCall(sys::Utf8ToCp936(sender->url), sender->method)) return;
  std::optional<web::Arguments> arguments = ParseExternalArguments(message);
  if (!arguments) return;
  external->Invoke(method->dispatchId, *arguments);
}

}  // namespace web::gtk
