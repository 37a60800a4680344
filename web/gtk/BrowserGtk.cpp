// The browser engine of the GTK build: a WebKitGTK view filling the browser's host window.
#include <gtk/gtk.h>

#include <memory>

#include "ui/Wnd.h"
#include "web/EngineFactory.h"
#include "web/gtk/BrowserView.h"
#include "web/gtk/GtkEngine.h"
#include "ui/gtk/GtkNative.h"
#include "web/CWebUIController.h"

namespace web::gtk {
namespace {

// Joins the view to the browser's host window: page work goes straight to the view, while size
// requests go to the host. Create must succeed first; until then host_ is null, and the size
// setters and Hook return false. The host and the controller are held as plain pointers and are
// not owned here.
class GtkBrowserEngine : public web::BrowserEngine {
 public:
  explicit GtkBrowserEngine(web::EngineEvents& events) : view_(events) {}

  bool Create(ui::CWnd& host) override {
    GtkWidget* widget = view_.Create();
    if (!widget) return false;
    host_ = &host;
    ui::gtk::EmbedChildWidget(host, widget);  // shown there while the host draws
    return true;
  }

  bool Navigate(std::string_view url) override { return view_.Navigate(url); }
  void Stop() override { view_.Stop(); }
  bool ShowPage(std::string_view html) override { return view_.ShowPage(html); }
  std::shared_ptr<web::Document> GetDocument() override { return view_.TopDocument(); }

  // The WebBrowser control's Width and Height size the window it sits in; the view fills it.
  bool SetWidth(int width) override {
    if (!host_) return false;
    // Only the width changes: the window's current height is read back and passed along with it.
    host_->SetWindowSize({width, host_->GetWindowRect().Height()});
    return true;
  }
  bool SetHeight(int height) override {
    if (!host_) return false;
    host_->SetWindowSize({host_->GetWindowRect().Width(), height});
    return true;
  }
  bool SetSilent(bool silent) override {
    view_.SetSilent(silent);
    return true;
  }
  void HostResized() override {}
  bool NeedsBlankDocumentFirst() const override { return false; }

  // The controller is remembered here as well as given to the view, so that ExternalChanged can
  // hand it over again later.
  bool Hook(web::CWebUIController& controller) override {
    if (!host_) return false;
    controller_ = &controller;
    view_.SetController(&controller);
    view_.SetHostSettings(true);
    return true;
  }
  void Unhook() override {
    controller_ = nullptr;
    view_.SetController(nullptr);
    view_.SetHostSettings(false);
  }
  // Passes the remembered controller once more; after Unhook that is null, so the view stays
  // without one.
  void ExternalChanged() override { view_.SetController(controller_); }
  bool ExitPageFullScreen() override { return view_.ExitPageFullScreen(); }

  BrowserView& View() { return view_; }

 private:
  BrowserView view_;
  ui::CWnd* host_ = nullptr;
  web::CWebUIController* controller_ = nullptr;
};

class WebKitGtkFactory final : public web::EngineFactory {
 public:
  const char* Name() const override { return "webkitgtk"; }
  std::unique_ptr<web::BrowserEngine> CreateEngine(web::EngineEvents& events) const override {
    return std::make_unique<GtkBrowserEngine>(events);
  }
  int ClearCache() const override { return ClearWebKitCache(); }
};

}  // namespace

const web::EngineFactory& Engine() {
  // Built on the first call and kept until the process exits, so the reference handed out stays
  // valid for callers that store it.
  static const WebKitGtkFactory factory;
  return factory;
}

BrowserView* ViewOf(web::BrowserEngine* engine) {
  // The cast gives null for a null engine and for an engine of another class, so callers must test
  // the result.
  auto* gtkEngine = dynamic_cast<GtkBrowserEngine*>(engine);
  return gtkEngine ? &gtkEngine->View() : nullptr;
}

}  // namespace web::gtk

namespace web {

// The Linux client has one engine.
const EngineFactory& ClientEngine() { return gtk::Engine(); }

}  // namespace web
