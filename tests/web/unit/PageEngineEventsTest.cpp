// What the browser makes of the engine's events beyond navigation, on the headless engine: a
// dead page process turned into the failure page and the owner's failed load, a page's new
// window refused and reported, the page's own full screen reported once per change, and the
// client's request to leave it guarded against re-entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/headless/HeadlessUi.h"
#include "web/CWebBrowserEx.h"
#include "web/FailurePage.h"
#include "web/headless/HeadlessBrowser.h"

namespace {

const web::FailureTexts kTexts{"failed", "retry"};

class RecordingSink final : public web::IBrowserEventSink {
 public:
  void OnNavigateError(web::CWebBrowser&, const web::NavigateErrorEvent& event) override {
    errors.push_back(event.url + " | " + event.cause);
  }
  void OnNewWindow(web::CWebBrowser&, const web::NewWindowEvent& event) override {
    windows.push_back(event.url + (event.userGesture ? " gesture" : " none"));
  }
  void OnPageFullScreenChanged(web::CWebBrowser& browser, bool entered) override {
    changes.push_back(entered);
    if (exitInside) {
      EXPECT_FALSE(browser.ExitPageFullScreen());  // an owner that asks again while told
    }
  }
  std::vector<std::string> errors;
  std::vector<std::string> windows;
  std::vector<bool> changes;
  bool exitInside = false;
};

class PageEngineEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::headless::Reset();
    ASSERT_TRUE(owner_.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr));
    ASSERT_TRUE(browser_.Create("", ui::style::kChild | ui::style::kVisible, {0, 0, 400, 300}, &owner_, 150));
    browser_.SetEventSink(&sink_);
    engine_ = web::headless::FakeBrowser::Of(browser_);
    ASSERT_NE(engine_, nullptr);
  }

  ui::CWnd owner_;
  web::CWebBrowserEx browser_{web::headless::Engine()};
  RecordingSink sink_;
  web::headless::FakeBrowser* engine_ = nullptr;
};

// Every reason the engine gives ends in the client's failure page for the page it was showing,
// with its retry, and the owner hears a failed load carrying the reason.
TEST_F(PageEngineEvents, ADeadPageProcessShowsTheFailurePageWithItsRetryForEveryReason) {
  browser_.SetFailureTexts(kTexts);
  for (const char* reason : {"crashed", "exceeded memory limit", "terminated by API"}) {
    SCOPED_TRACE(reason);
    sink_.errors.clear();
    ASSERT_TRUE(engine_->Load("http://127.0.0.1:9/game/enter?skey=1"));
    const std::size_t shown = engine_->ShownPages().size();
    engine_->EndProcess(reason);
    EXPECT_EQ(sink_.errors,
              (std::vector<std::string>{"http://127.0.0.1:9/game/enter?skey=1 | web process ended: " + std::string(reason)}));
    ASSERT_EQ(engine_->ShownPages().size(), shown + 1);
    EXPECT_EQ(engine_->ShownPages().back(), web::FailurePageHtml(kTexts, "http://127.0.0.1:9/game/enter?skey=1"));
  }
}

TEST_F(PageEngineEvents, ANewWindowReachesTheOwnerWithItsAddressAndGesture) {
  engine_->RequestNewWindow("http://pay.example/recharge", true);
  engine_->RequestNewWindow("http://ads.example/popup", false);
  EXPECT_EQ(sink_.windows, (std::vector<std::string>{"http://pay.example/recharge gesture", "http://ads.example/popup none"}));
  // An owner that does not handle it: the default does nothing more.
  web::CWebBrowserEx quiet{web::headless::Engine()};
  ASSERT_TRUE(quiet.Create("", ui::style::kChild | ui::style::kVisible, {0, 0, 100, 100}, &owner_, 151));
  struct Silent final : web::IBrowserEventSink {} silent;
  quiet.SetEventSink(&silent);
  web::headless::FakeBrowser::Of(quiet)->RequestNewWindow("http://x.example/", true);
}

// The owner hears each change once; the client's request to leave reaches the page only while
// it is in full screen, once, also when the owner asks again while it is told of the leaving.
TEST_F(PageEngineEvents, PageFullScreenIsReportedOncePerChangeAndLeavingItIsGuarded) {
  EXPECT_FALSE(browser_.ExitPageFullScreen()) << "not in full screen";
  EXPECT_EQ(engine_->ExitFullScreenRequests(), 0);
  engine_->SetPageFullScreen(true);
  engine_->SetPageFullScreen(true);  // an engine that repeats itself
  EXPECT_EQ(sink_.changes, (std::vector<bool>{true}));
  EXPECT_TRUE(browser_.InPageFullScreen());

  sink_.exitInside = true;
  EXPECT_TRUE(browser_.ExitPageFullScreen());
  EXPECT_EQ(engine_->ExitFullScreenRequests(), 1) << "the owner's second request inside the first did nothing";
  EXPECT_EQ(sink_.changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(browser_.InPageFullScreen());
  EXPECT_FALSE(browser_.ExitPageFullScreen());
  EXPECT_EQ(engine_->ExitFullScreenRequests(), 1);

  // The page leaves by itself (Esc, its own exit): reported the same way.
  sink_.exitInside = false;
  engine_->SetPageFullScreen(true);
  engine_->SetPageFullScreen(false);
  EXPECT_EQ(sink_.changes, (std::vector<bool>{true, false, true, false}));

  // A process that dies in full screen: the new page starts outside it.
  engine_->SetPageFullScreen(true);
  engine_->EndProcess("crashed");
  EXPECT_FALSE(browser_.InPageFullScreen());
  EXPECT_FALSE(browser_.ExitPageFullScreen());
}

// An owner that opens a page the browser refuses to go to (a file: or javascript: address from
// the configuration) hears of it as of a failed load, and the failure page, without a retry,
// is shown; before, the owner waited for a page that never came and kept its area undrawn.
TEST_F(PageEngineEvents, OpeningAnAddressTheBrowserRefusesFailsLikeAPageThatCannotBeLoaded) {
  for (const char* address : {"file:///etc/passwd", "javascript:alert(1)"}) {
    SCOPED_TRACE(address);
    sink_.errors.clear();
    web::PageSetUp setUp;
    setUp.events = &sink_;
    setUp.failureTexts = kTexts;
    setUp.undrawnUntilLoaded = true;
    browser_.OpenPage(setUp, address);
    EXPECT_EQ(sink_.errors, (std::vector<std::string>{std::string(address) + " | address refused"}));
    ASSERT_FALSE(engine_->ShownPages().empty());
    EXPECT_EQ(engine_->ShownPages().back(), web::FailurePageHtml(kTexts, address));
    EXPECT_EQ(engine_->ShownPages().back().find("<a "), std::string::npos) << "no retry";
  }
}

}  // namespace
