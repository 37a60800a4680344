// What separates pages from the client: which documents are the operator's (and so get
// window.external), which addresses a browser navigates to, and page calls whose owner goes
// while they wait. On the headless engine; the real engines have their own tests of the same.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/Messages.h"
#include "ui/headless/HeadlessUi.h"
#include "web/CWebBrowserEx.h"
#include "web/CWebPage.h"
#include "web/ExternalObject.h"
#include "web/OperatorHosts.h"
#include "web/headless/HeadlessBrowser.h"

namespace {

using web::headless::FakeBrowser;
using web::headless::FakeDocument;

TEST(OperatorHosts, HostsMatchExactlyAndDomainsWithTheNamesUnderThem) {
  web::OperatorHosts hosts;
  EXPECT_TRUE(hosts.AddAddress("http://Platform.Example.TEST:8080/query?x=1"));
  EXPECT_TRUE(hosts.AddAddress("https://127.0.0.1/login"));
  EXPECT_TRUE(hosts.AddDomain(".Game.Test"));
  // Nothing that is not an http(s) address or a plain domain widens the rule.
  EXPECT_FALSE(hosts.AddAddress("about:blank"));
  EXPECT_FALSE(hosts.AddAddress("file://evil.test/x"));
  EXPECT_FALSE(hosts.AddAddress(""));
  EXPECT_FALSE(hosts.AddDomain(""));
  EXPECT_FALSE(hosts.AddDomain("."));
  EXPECT_FALSE(hosts.AddDomain("*.test"));
  EXPECT_FALSE(hosts.AddDomain("evil.test/game.test"));
  EXPECT_FALSE(hosts.AddDomain("a..test"));

  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"http://platform.example.test/", true},
      {"https://PLATFORM.example.test:9/any", true},  // every port of the host
      {"http://sub.platform.example.test/", false},   // an exact host has no names under it
      {"http://example.test/", false},
      {"http://127.0.0.1:5555/x", true},
      {"http://127.0.0.2/", false},
      {"http://game.test/", true},
      {"http://s1.game.test/play", true},
      {"http://a.b.game.test./", true},
      {"http://evilgame.test/", false},
      {"http://game.test.evil.test/", false},
      {"http://evil.test/?game.test", false},
      {"http://game.test@evil.test/", false},
      {"http://evil.test\\@game.test/", false},
      // Code page 936 text: a trail byte reads as "@" (丂 is 81 40) or a letter; any byte at or
      // above 0x80 in the authority refuses the address, in the path or query it does not.
      {"http://evil\x81\x40game.test/", false},
      {"http://evil\x81\x41.game.test/", false},
      {"http://\xD3\xCE\xCF\xB7.game.test/", false},
      {"http://game.test/\xD3\xCE\xCF\xB7?q=\x81\x40", true},
      {"ftp://game.test/", false},
      {"javascript://game.test/%0aalert(1)", false},
      {"about:blank", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(hosts.Allows(c.url), c.allowed) << c.url;
}

TEST(OperatorHosts, EveryChangeMovesTheRevisionAndRepeatsDoNot) {
  web::OperatorHosts hosts;
  const unsigned start = hosts.Revision();
  hosts.AddAddress("http://a.test/");
  const unsigned one = hosts.Revision();
  EXPECT_NE(one, start);
  hosts.AddAddress("http://A.test/other");
  hosts.AddDomain("a.test");
  const unsigned two = hosts.Revision();
  EXPECT_NE(two, one);
  hosts.AddDomain(".A.TEST");
  EXPECT_EQ(hosts.Revision(), two);
}

constexpr std::uint32_t kChildVisible = ui::style::kChild | ui::style::kVisible;

class Boundary : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::headless::Reset();
    ASSERT_TRUE(owner_.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr));
    browser_ = std::make_unique<web::CWebBrowserEx>(web::headless::Engine());
    ASSERT_TRUE(browser_->Create("", kChildVisible, {10, 20, 410, 320}, &owner_, 170));
    fake_ = FakeBrowser::Of(*browser_);
    ASSERT_NE(fake_, nullptr);
    external_.AddMethod("record", 100, [this](const web::Arguments& arguments) {
      calls_.push_back(arguments.empty() ? std::string() : arguments[0].Describe());
      return web::CallReply{};
    });
  }
  void TearDown() override {
    browser_.reset();
    owner_.DestroyWindow();
  }

  bool Reached(const char* from) {
    calls_.clear();
    return fake_->CallExternalFrom(from, "record", {web::Value::String(from)}).has_value() && calls_.size() == 1;
  }

  ui::CWnd owner_;
  web::OperatorHosts hosts_;
  web::ExternalObject external_;
  std::unique_ptr<web::CWebBrowserEx> browser_;
  FakeBrowser* fake_ = nullptr;
  std::vector<std::string> calls_;
};

TEST_F(Boundary, OnlyTheOperatorsDocumentsReachTheObjectAndOnlyOnceTheOwnerSaysWhichTheyAre) {
  browser_->SetExternal(&external_);
  ASSERT_TRUE(browser_->HookUIController());
  // No rule given: no document is the operator's.
  EXPECT_FALSE(Reached("http://game.test/"));
  hosts_.AddDomain("game.test");
  browser_->SetOperatorHosts(&hosts_);
  EXPECT_TRUE(Reached("http://game.test/"));
  EXPECT_TRUE(Reached("http://s1.game.test/frame"));
  EXPECT_FALSE(Reached("http://ads.test/frame"));
  EXPECT_FALSE(Reached("about:blank"));
  // An address handed over at run time counts from then on.
  EXPECT_FALSE(Reached("http://10.0.0.5:8080/chat"));
  hosts_.AddAddress("http://10.0.0.5/");
  EXPECT_TRUE(Reached("http://10.0.0.5:8080/chat"));

  // The top-level document as the page loads it.
  ASSERT_TRUE(fake_->Load("http://ads.test/"));
  EXPECT_FALSE(fake_->CallExternal("record", {}));
  ASSERT_TRUE(fake_->Load("http://www.game.test/"));
  EXPECT_TRUE(fake_->CallExternal("record", {}));
}

TEST_F(Boundary, AfterUnhookOrAnotherObjectTheKeptOneRunsNothing) {
  hosts_.AddDomain("game.test");
  browser_->SetOperatorHosts(&hosts_);
  browser_->SetExternal(&external_);
  ASSERT_TRUE(browser_->HookUIController());
  ASSERT_TRUE(Reached("http://game.test/"));
  browser_->UnhookUIController();
  EXPECT_FALSE(Reached("http://game.test/"));
  ASSERT_TRUE(browser_->HookUIController());
  web::ExternalObject other;
  browser_->SetExternal(&other);
  EXPECT_FALSE(Reached("http://game.test/"));
  EXPECT_TRUE(calls_.empty());
}

TEST_F(Boundary, BrowsersNavigateOnlyToWebAddressesAndTheBlankPage) {
  struct Case {
    const char* url;
    bool navigated;
  };
  const Case cases[] = {
      {"about:blank", true},
      {"ABOUT:BLANK", true},
      {"http://game.test/play?skey=1", true},
      {"https://127.0.0.1:8443/", true},
      {"about:blank#x", false},
      {"about:config", false},
      {"javascript:window.external.JsCallClient('1')", false},
      {"file:///C:/Windows/system32/calc.exe", false},
      {"\\\\host\\share\\x.exe", false},
      {"C:\\game\\x.html", false},
      {"data:text/html,<script>1</script>", false},
      {"vbscript:msgbox(1)", false},
      {"ms-settings:", false},
      {"http://", false},
      {"game.test/play", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const size_t before = fake_->Navigations().size();
    EXPECT_EQ(browser_->Navigate(c.url), c.navigated) << c.url;
    EXPECT_EQ(fake_->Navigations().size(), before + (c.navigated ? 1 : 0)) << c.url;
  }
}

// The page function's answer arrives after its owner is gone (a handler of the engine's wait
// destroyed it): nothing is written into the owner.
TEST_F(Boundary, TheOwnerOfAPageCallMayGoWhileTheCallWaits) {
  struct Owner {
    web::CWebPage page;
    web::Value result = web::Value::String("untouched");
  };
  auto* owner = new Owner;
  auto document = std::make_shared<FakeDocument>();
  document->Define("slow", [&owner](const std::vector<std::string>&) -> std::optional<web::Value> {
    delete owner;
    owner = nullptr;
    return web::Value::String("late");
  });
  ASSERT_TRUE(owner->page.AttachDocument(document));
  web::CWebPage& page = owner->page;
  web::Value* result = &owner->result;
  char parameters[] = "1,2";
  EXPECT_FALSE(page.CallFunction("slow", result, parameters));
  EXPECT_EQ(owner, nullptr);
  ASSERT_EQ(document->Calls().size(), 1u);  // the function did run
}

}  // namespace
