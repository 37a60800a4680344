// The engine conformance cases, written once and run against every engine that can run them:
// a marker in the address cancels the navigation (top level and frames), a browser stays
// undrawn until revealed, hooking decides whether pages see window.external, external calls
// keep their argument types, and the owner may destroy the browser inside the engine's
// callbacks.
#include "tests/web/conformance/EngineCases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/web/ValuePrinter.h"
#include "ui/Messages.h"
#include "web/CWebBrowserEx.h"
#include "web/ExternalObject.h"
#include "web/OperatorHosts.h"

namespace web::conformance {
namespace {

constexpr std::uint32_t kChildVisible = ui::style::kChild | ui::style::kVisible;
constexpr char kMarker[] = "gamemarker";
constexpr int kWaitMs = 10000;
// Long enough for an engine to carry out a navigation it was not stopped from making.
constexpr int kSettleMs = 500;

struct NavigationEvent {
  std::string kind;  // before, navigated, complete
  std::string url;
  bool topLevel = false;
};

// One browser in the driver's owner window, with the owner's side of its events: every
// navigation whose address carries the marker is cancelled, and on request the browser is
// destroyed right there, as the launcher closes on the game address.
class Harness final : public web::IBrowserEventSink {
 public:
  explicit Harness(EngineDriver& engine) : driver(engine) {}
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  bool Create() {
    browser = std::make_unique<web::CWebBrowserEx>(driver.Engine());
    if (!browser->Create("", kChildVisible, {10, 20, 410, 320}, &driver.Owner(), 150)) return false;
    browser->SetEventSink(this);
    hosts.AddAddress(driver.OperatorAddress());
    browser->SetOperatorHosts(&hosts);
    driver.Attach(*browser);
    return true;
  }

  // The owners' order: blank page, external object, hook, silent, then the page.
  bool Open(web::ExternalObject* external, bool hook) {
    if (!browser->Navigate("about:blank")) return false;
    if (external) browser->SetExternal(external);
    if (hook && !browser->HookUIController()) return false;
    if (!browser->SetSilent(true)) return false;
    return driver.LoadPage(*browser);
  }

  bool Saw(const std::string& kind, const std::string& url) const {
    for (const NavigationEvent& e : events) {
      if (e.kind == kind && e.url == url) return true;
    }
    return false;
  }

  // Pumps a while so that anything the engine still means to do happens.
  void Settle() { driver.PumpUntil([] { return false; }, kSettleMs); }

  void OnBeforeNavigate(web::CWebBrowser&, web::BeforeNavigateEvent& event) override {
    events.push_back({"before", event.url, false});
    if (event.url.find(kMarker) == std::string::npos) return;
    event.cancel = true;
    if (destroyOnMarker) browser.reset();
  }
  void OnNavigateComplete(web::CWebBrowser&, const web::FrameEvent& event) override {
    events.push_back({"navigated", event.url, event.topLevel});
  }
  void OnDocumentComplete(web::CWebBrowser&, const web::FrameEvent& event) override {
    events.push_back({"complete", event.url, event.topLevel});
  }
  void OnNewWindow(web::CWebBrowser&, const web::NewWindowEvent& event) override { newWindows.push_back(event.url); }
  void OnPageFullScreenChanged(web::CWebBrowser&, bool entered) override { fullScreen.push_back(entered); }

  EngineDriver& driver;
  web::OperatorHosts hosts;  // before the browser, which must not outlive it
  std::unique_ptr<web::CWebBrowserEx> browser;
  std::vector<NavigationEvent> events;
  std::vector<std::string> newWindows;
  std::vector<bool> fullScreen;
  bool destroyOnMarker = false;
};

// Records every call of its one method with its arguments.
class RecordingExternal : public web::ExternalObject {
 public:
  RecordingExternal() {
    AddMethod("record", 100, [this](const web::Arguments& arguments) {
      calls.push_back(arguments);
      return web::CallReply{};
    });
  }
  std::vector<web::Arguments> calls;
};

const char* Name(ExternalOutcome outcome) {
  switch (outcome) {
    case ExternalOutcome::kNoExternal:
      return "no window.external";
    case ExternalOutcome::kNoMethod:
      return "no such method";
    case ExternalOutcome::kCalled:
      return "called";
    case ExternalOutcome::kNoAnswer:
      return "no answer from the page";
  }
  return "?";
}

void MarkerInTheAddressCancelsTheNavigation(EngineDriver& driver) {
  Harness h(driver);
  ASSERT_TRUE(h.Create());
  ASSERT_TRUE(h.Open(nullptr, true));
  const std::string page = driver.PageAddress();
  if (!page.empty()) {
    EXPECT_TRUE(driver.PumpUntil([&] { return h.Saw("complete", page); }, kWaitMs)) << page;
  }

  const std::string target = driver.RequestNavigation(*h.browser, "gamemarker=1&skey=9");
  ASSERT_TRUE(driver.PumpUntil([&] { return h.Saw("before", target); }, kWaitMs)) << target;
  h.Settle();
  EXPECT_FALSE(h.Saw("navigated", target));
  EXPECT_FALSE(h.Saw("complete", target));
  ASSERT_NE(h.browser, nullptr);
}

void MarkerInAFrameAddressCancelsItsNavigation(EngineDriver& driver) {
  Harness h(driver);
  ASSERT_TRUE(h.Create());
  ASSERT_TRUE(h.Open(nullptr, true));
  const std::string target = driver.RequestFrameNavigation(*h.browser, "gamemarker=2");
  ASSERT_TRUE(driver.PumpUntil([&] { return h.Saw("before", target); }, kWaitMs)) << target;
  // A frame without the marker still loads afterwards.
  const std::string other = driver.RequestFrameNavigation(*h.browser, "plain=2");
  ASSERT_TRUE(driver.PumpUntil([&] { return h.Saw("complete", other); }, kWaitMs)) << other;
  h.Settle();
  EXPECT_FALSE(h.Saw("navigated", target));
  EXPECT_FALSE(h.Saw("complete", target));
}

// The owners keep a page undrawn until it is theirs to show, but it loads at the size it is
// shown at: a page that sizes its canvas at load must not see a 0x0 view.
void LoadsAtItsSizeUndrawnUntilRevealed(EngineDriver& driver) {
  Harness h(driver);
  ASSERT_TRUE(h.Create());  // 400 x 300
  web::CWebBrowserEx& browser = *h.browser;
  browser.SetRedraw(false);
  ASSERT_TRUE(h.Open(nullptr, true));  // the page loads and completes while undrawn
  driver.PumpUntil([] { return false; }, 100);
  EXPECT_EQ(browser.GetWindowRect().Width(), 400);
  EXPECT_EQ(browser.GetWindowRect().Height(), 300);
  const ViewState undrawn = driver.View(browser);
  EXPECT_FALSE(undrawn.drawing);
  EXPECT_EQ(undrawn.width, 400);
  EXPECT_EQ(undrawn.height, 300);
  if (const std::optional<std::pair<int, int>> viewport = driver.ViewportAtLoad(browser)) {
    EXPECT_EQ(viewport->first, 400);
    EXPECT_EQ(viewport->second, 300);
  }

  browser.SetRedraw(true);
  const bool revealed = driver.PumpUntil(
      [&] {
        const ViewState view = driver.View(browser);
        return view.width == 400 && view.height == 300 && view.drawing;
      },
      3000);
  const ViewState view = driver.View(browser);
  EXPECT_TRUE(revealed) << view.width << "x" << view.height << (view.drawing ? " drawing" : " not drawing");

  // The control's Width and Height still size it, drawn or not.
  ASSERT_TRUE(browser.SetWidth(320));
  ASSERT_TRUE(browser.SetHeight(200));
  EXPECT_TRUE(driver.PumpUntil(
      [&] {
        const ViewState resized = driver.View(browser);
        return resized.width == 320 && resized.height == 200;
      },
      3000));
  EXPECT_EQ(browser.GetWindowRect().Width(), 320);
  EXPECT_EQ(browser.GetWindowRect().Height(), 200);
}

void HookingDecidesWhetherPagesSeeTheExternalObject(EngineDriver& driver) {
  Harness h(driver);
  ASSERT_TRUE(h.Create());
  ASSERT_TRUE(h.browser->Navigate("about:blank"));
  RecordingExternal external;
  struct Step {
    const char* what;
    bool hooked;
    bool externalSet;
    ExternalOutcome expected;
  };
  const Step steps[] = {
      {"set and not hooked", false, true, ExternalOutcome::kNoExternal},
      {"hooked and none set", true, false, ExternalOutcome::kNoExternal},
      {"hooked and set", true, true, ExternalOutcome::kCalled},
      {"unhooked", false, true, ExternalOutcome::kNoExternal},
      {"hooked again", true, true, ExternalOutcome::kCalled},
      {"set to none while hooked", true, false, ExternalOutcome::kNoExternal},
  };
  bool hooked = false;
  std::vector<web::Arguments> expected;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    h.browser->SetExternal(step.externalSet ? &external : nullptr);
    if (step.hooked && !hooked) {
      ASSERT_TRUE(h.browser->HookUIController());
    } else if (!step.hooked && hooked) {
      h.browser->UnhookUIController();
    }
    hooked = step.hooked;
    ASSERT_TRUE(driver.LoadPage(*h.browser));  // pages see what was set when they started
    const web::Arguments arguments{web::Value::String(step.what)};
    const ExternalOutcome outcome = driver.CallExternal(*h.browser, "record", arguments);
    EXPECT_EQ(outcome, step.expected) << Name(outcome);
    if (step.expected == ExternalOutcome::kCalled) expected.push_back(arguments);
    driver.PumpUntil([&] { return external.calls.size() >= expected.size(); }, kWaitMs);
    EXPECT_EQ(external.calls, expected);
  }
  h.Settle();
  EXPECT_EQ(external.calls, expected);
}

void ExternalCallsKeepTheirArgumentTypes(EngineDriver& driver) {
  Harness h(driver);
  ASSERT_TRUE(h.Create());
  RecordingExternal external;
  ASSERT_TRUE(h.Open(&external, true));
  const web::Arguments arguments = {
      web::Value::String("text"), web::Value::Int(5),   web::Value::Double(1.5),
      web::Value::Bool(true),     web::Value::Null(),   web::Value(),
      web::Value::Object(),       web::Value::Int(-7),  web::Value::Double(2147483648.0),
      web::Value::String("\xD6\xD0\xCE\xC4"),  // 中文 in code page 936
  };
  EXPECT_EQ(driver.CallExternal(*h.browser, "record", arguments), ExternalOutcome::kCalled);
  ASSERT_TRUE(driver.PumpUntil([&] { return !external.calls.empty(); }, kWaitMs));
  EXPECT_EQ(external.calls[0], arguments);

  // Names are exact: anything else is a method the object does not have.
  for (const char* other : {"Record", "RECORD", "record ", "recordx"}) {
    const ExternalOutcome outcome = driver.CallExternal(*h.browser, other, {web::Value::Int(1)});
    EXPECT_EQ(outcome, ExternalOutcome::kNoMethod) << other << ": " << Name(outcome);
  }
  h.Settle();
  EXPECT_EQ(external.calls.size(), 1u);
}

void OwnerMayDestroyTheBrowserInsideBeforeNavigate(EngineDriver& driver) {
  Harness h(driver);
  ASSERT_TRUE(h.Create());
  ASSERT_TRUE(h.Open(nullptr, true));
  h.destroyOnMarker = true;
  driver.RequestNavigation(*h.browser, "gamemarker=3");
  ASSERT_TRUE(driver.PumpUntil([&] { return h.browser == nullptr; }, kWaitMs));
  h.Settle();  // whatever the engine still had queued finds the browser gone
}

// The game page can end its window through window.external.
void OwnerMayDestroyTheBrowserInsideAnExternalCall(EngineDriver& driver) {
  Harness h(driver);
  ASSERT_TRUE(h.Create());
  web::ExternalObject external;
  external.AddMethod("record", 100, [&h](const web::Arguments&) {
    h.browser.reset();
    return web::CallReply{};
  });
  ASSERT_TRUE(h.Open(&external, true));
  // Whether the page's own answer still comes back depends on which of the engine's messages is
  // handled first, the call of the method or the page's answer; the method runs either way.
  const ExternalOutcome outcome = driver.CallExternal(*h.browser, "record", {});
  EXPECT_TRUE(outcome == ExternalOutcome::kCalled || outcome == ExternalOutcome::kNoAnswer) << Name(outcome);
  ASSERT_TRUE(driver.PumpUntil([&] { return h.browser == nullptr; }, kWaitMs));
  h.Settle();
}

void ABrowserNeverCreatedRefusesEverything(EngineDriver& driver) {
  web::CWebBrowserEx never(driver.Engine());
  EXPECT_FALSE(never.HookUIController());
  EXPECT_FALSE(never.Navigate("about:blank"));
  EXPECT_FALSE(never.SetSilent(true));
  EXPECT_EQ(never.GetDocument(), nullptr);
}

using CaseFunction = void (*)(EngineDriver&);

// A page's window.open after the player's click: no window opens, the owner hears the address.
void ANewWindowIsRefusedAndTheOwnerHearsItsAddress(EngineDriver& driver) {
  Harness h(driver);
  ASSERT_TRUE(h.Create());
  ASSERT_TRUE(h.Open(nullptr, true));
  const std::string url = "http://recharge.example/pay?a=1";
  driver.RequestNewWindow(*h.browser, url);
  ASSERT_TRUE(driver.PumpUntil([&] { return !h.newWindows.empty(); }, kWaitMs));
  EXPECT_EQ(h.newWindows, (std::vector<std::string>{url}));
  h.Settle();
  EXPECT_EQ(h.newWindows.size(), 1u);
}

// The page's element.requestFullscreen(): the owner hears it once; the client's request to
// leave reaches the page once, and the owner hears it left.
void ThePagesOwnFullScreenReachesTheOwnerAndTheClientLeavesIt(EngineDriver& driver) {
  Harness h(driver);
  ASSERT_TRUE(h.Create());
  ASSERT_TRUE(h.Open(nullptr, true));
  EXPECT_FALSE(h.browser->ExitPageFullScreen()) << "not in full screen yet";
  driver.RequestPageFullScreen(*h.browser);
  ASSERT_TRUE(driver.PumpUntil([&] { return !h.fullScreen.empty(); }, kWaitMs));
  EXPECT_TRUE(h.browser->InPageFullScreen());
  EXPECT_TRUE(h.browser->ExitPageFullScreen());
  EXPECT_FALSE(h.browser->ExitPageFullScreen()) << "once, until the page has left";
  ASSERT_TRUE(driver.PumpUntil([&] { return h.fullScreen.size() == 2; }, kWaitMs));
  EXPECT_EQ(h.fullScreen, (std::vector<bool>{true, false}));
  EXPECT_FALSE(h.browser->InPageFullScreen());
  h.Settle();
}

struct Case {
  const char* name;
  bool needsDocuments;
  CaseFunction run;
  bool needsPageFullScreen = false;
};

const Case kCases[] = {
    {"MarkerInTheAddressCancelsTheNavigation", false, MarkerInTheAddressCancelsTheNavigation},
    {"MarkerInAFrameAddressCancelsItsNavigation", true, MarkerInAFrameAddressCancelsItsNavigation},
    {"LoadsAtItsSizeUndrawnUntilRevealed", false, LoadsAtItsSizeUndrawnUntilRevealed},
    {"HookingDecidesWhetherPagesSeeTheExternalObject", false, HookingDecidesWhetherPagesSeeTheExternalObject},
    {"ExternalCallsKeepTheirArgumentTypes", false, ExternalCallsKeepTheirArgumentTypes},
    {"OwnerMayDestroyTheBrowserInsideBeforeNavigate", false, OwnerMayDestroyTheBrowserInsideBeforeNavigate},
    {"OwnerMayDestroyTheBrowserInsideAnExternalCall", false, OwnerMayDestroyTheBrowserInsideAnExternalCall},
    {"ABrowserNeverCreatedRefusesEverything", false, ABrowserNeverCreatedRefusesEverything},
    {"ANewWindowIsRefusedAndTheOwnerHearsItsAddress", false, ANewWindowIsRefusedAndTheOwnerHearsItsAddress},
    {"ThePagesOwnFullScreenReachesTheOwnerAndTheClientLeavesIt", true,
     ThePagesOwnFullScreenReachesTheOwnerAndTheClientLeavesIt, true},
};

class CaseTest : public ::testing::Test {
 public:
  CaseTest(std::shared_ptr<const DriverFactory> factory, CaseFunction run) : factory_(std::move(factory)), run_(run) {}

  void TestBody() override {
    std::unique_ptr<EngineDriver> driver = (*factory_)();
    if (HasFatalFailure()) return;
    ASSERT_NE(driver, nullptr);
    run_(*driver);
  }

 private:
  std::shared_ptr<const DriverFactory> factory_;
  CaseFunction run_;
};

}  // namespace

bool RegisterEngineCases(EngineTraits traits, DriverFactory factory) {
  auto shared = std::make_shared<const DriverFactory>(std::move(factory));
  for (const Case& c : kCases) {
    if (c.needsDocuments && !traits.loadsDocuments) continue;
    if (c.needsPageFullScreen && !traits.reportsPageFullScreen) continue;
    ::testing::RegisterTest("BrowserConformance", c.name, nullptr, nullptr, __FILE__, __LINE__,
                            [shared, run = c.run]() -> ::testing::Test* { return new CaseTest(shared, run); });
  }
  return true;
}

}  // namespace web::conformance
