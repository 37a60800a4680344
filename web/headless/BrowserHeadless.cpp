/*
 * Plays a browser engine in memory: what the client asks is recorded, and a test drives the page.
 * Loads go through Deliver, which asks the owner first, then makes the document current and
 * reports completion. Script calls run from FakeScript into the functions a FakeDocument holds,
 * while window.external calls go the other way, through the hooked controller to its object.
 * Create has to come before Hook and ShowPage, which fail without a host window.
 */
#include <memory>

#include "ui/Wnd.h"
#include "ui/headless/HeadlessUi.h"
#include "web/EngineFactory.h"
#include "web/headless/HeadlessBrowser.h"
#include "web/headless/HeadlessBrowserCache.h"
#include "web/CWebBrowser.h"
#include "web/CWebUIController.h"

namespace web::headless {

// An id is a function's position in the name-sorted map, so it holds only until a name sorting
// before it is defined: with "a" and "c", "c" is 1, and defining "b" makes it 2. The shared
// pointer keeps the document alive as long as its script object is held.
class FakeScript : public web::ScriptObject {
 public:
  explicit FakeScript(std::shared_ptr<FakeDocument> document) : document_(std::move(document)) {}

  bool FindFunction(std::string_view name, int& id, std::string& error) override {
    int index = 0;
    for (const auto& entry : document_->functions_) {
      if (entry.first == name) {
        id = index;
        return true;
      }
      ++index;
    }
    error = kUnknownNameText;
    return false;
  }

  bool Call(int id, const std::vector<std::string>& arguments, web::Value& result) override {
    auto it = document_->functions_.begin();
    for (int i = 0; i < id && it != document_->functions_.end(); ++i) ++it;
    if (it == document_->functions_.end()) return false;
    // Recorded before the function runs, so a call that then throws is listed too.
    document_->calls_.push_back({it->first, arguments});
    // A name defined with an empty function succeeds with a default value; an empty optional from
    // a real one stands for a throw.
    std::optional<web::Value> value = it->second ? it->second(arguments) : web::Value();
    if (!value) return false;
    result = *value;
    return true;
  }

 private:
  std::shared_ptr<FakeDocument> document_;
};

std::shared_ptr<web::ScriptObject> FakeDocument::Script() {
  // Works only on a document already owned by a shared_ptr; otherwise shared_from_this throws.
  return std::make_shared<FakeScript>(shared_from_this());
}

namespace {

// Whether the host window draws (shown, redraw on), as the headless window framework keeps it.
bool Draws(const ui::CWnd& host) {
  const ui::headless::WindowState& state = ui::headless::State(host);
  return state.visible && state.redraw;
}

class FakeFrame : public web::Frame {
 public:
  explicit FakeFrame(std::shared_ptr<FakeDocument> document) : document_(std::move(document)) {}
  std::shared_ptr<web::Document> GetDocument() override { return document_; }

 private:
  std::shared_ptr<FakeDocument> document_;
};

bool g_blankDocumentFirst = true;

}  // namespace

void SetBlankDocumentFirst(bool needed) { g_blankDocumentFirst = needed; }

FakeBrowser::FakeBrowser(web::EngineEvents& events) : events_(events), blankDocumentFirst_(g_blankDocumentFirst) {}

// Also null when the window's engine is of another kind, since the cast then fails.
FakeBrowser* FakeBrowser::Of(web::CWebBrowser& browser) { return dynamic_cast<FakeBrowser*>(browser.Engine()); }

web::ExternalObject* FakeBrowser::PageExternal() const { return controller_ ? controller_->External() : nullptr; }

bool FakeBrowser::Create(ui::CWnd& host) {
  host_ = &host;
  return true;
}

bool FakeBrowser::Navigate(std::string_view url) {
  navigations_.emplace_back(url);
  return true;
}

// As the control's Width and Height do, these size the host window (the view fills it).
bool FakeBrowser::SetWidth(int width) {
  width_ = width;
  // The other dimension is kept from the window: at 800 by 600, a width of 1024 gives 1024 by 600.
  // Without a host only the number is recorded.
  if (host_) host_->SetWindowSize({width, host_->GetWindowRect().Height()});
  return true;
}

bool FakeBrowser::SetHeight(int height) {
  height_ = height;
  if (host_) host_->SetWindowSize({host_->GetWindowRect().Width(), height});
  return true;
}

bool FakeBrowser::SetSilent(bool silent) {
  silent_ = silent;
  return true;
}

bool FakeBrowser::Hook(web::CWebUIController& controller) {
  if (!host_) return false;
  controller_ = &controller;
  return true;
}

bool FakeBrowser::ShowPage(std::string_view html) {
  if (!host_) return false;
  shownPages_.emplace_back(html);
  return true;
}

bool FakeBrowser::Fail(std::string_view url, std::string_view cause) {
  web::EngineEvents& events = events_;
  web::BeforeNavigateEvent before{std::string(url)};
  events.EngineBeforeNavigate(before);
  if (before.cancel) return false;
  // The previous page's document and address stay current after a failure, so CallExternal still
  // speaks for that page.
  events.EngineNavigateError({std::string(url), std::string(cause)});
  return true;
}

bool FakeBrowser::Load(std::string_view url, std::shared_ptr<FakeDocument> document) {
  return Deliver(url, true, std::move(document));
}

bool FakeBrowser::LoadFrame(std::string_view url, std::shared_ptr<FakeDocument> document) {
  return Deliver(url, false, std::move(document));
}

// As in CWebBrowser, an owner's handler may destroy the browser and this engine with it.
bool FakeBrowser::Deliver(std::string_view url, bool topLevel, std::shared_ptr<FakeDocument> document) {
  web::EngineEvents& events = events_;
  web::BeforeNavigateEvent before{std::string(url)};
  events.EngineBeforeNavigate(before);
  if (before.cancel) return false;
  // Stored before the completion events, so a handler asking for the document gets the new one. A
  // frame's load leaves the top-level document and address alone.
  if (topLevel) {
    document_ = document;
    documentUrl_ = std::string(url);
    // The page lays out in the view as large as the host window, drawn or not.
    if (host_) loadViews_.push_back({std::string(url), host_->GetClientRect().GetSize(), Draws(*host_)});
  }
  // From here on only locals are used, so nothing of this engine is read once a handler has
  // destroyed it.
  web::FrameEvent event{std::string(url), topLevel, std::make_shared<FakeFrame>(document)};
  events.EngineNavigateComplete(event);
  events.EngineDocumentComplete(event);
  return true;
}

std::optional<web::CallReply> FakeBrowser::CallExternal(std::string_view name, const web::Arguments& arguments) {
  return CallExternalFrom(documentUrl_, name, arguments);
}

// As the real engines do: a document that is not the operator's has no window.external, and a
// call from it that reaches the engine anyway is refused (and traced) before it runs.
std::optional<web::CallReply> FakeBrowser::CallExternalFrom(std::string_view documentUrl, std::string_view name,
                                                            const web::Arguments& arguments) {
  web::ExternalObject* external = PageExternal();
  if (!external) return std::nullopt;
  const web::ExternalObject::Method* method = external->FindByName(name);
  // An external object was found, so controller_ is set here. An unknown name and a refused
  // document look the same to the caller: no value.
  if (!method || !controller_->MayCall(documentUrl, name)) return std::nullopt;
  return external->Invoke(method->dispatchId, arguments);
}

}  // namespace web::headless

namespace web::headless {
namespace {

class FakeFactory final : public web::EngineFactory {
 public:
  const char* Name() const override { return "headless"; }
  std::unique_ptr<web::BrowserEngine> CreateEngine(web::EngineEvents& events) const override {
    return std::make_unique<FakeBrowser>(events);
  }
  int ClearCache() const override { return ClearFakeCache(); }
};

}  // namespace

// One stateless factory serves the whole process, made at the first call.
const web::EngineFactory& Engine() {
  static const FakeFactory factory;
  return factory;
}

}  // namespace web::headless
