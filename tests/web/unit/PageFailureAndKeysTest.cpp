// The client's failure page (what it shows of an address from outside, escaped; a retry only to
// an address the browser would go to), the browser turning an engine's failed load into that
// page and the owner's event, and the rule of the engine keys that must not act in the pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/Messages.h"
#include "ui/headless/HeadlessUi.h"
#include "web/CWebBrowserEx.h"
#include "web/EngineKeys.h"
#include "web/FailurePage.h"
#include "web/headless/HeadlessBrowser.h"

namespace {

const web::FailureTexts kTexts{"\xD2\xB3\xC3\xE6\xBC\xD3\xD4\xD8\xCA\xA7\xB0\xDC", "\xD6\xD8\xCA\xD4"};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(FailurePage, ShowsTheHostAndARetryToTheAddressEscaped) {
  const struct {
    const char* address;
    const char* host;   // as shown, escaped
    const char* retry;  // the link's href as written, escaped; null: no link
  } cases[] = {
      {"http://127.0.0.1:8765/login", ">127.0.0.1<", "http://127.0.0.1:8765/login"},
      {"https://Game.Example.com/enter?skey=1&u=2", ">game.example.com<",
       "https://Game.Example.com/enter?skey=1&amp;u=2"},
      // A host and an address made to break out of the text and the attribute.
      {"http://a<b>c/x", ">a&lt;b&gt;c<", "http://a&lt;b&gt;c/x"},
      {"http://h/\"><script>alert(1)</script>", ">h<", "http://h/&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"http://h/x' onclick='y", ">h<", "http://h/x&#39; onclick=&#39;y"},
      // Addresses the browser does not go to get no retry.
      {"file:///etc/passwd", "><", nullptr},
      {"javascript:alert(1)", "><", nullptr},
      {"", "><", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    const std::string page = web::FailurePageHtml(kTexts, c.address);
    EXPECT_TRUE(Contains(page, kTexts.message));
    EXPECT_TRUE(Contains(page, std::string("<p id=\"host\"") + c.host + "/p>"));
    if (c.retry) {
      EXPECT_TRUE(Contains(page, std::string("<a id=\"retry\" href=\"") + c.retry + "\">" + kTexts.retry + "</a>"));
    } else {
      EXPECT_FALSE(Contains(page, "<a "));
    }
    EXPECT_FALSE(Contains(page, "<script")) << "the page carries no script, and none gets in";
  }
}

// The browser: a failed top-level load is traced, replaced by the failure page when the owner
// gave texts, and told to the owner; without texts nothing is shown.
class FailureSink final : public web::IBrowserEventSink {
 public:
  void OnNavigateError(web::CWebBrowser&, const web::NavigateErrorEvent& event) override {
    errors.push_back(event.url + " | " + event.cause);
  }
  std::vector<std::string> errors;
};

TEST(FailurePage, TheBrowserShowsItInPlaceOfAFailedPageWhenItHasTexts) {
  ui::headless::Reset();
  ui::CWnd owner;
  ASSERT_TRUE(owner.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr));
  for (const bool withTexts : {true, false}) {
    SCOPED_TRACE(withTexts);
    web::CWebBrowserEx browser{web::headless::Engine()};
    ASSERT_TRUE(browser.Create("", ui::style::kChild | ui::style::kVisible, {0, 0, 400, 300}, &owner, 150));
    FailureSink sink;
    browser.SetEventSink(&sink);
    if (withTexts) browser.SetFailureTexts(kTexts);
    auto* engine = web::headless::FakeBrowser::Of(browser);
    ASSERT_TRUE(engine->Fail("http://127.0.0.1:1/login", "Could not connect: Connection refused"));
    EXPECT_EQ(sink.errors, (std::vector<std::string>{"http://127.0.0.1:1/login | Could not connect: Connection refused"}));
    ASSERT_EQ(engine->ShownPages().size(), withTexts ? 1u : 0u);
    if (withTexts) {
      EXPECT_EQ(engine->ShownPages()[0], web::FailurePageHtml(kTexts, "http://127.0.0.1:1/login"));
    }
  }
  owner.DestroyWindow();
  ui::headless::Reset();
}

namespace key = ui::key;
namespace mod = ui::modifier;

TEST(EngineKeys, KeysThatWouldLeaveTheGameAndKeysThatStayWithThePage) {
  constexpr unsigned kNone = 0, kCtrl = mod::kControl, kAlt = mod::kAlt, kShift = mod::kShift;
  const struct {
    const char* what;
    int key;
    unsigned modifiers;
    bool editable;
    bool engine;
  } cases[] = {
      {"Ctrl+N new window", 'N', kCtrl, false, true},
      {"Ctrl+P print", 'P', kCtrl, false, true},
      {"Ctrl+F find", 'F', kCtrl, true, true},
      {"F3 find next", key::F(3), kNone, false, true},
      {"Ctrl+O open", 'O', kCtrl, false, true},
      {"Ctrl+L open address", 'L', kCtrl, false, true},
      {"Ctrl+S save", 'S', kCtrl, true, true},
      {"Ctrl+R reload", 'R', kCtrl, false, true},
      {"F5 reload", key::F(5), kNone, false, true},
      {"Ctrl+F5 reload", key::F(5), kCtrl, false, true},
      {"F7 caret browsing", key::F(7), kNone, false, true},
      {"Backspace back", key::kBack, kNone, false, true},
      {"Shift+Backspace forward", key::kBack, kShift, false, true},
      {"Alt+Left back", key::kLeft, kAlt, false, true},
      {"Alt+Right forward", key::kRight, kAlt, true, true},
      {"Alt+Home home page", 0x24, kAlt, false, true},
      {"browser back key", 0xA6, kNone, false, true},
      {"browser refresh key", 0xA8, kNone, false, true},
      {"Ctrl+plus zoom", 0xBB, kCtrl, false, true},
      {"Ctrl+minus zoom", 0xBD, kCtrl, false, true},
      {"Ctrl+keypad plus zoom", 0x6B, kCtrl, false, true},
      {"Ctrl+0 zoom", '0', kCtrl, false, true},
      {"Ctrl+W close", 'W', kCtrl, false, true},
      {"Ctrl+H history", 'H', kCtrl, false, true},
      {"Ctrl+D favourite", 'D', kCtrl, false, true},
      // The page's own.
      {"Backspace in a field", key::kBack, kNone, true, false},
      {"letter", 'A', kNone, false, false},
      {"Shift+letter", 'S', kShift, true, false},
      {"Ctrl+A select all", 'A', kCtrl, true, false},
      {"Ctrl+C copy", 'C', kCtrl, true, false},
      {"Ctrl+V paste", 'V', kCtrl, true, false},
      {"Ctrl+X cut", 'X', kCtrl, true, false},
      {"Ctrl+Z undo", 'Z', kCtrl, true, false},
      {"AltGr letter (Ctrl+Alt)", 'E', kCtrl | kAlt, true, false},
      {"plus without Ctrl", 0xBB, kNone, true, false},
      {"digit", '0', kNone, true, false},
      {"Left", key::kLeft, kNone, false, false},
      {"Enter", key::kReturn, kNone, false, false},
      {"Escape", key::kEscape, kNone, false, false},
      {"Tab", key::kTab, kNone, false, false},
      {"Space", key::kSpace, kNone, false, false},
      {"F1", key::F(1), kNone, false, false},
      {"F12", key::F(12), kNone, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(web::IsEngineKey(c.key, c.modifiers, c.editable), c.engine) << c.what;
  }
  // The browser window drops a Ctrl+wheel turn before the engine has it; a plain one passes.
  ui::headless::Reset();
  ui::CWnd owner;
  ASSERT_TRUE(owner.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr));
  web::CWebBrowserEx browser{web::headless::Engine()};
  ASSERT_TRUE(browser.Create("", ui::style::kChild | ui::style::kVisible, {0, 0, 400, 300}, &owner, 150));
  for (const unsigned modifiers : {kNone, kCtrl, kShift, kCtrl | kShift}) {
    ui::Message wheel;
    wheel.target = &browser;
    wheel.id = ui::msg::kMouseWheel;
    wheel.modifiers = modifiers;
    EXPECT_EQ(browser.PreTranslateMessage(wheel), (modifiers & kCtrl) != 0) << modifiers;
  }
  browser.DestroyWindow();
  owner.DestroyWindow();
  ui::headless::Reset();

  EXPECT_TRUE(web::IsEngineWheel(kCtrl));
  EXPECT_TRUE(web::IsEngineWheel(kCtrl | kShift));
  EXPECT_FALSE(web::IsEngineWheel(kNone));
  EXPECT_FALSE(web::IsEngineWheel(kShift));
}

}  // namespace
