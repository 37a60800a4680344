#include "web/gtk/BrowserView.h"

#include <algorithm>
#include <utility>

#include "sys/CodePage.h"
#include "web/gtk/BrowserScript.h"
#include "web/ExternalObject.h"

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

void OnCallFinished(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::shared_ptr<PendingCall>> holder(static_cast<std::shared_ptr<PendingCall>*>(data));
  PendingCall& call = **holder;
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
  call.done = true;
  if (error) {
    call.error = error->message ? error->message : "";
    g_error_free(error);
    return;
  }
  call.ok = true;
  call.value = FromScript(value);
  if (value) g_object_unref(value);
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
  GCancellable* cancellable = g_cancellable_new();
  webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()), arguments,
                                                 nullptr, nullptr, cancellable, OnCallFinished,
                                                 new std::shared_ptr<PendingCall>(call));
  const guint timer = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(timeoutMs), OnCallTimeout,
                                         new std::shared_ptr<PendingCall>(call), FreePendingHolder);
  while (!call->done && !call->timedOut) g_main_context_iteration(nullptr, TRUE);
  if (!call->timedOut) g_source_remove(timer);
  if (!call->done) g_cancellable_cancel(cancellable);
  g_object_unref(cancellable);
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
    WebKitWebView* view = core->view;
    g_object_ref(view);
    const bool ok = RunScript(view, body, arguments, core->callTimeoutMs, value, error);
    g_object_unref(view);
    return ok;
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

bool HasPrefix(const std::vector<int>& path, const std::vector<int>& prefix) {
  return path.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

}  // namespace

BrowserView::BrowserView(web::EngineEvents& events) : events_(events) {}

BrowserView::~BrowserView() {
  *alive_ = false;
  core_->view = nullptr;
  Disconnect();
  if (content_) {
    webkit_user_content_manager_unregister_script_message_handler(content_, kExternalHandler);
    webkit_user_content_manager_unregister_script_message_handler_in_world(content_, kFrameHandler, kPrivateWorld);
    g_object_unref(content_);
  }
  if (view_) {
    // Out of its container first, then our own reference goes.
    gtk_widget_destroy(GTK_WIDGET(view_));
    g_object_unref(view_);
  }
}

void BrowserView::Disconnect() {
  for (gulong id : viewHandlers_) g_signal_handler_disconnect(view_, id);
  viewHandlers_.clear();
  for (gulong id : contentHandlers_) g_signal_handler_disconnect(content_, id);
  contentHandlers_.clear();
}

GtkWidget* BrowserView::Create() {
  if (view_) return GTK_WIDGET(view_);
  content_ = webkit_user_content_manager_new();
  contentHandlers_.push_back(g_signal_connect(content_, "script-message-received::tamselFrame",
                                              G_CALLBACK(OnFrameMessage), this));
  contentHandlers_.push_back(g_signal_connect(content_, "script-message-received::tamselExternal",
                                              G_CALLBACK(OnExternalMessage), this));
  if (!webkit_user_content_manager_register_script_message_handler_in_world(content_, kFrameHandler, kPrivateWorld) ||
      !webkit_user_content_manager_register_script_message_handler(content_, kExternalHandler)) {
    return nullptr;
  }
  GtkWidget* widget = webkit_web_view_new_with_user_content_manager(content_);
  if (!widget) return nullptr;
  view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(widget));
  core_->view = view_;
  viewHandlers_.push_back(g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this));
  viewHandlers_.push_back(g_signal_connect(view_, "context-menu", G_CALLBACK(OnContextMenu), this));
  viewHandlers_.push_back(g_signal_connect(view_, "script-dialog", G_CALLBACK(OnScriptDialog), this));
  InstallUserContent();
  return widget;
}

void BrowserView::InstallUserContent() {
  if (!content_) return;
  webkit_user_content_manager_remove_all_scripts(content_);
  webkit_user_content_manager_remove_all_style_sheets(content_);
  WebKitUserScript* frames = webkit_user_script_new_for_world(
      FrameReportScript().c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kPrivateWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, frames);
  webkit_user_script_unref(frames);
  if (!hostSettings_) return;
  WebKitUserStyleSheet* sheet =
      webkit_user_style_sheet_new(HostStyleSheet(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER,
                                  nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(content_, sheet);
  webkit_user_style_sheet_unref(sheet);
  if (!external_) return;
  std::vector<std::string> names;
  for (const web::ExternalObject::Method& method : external_->Methods()) names.push_back(method.name);
  WebKitUserScript* external =
      webkit_user_script_new(ExternalScript(names).c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, external);
  webkit_user_script_unref(external);
}

bool BrowserView::Navigate(std::string_view cp936Url) {
  if (!view_) return false;
  webkit_web_view_load_uri(view_, sys::Cp936ToUtf8(cp936Url).c_str());
  return true;
}

void BrowserView::SetHostSettings(bool on) {
  hostSettings_ = on;
  InstallUserContent();
}

void BrowserView::SetExternal(web::ExternalObject* external) {
  external_ = external;
  InstallUserContent();
}

std::shared_ptr<web::Document> BrowserView::TopDocument() { return view_ ? MakeDocument(core_, {}) : nullptr; }

gboolean BrowserView::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
  web::BeforeNavigateEvent event{sys::Utf8ToCp936(uri ? uri : "")};
  // The owner may destroy the browser in its handler: only the decision is used afterwards.
  static_cast<BrowserView*>(self)->events_.EngineBeforeNavigate(event);
  if (!event.cancel) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean BrowserView::OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                    gpointer self) {
  return static_cast<BrowserView*>(self)->hostSettings_ ? TRUE : FALSE;
}

gboolean BrowserView::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  if (!static_cast<BrowserView*>(self)->silent_) return FALSE;
  // Answered without showing anything. A page that asks before it is left is let go, as the
  // player cannot be asked.
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  }
  return TRUE;
}

void BrowserView::OnFrameMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* self = static_cast<BrowserView*>(data);
  std::optional<FrameReport> report = ParseFrameReport(webkit_javascript_result_get_js_value(result));
  if (!report) return;
  web::FrameEvent event{sys::Utf8ToCp936(report->url), report->top,
                        std::make_shared<ViewFrame>(self->core_, report->path)};
  if (report->kind == FrameReport::Kind::Start) {
    // A new document in this frame: its own frames' documents are gone with the old one.
    auto& generations = self->core_->generations;
    for (auto it = generations.begin(); it != generations.end();) {
      it = HasPrefix(it->first, report->path) ? generations.erase(it) : std::next(it);
    }
    ++generations[report->path];
    self->events_.EngineNavigateComplete(event);
  } else {
    self->events_.EngineDocumentComplete(event);
  }
}

void BrowserView::OnExternalMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* self = static_cast<BrowserView*>(data);
  // Pages can post to the handler directly: only calls of a method of the object set now count.
  if (!self->hostSettings_ || !self->external_) return;
  std::optional<ExternalCall> call = ParseExternalCall(webkit_javascript_result_get_js_value(result));
  if (!call) return;
  const web::ExternalObject::Method* method = self->external_->FindByName(call->method);
  if (!method) return;
  self->external_->Invoke(method->dispatchId, call->arguments);
}

}  // namespace web::gtk
