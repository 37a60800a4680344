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

  RecordingExternal() {
    AddMethod("JsCallClient", 100, [this](const web::Arguments& a) { return Record("JsCallClient", a, true); });
    AddMethod("getNewMsg", 102, [this](const web::Arguments& a) { return Record("getNewMsg", a, false); });
  }

  std::vector<Call> calls;

 private:
  web::CallReply Record(const char* method, const web::Arguments& arguments, bool acted) {
    calls.push_back({method, arguments});
    return {web::Value(), acted};
  }
};

class BrowserHost : public ::testing::Test, public web::IBrowserEventSink {
 protected:
  void SetUp() override {
    ui::headless::Reset();
    ASSERT_TRUE(owner_.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr));
    browser_ = std::make_unique<web::CWebBrowserEx>();
    ASSERT_TRUE(browser_->Create("", kChildVisible, {10, 20, 410, 320}, &owner_, 150));
    browser_->SetEventSink(this);
    fake_ = FakeBrowser::Of(*browser_);
    ASSERT_NE(fake_, nullptr);
  }

  void TearDown() override {
    browser_.reset();
    owner_.DestroyWindow();
  }

  void OnBeforeNavigate(web::CWebBrowser& browser, web::BeforeNavigateEvent& event) override {
    EXPECT_EQ(browser.GetDlgCtrlID(), 150);
    log_.push_back("before " + event.url);
    if (event.url.find(marker_) != std::string::npos) {
      event.cancel = true;
      if (destroyOnMarker_) browser_.reset();  // as the launcher closes on the game address
    }
  }
  void OnNavigateComplete(web::CWebBrowser&, const web::FrameEvent& event) override {
    log_.push_back(std::string(event.topLevel ? "navigated top " : "navigated frame ") + event.url);
  }
  void OnDocumentComplete(web::CWebBrowser&, const web::FrameEvent& event) override {
    log_.push_back(std::string(event.topLevel ? "complete top " : "complete frame ") + event.url);
    lastComplete_ = event;
  }

  ui::CWnd owner_;
  std::unique_ptr<web::CWebBrowserEx> browser_;
  FakeBrowser* fake_ = nullptr;
  std::vector<std::string> log_;
  std::string marker_ = "gamemarker";
  bool destroyOnMarker_ = false;
  web::FrameEvent lastComplete_;
};

TEST_F(BrowserHost, StaysUndrawnAtZeroSizeUntilRevealed) {
  EXPECT_TRUE(browser_->SetWidth(0));
  EXPECT_TRUE(browser_->SetHeight(0));
  browser_->SetRedraw(false);
  EXPECT_TRUE(browser_->Navigate("about:blank"));
  EXPECT_TRUE(browser_->HookUIController());
  EXPECT_TRUE(browser_->SetSilent(true));
  EXPECT_TRUE(browser_->Navigate("http://game.example/play"));

  const ui::headless::WindowState& state = ui::headless::State(*browser_);
  EXPECT_EQ(state.rect, (ui::Rect{10, 20, 10, 20}));
  EXPECT_FALSE(state.redraw);
  EXPECT_EQ(fake_->Navigations(), (std::vector<std::string>{"about:blank", "http://game.example/play"}));
  EXPECT_TRUE(fake_->Silent());

  EXPECT_TRUE(browser_->SetWidth(400));
  EXPECT_TRUE(browser_->SetHeight(300));
  browser_->SetRedraw(true);
  EXPECT_EQ(state.rect, (ui::Rect{10, 20, 410, 320}));
  EXPECT_TRUE(state.redraw);
}

TEST_F(BrowserHost, PageSeesTheExternalObjectOnlyWhenOneIsSetAndTheBrowserIsHooked) {
  RecordingExternal external;
  EXPECT_TRUE(browser_->HookUIController());
  EXPECT_FALSE(fake_->CallExternal("JsCallClient", {}));  // hooked, nothing set

  browser_->UnhookUIController();
  browser_->SetExternal(&external);
  EXPECT_FALSE(fake_->CallExternal("JsCallClient", {}));  // set, not hooked

  EXPECT_TRUE(browser_->HookUIController());
  const auto reply = fake_->CallExternal("JsCallClient", {web::Value::String("6"), web::Value::Int(6)});
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->acted);
  ASSERT_EQ(external.calls.size(), 1u);
  EXPECT_EQ(external.calls[0].method, "JsCallClient");
  EXPECT_EQ(external.calls[0].arguments, (web::Arguments{web::Value::String("6"), web::Value::Int(6)}));

  EXPECT_FALSE(fake_->CallExternal("jscallclient", {}));  // names are case-sensitive
  const auto declined = fake_->CallExternal("getNewMsg", {});
  ASSERT_TRUE(declined);
  EXPECT_FALSE(declined->acted);

  browser_->SetExternal(nullptr);
  EXPECT_FALSE(fake_->CallExternal("getNewMsg", {}));
  EXPECT_EQ(external.calls.size(), 2u);
}

TEST_F(BrowserHost, CancelledNavigationNeverCompletes) {
  EXPECT_TRUE(fake_->Load("http://login.example/"));
  EXPECT_FALSE(fake_->Load("http://login.example/enter?gamemarker=1&skey=9"));
  EXPECT_FALSE(fake_->LoadFrame("http://ads.example/?gamemarker"));
  EXPECT_EQ(log_, (std::vector<std::string>{
                      "before http://login.example/",
                      "navigated top http://login.example/",
                      "complete top http://login.example/",
                      "before http://login.example/enter?gamemarker=1&skey=9",
                      "before http://ads.example/?gamemarker",
                  }));
}

TEST_F(BrowserHost, OwnerMayDestroyTheBrowserWhileCancelling) {
  destroyOnMarker_ = true;
  EXPECT_FALSE(fake_->Load("http://login.example/go?gamemarker"));
  EXPECT_EQ(browser_, nullptr);
}

TEST_F(BrowserHost, FrameDocumentCompleteNamesTheFrameAndItsDocument) {
  auto top = std::make_shared<FakeDocument>();
  auto frame = std::make_shared<FakeDocument>();
  frame->Define("whoami", [](const std::vector<std::string>&) -> std::optional<web::Value> {
    return web::Value::String("frame");
  });
  ASSERT_TRUE(fake_->Load("http://game.example/", top));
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
  EXPECT_EQ(external.FindByName("getgsname"), nullptr);
  EXPECT_EQ(external.FindById(101), external.FindByName("getGsName"));
  EXPECT_EQ(external.Invoke(101, {}).value, web::Value::Int(3));
  const web::CallReply unknown = external.Invoke(999, {});
  EXPECT_TRUE(unknown.acted);
  EXPECT_EQ(unknown.value, web::Value());
  EXPECT_EQ(runs, 1);
}

}  // namespace
