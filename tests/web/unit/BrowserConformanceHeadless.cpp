// The engine conformance cases on the headless fake: the test plays the page, so every case
// runs and every event arrives before the driver returns.
#include <memory>
#include <string>

#include "tests/web/conformance/EngineCases.h"
#include "ui/Messages.h"
#include "ui/Wnd.h"
#include "ui/headless/HeadlessUi.h"
#include "web/CWebBrowserEx.h"
#include "web/EngineFactory.h"
#include "web/headless/HeadlessBrowser.h"

namespace {

using web::conformance::ExternalOutcome;
using web::headless::FakeBrowser;

constexpr char kPage[] = "http://login.example/";

// Each request goes straight to the FakeBrowser behind the given browser, and its events have come
// back by the time the method returns. Apart from LoadPage, the methods that ask FakeBrowser::Of
// use its result unchecked, so a case must pass a browser running on this engine.
class HeadlessDriver final : public web::conformance::EngineDriver {
 public:
  // The reset comes first so that the owner window is created in fresh headless state. A
  // constructor returns nothing, so the result of Create is kept for the factory below to check.
  HeadlessDriver() {
    ui::headless::Reset();
    created_ = owner_.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr);
  }
  ~HeadlessDriver() override { owner_.DestroyWindow(); }
  HeadlessDriver(const HeadlessDriver&) = delete;
  HeadlessDriver& operator=(const HeadlessDriver&) = delete;

  bool Created() const { return created_; }

  const web::EngineFactory& Engine() override { return web::headless::Engine(); }
  ui::CWnd& Owner() override { return owner_; }
  void Attach(web::CWebBrowserEx&) override {}

  bool LoadPage(web::CWebBrowserEx& browser) override {
    FakeBrowser* fake = FakeBrowser::Of(browser);
    return fake && fake->Load(kPage);
  }
  void RequestNewWindow(web::CWebBrowserEx& browser, const std::string& url) override {
    FakeBrowser::Of(browser)->RequestNewWindow(url, true);
  }
  void RequestPageFullScreen(web::CWebBrowserEx& browser) override { FakeBrowser::Of(browser)->SetPageFullScreen(true); }
  std::string PageAddress() override { return kPage; }

  std::string RequestNavigation(web::CWebBrowserEx& browser, const std::string& query) override {
    const std::string url = std::string(kPage) + "enter?" + query;
    FakeBrowser::Of(browser)->Load(url);
    return url;
  }
  std::string RequestFrameNavigation(web::CWebBrowserEx& browser, const std::string& query) override {
    const std::string url = "http://ads.example/?" + query;
    FakeBrowser::Of(browser)->LoadFrame(url);
    return url;
  }

  ExternalOutcome CallExternal(web::CWebBrowserEx& browser, std::string_view method,
                               const web::Arguments& arguments) override {
    FakeBrowser* fake = FakeBrowser::Of(browser);
    // Asked before the call, because an empty reply alone would not tell a missing object from a
    // missing method.
    if (!fake->PageExternal()) return ExternalOutcome::kNoExternal;
    return fake->CallExternal(method, arguments) ? ExternalOutcome::kCalled : ExternalOutcome::kNoMethod;
  }

  web::conformance::ViewState View(web::CWebBrowserEx& browser) override {
    const ui::headless::WindowState& state = ui::headless::State(browser);
    // A visible window with redraw switched off counts as not drawn.
    return {state.rect.Width(), state.rect.Height(), state.visible && state.redraw};
  }

  std::optional<std::pair<int, int>> ViewportAtLoad(web::CWebBrowserEx& browser) override {
    const auto& loads = FakeBrowser::Of(browser)->LoadViews();
    // No load recorded yet: -1 cannot be mistaken for a real viewport, which may be 0 wide.
    if (loads.empty()) return std::pair{-1, -1};
    return std::pair{loads.back().viewport.cx, loads.back().viewport.cy};
  }

  // Nothing is queued here: the fake delivers everything at once.
  bool PumpUntil(const std::function<bool()>& done, int) override { return done(); }

 private:
  ui::CWnd owner_;
  bool created_ = false;
};

// The constant exists for its initializer, which registers the cases before main runs. A null
// driver means the owner window could not be created.
[[maybe_unused]] const bool kRegistered = web::conformance::RegisterEngineCases({true}, []() -> std::unique_ptr<web::conformance::EngineDriver> {
  auto driver = std::make_unique<HeadlessDriver>();
  if (!driver->Created()) return nullptr;
  return driver;
});

}  // namespace
