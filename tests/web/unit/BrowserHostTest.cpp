// CWebBrowserEx on the headless engine: the owners' set-up order, window.external through the
// UI controller, and the events an owner acts on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/Messages.h"
#include "web/headless/HeadlessBrowser.h"
#include "ui/headless/HeadlessUi.h"
#include "web/CWebBrowserEx.h"
#include "web/CWebPage.h"
#include "web/ExternalObject.h"
#include "web/OperatorHosts.h"
#include "tests/web/ValuePrinter.h"

namespace {

using web::headless::FakeBrowser;
using web::headless::FakeDocument;

constexpr std::uint32_t kChildVisible = ui::style::kChild | ui::style::kVisible;

// Records the calls of its two methods with their arguments.
class RecordingExternal : public web::ExternalObject {
 public:
  struct Call {
    std::string method;
    web::Arguments arguments;
  };

  // Both handlers capture this, so the object must stay where it was built. One answers acted and
  // the other not, which gives a test both kinds of reply from the same recorder.
  RecordingExternal() {
    AddMethod("JsCallClient", 100, [this](const web::Arguments& a) { return Record("JsCallClient", a, true); });
    AddMethod("getNewMsg", 102, [this](const web::Arguments& a) { return Record("getNewMsg", a, false); });
  }

  std::vector<Call> calls;

 private:
  web::CallReply Record(const char* method, const web::Arguments& arguments, bool acted) {
    // The arguments are copied, so a test can still read them after the call has returned.
    calls.push_back({method, arguments});
    return {web::Value(), acted};
  }
};

// The fixture is itself the event sink of its browser: the checks in OnBeforeNavigate run for
// navigations in the tests below, and OnDocumentComplete leaves its event for them to read.
class BrowserHost : public ::testing::Test, public web::IBrowserEventSink {
 protected:
  void SetUp() override {
    ui::headless::Reset();
    ASSERT_TRUE(owner_.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr));
    browser_ = std::make_unique<web::CWebBrowserEx>(web::headless::Engine());
    ASSERT_TRUE(browser_->Create("", kChildVisible, {10, 20, 410, 320}, &owner_, 150));
    browser_->SetEventSink(this);
    // A plain pointer to the engine side of browser_, not owned here; it must not be used once
    // TearDown has reset the browser.
    fake_ = FakeBrowser::Of(*browser_);
    ASSERT_NE(fake_, nullptr);
  }

  void TearDown() override {
    // The child browser goes before the window it was created in. Resetting is harmless when SetUp
    // stopped before making a browser.
    browser_.reset();
    owner_.DestroyWindow();
  }

  void OnBeforeNavigate(web::CWebBrowser& browser, web::BeforeNavigateEvent& event) override {
    EXPECT_EQ(browser.GetDlgCtrlID(), 150);
    EXPECT_FALSE(event.cancel);
  }
  void OnDocumentComplete(web::CWebBrowser&, const web::FrameEvent& event) override {
    // Only the latest event is kept, so a frame loaded after the top-level page replaces that
    // page's event.
    lastComplete_ = event;
  }

  ui::CWnd owner_;
  std::unique_ptr<web::CWebBrowserEx> browser_;
  FakeBrowser* fake_ = nullptr;
  web::FrameEvent lastComplete_;
};

// The shared cases (marker, undrawn state, hooking, argument types, destroying inside
// callbacks) run on this engine from BrowserConformanceHeadless.cpp; these are the fake's own.

TEST_F(BrowserHost, TheOwnersSetUpOrderReachesTheEngine) {
  // The browser was created 400 by 300 (410 - 10 and 320 - 20), so the zeros read back at the end
  // can only come from these two calls.
  EXPECT_TRUE(browser_->SetWidth(0));
  EXPECT_TRUE(browser_->SetHeight(0));
  browser_->SetRedraw(false);
  EXPECT_TRUE(browser_->Navigate("about:blank"));
  EXPECT_TRUE(browser_->HookUIController());
  EXPECT_TRUE(browser_->SetSilent(true));
  EXPECT_TRUE(browser_->Navigate("http://game.example/play"));
  // The whole list is compared in order, so a further navigation caused by hooking or silencing
  // would fail here too.
  EXPECT_EQ(fake_->Navigations(), (std::vector<std::string>{"about:blank", "http://game.example/play"}));
  EXPECT_EQ(fake_->Width(), 0);
  EXPECT_EQ(fake_->Height(), 0);
  EXPECT_TRUE(fake_->Silent());
  EXPECT_TRUE(fake_->Hooked());
}

TEST_F(BrowserHost, RepliesSayWhetherTheHandlerActed) {
  RecordingExternal external;
  web::OperatorHosts hosts;
  // Without this rule no document counts as the operator's and the calls below would get no reply.
  // The host alone matters, so "/play" is covered.
  hosts.AddAddress("http://game.example/");
  browser_->SetOperatorHosts(&hosts);
  browser_->SetExternal(&external);
  ASSERT_TRUE(browser_->HookUIController());
  ASSERT_TRUE(fake_->Load("http://game.example/play"));
  const auto reply = fake_->CallExternal("JsCallClient", {web::Value::String("6"), web::Value::Int(6)});
  // There are two levels: a reply exists when the call reached a method, and its acted flag is
  // what the handler returned.
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->acted);
  const auto declined = fake_->CallExternal("getNewMsg", {});
  ASSERT_TRUE(declined);
  EXPECT_FALSE(declined->acted);
  // The declined call is recorded as well: its handler ran and merely said that it did not act.
  ASSERT_EQ(external.calls.size(), 2u);
  EXPECT_EQ(external.calls[0].method, "JsCallClient");
  EXPECT_EQ(external.calls[1].method, "getNewMsg");
}

TEST_F(BrowserHost, FrameDocumentCompleteNamesTheFrameAndItsDocument) {
  auto top = std::make_shared<FakeDocument>();
  auto frame = std::make_shared<FakeDocument>();
  // Only the frame's document defines this function, so the call below succeeds only if the event
  // led to the frame and not to the top-level page.
  frame->Define("whoami", [](const std::vector<std::string>&) -> std::optional<web::Value> {
    return web::Value::String("frame");
  });
  ASSERT_TRUE(fake_->Load("http://game.example/", top));
  // Loaded after the top-level page, so lastComplete_ now holds the frame's event.
  ASSERT_TRUE(fake_->LoadFrame("http://s1.game.example/inner", frame));
  EXPECT_FALSE(lastComplete_.topLevel);
  EXPECT_EQ(lastComplete_.url, "http://s1.game.example/inner");

  web::CWebPage page;
  ASSERT_TRUE(page.AttachDocument(lastComplete_.frame->GetDocument()));
  web::Value result;
  EXPECT_TRUE(page.CallFunction("whoami", &result, nullptr));
  EXPECT_EQ(result, web::Value::String("frame"));
  EXPECT_EQ(browser_->GetDocument(), top);  // the top-level document stays the browser's
}

TEST(ExternalObjectTable, LooksUpExactNamesAndAnswersUnknownIdsWithNothing) {
  int runs = 0;
  web::ExternalObject external;
  external.AddMethod("getGsName", 101, [&runs](const web::Arguments&) {
    ++runs;
    return web::CallReply{web::Value::Int(3), true};
  });
  ASSERT_NE(external.FindByName("getGsName"), nullptr);
  // Lookup is case-sensitive: one letter in the wrong case finds nothing.
  EXPECT_EQ(external.FindByName("getgsname"), nullptr);
  EXPECT_EQ(external.FindById(101), external.FindByName("getGsName"));
  EXPECT_EQ(external.Invoke(101, {}).value, web::Value::Int(3));
  const web::CallReply unknown = external.Invoke(999, {});
  // An unknown id still answers acted, with an empty value, so acted alone does not prove that a
  // handler ran.
  EXPECT_TRUE(unknown.acted);
  EXPECT_EQ(unknown.value, web::Value());
  // Only the call with id 101 ran the handler; the lookups and the unknown id left the count at 1.
  EXPECT_EQ(runs, 1);
}

}  // namespace
