// A page's request for a window of its own: the rule (press, gesture, address, the game's
// address) as a table, and the game window and the GM chat window acting on it on the headless
// backend, the player's presses reaching them as the platform delivers them. The launcher's
// page area is in LauncherDialogTest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Trace.h"
#include "game/CGmChatWnd.h"
#include "sys/Browser.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GameWindowFixture.h"
#include "web/NewWindowRules.h"

namespace {

namespace hl = ui::headless;
namespace hlweb = web::headless;
using web::NewWindowAction;

constexpr char kRecharge[] = "http://pay.example.test/recharge?a=1&b=2";

TEST(NewWindowRules, ThePressTheGestureTheAddressAndTheGameAddressDecide) {
  const struct Case {
    const char* what;
    web::NewWindowRequest request;
    NewWindowAction action;
    bool spends;
  } cases[] = {
      {"after a press, with the gesture", {kRecharge, true, true, false}, NewWindowAction::OpenInBrowser, true},
      {"https", {"https://forum.example.test/", true, true, false}, NewWindowAction::OpenInBrowser, true},
      {"no gesture (a timer)", {kRecharge, false, true, false}, NewWindowAction::RefuseNoGesture, false},
      {"no gesture, no press", {kRecharge, false, false, false}, NewWindowAction::RefuseNoGesture, false},
      {"the press already opened one", {kRecharge, true, false, false}, NewWindowAction::RefuseGestureSpent, false},
      {"file address", {"file:///etc/passwd", true, true, false}, NewWindowAction::RefuseAddress, true},
      {"script address", {"javascript:alert(1)", true, true, false}, NewWindowAction::RefuseAddress, true},
      {"empty address (window.open())", {"", true, true, false}, NewWindowAction::RefuseAddress, true},
      {"a share", {"\\\\host\\share\\x.exe", true, true, false}, NewWindowAction::RefuseAddress, true},
      {"quote in the address", {"http://host/\"&calc", true, true, false}, NewWindowAction::RefuseAddress, true},
      {"the game's address, no gesture", {kRecharge, false, false, true}, NewWindowAction::CaptureGameAddress, false},
      {"the game's address after a press", {kRecharge, true, true, true}, NewWindowAction::CaptureGameAddress, true},
      // An engine whose page input the window never sees: its gesture flag alone decides.
      {"presses unseen, gesture", {kRecharge, true, false, false, false}, NewWindowAction::OpenInBrowser, false},
      {"presses unseen, no gesture", {kRecharge, false, false, false, false}, NewWindowAction::RefuseNoGesture, false},
      {"presses unseen, file address", {"file:///x", true, false, false, false}, NewWindowAction::RefuseAddress, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(web::DecideNewWindow(c.request), c.action) << c.what;
    EXPECT_EQ(web::SpendsPress(c.request), c.spends) << c.what;
  }
}

// Records what would reach the player's browser and the trace of the test.
class OpenerAndTrace {
 public:
  OpenerAndTrace() : trace_("TAMSEL_TRACE", path_.c_str()) {
    trace::ReloadSettingForTests();
    sys::SetUrlOpenerForTests([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  ~OpenerAndTrace() {
    sys::SetUrlOpenerForTests(nullptr);
    trace::ReloadSettingForTests();
  }
  OpenerAndTrace(const OpenerAndTrace&) = delete;
  OpenerAndTrace& operator=(const OpenerAndTrace&) = delete;

  std::string Trace() const {
    const auto bytes = fixtures::ReadFile(path_);
    return std::string(bytes.begin(), bytes.end());
  }

  std::vector<std::string> opened;

 private:
  fixtures::TempDir dir_;
  std::string path_ = dir_.Path("trace.jsonl").string();
  fixtures::ScopedEnv trace_;
};

class NewWindowInGameWindows : public fixtures::GameWindowTest {
 protected:
  hlweb::FakeBrowser& Game() { return *hlweb::FakeBrowser::Of(*D().Browser()); }
  CGmChatWnd& Chat() {
    // Made hidden during the game window's set-up.
    CGmChatWnd* chat = D().Satellites().ChatWindow();
    EXPECT_NE(chat, nullptr);
    return *chat;
  }
  OpenerAndTrace record_;
};

TEST_F(NewWindowInGameWindows, TheGamePageOpensOneWindowPerPressInThePlayersBrowserAndStays) {
  Game().Load(fixtures::kGameStartAddress);
  const std::vector<std::string> navigations = Game().Navigations();

  Game().RequestNewWindow(kRecharge, true);
  EXPECT_TRUE(record_.opened.empty()) << "a gesture the window never saw a press for";
  Game().RequestNewWindow("http://ads.example.test/timer", false);
  EXPECT_TRUE(record_.opened.empty()) << "no gesture";

  // A click in the page: the first request it leads to opens, the second from it does not.
  hl::Click(hl::CenterOf(*D().Browser()));
  Game().RequestNewWindow("http://ads.example.test/timer", false);
  Game().RequestNewWindow(kRecharge, true);
  Game().RequestNewWindow("http://pay.example.test/second", true);
  EXPECT_EQ(record_.opened, (std::vector<std::string>{kRecharge}));

  // A key press is a press too; an address the opener refuses still uses it up.
  hl::PressKey('A', 0, D().Browser());
  Game().RequestNewWindow("file:///etc/passwd", true);
  Game().RequestNewWindow("https://forum.example.test/", true);
  hl::PressKey('A', 0, D().Browser());
  Game().RequestNewWindow("https://forum.example.test/", true);
  EXPECT_EQ(record_.opened, (std::vector<std::string>{kRecharge, "https://forum.example.test/"}));

  EXPECT_EQ(Game().Navigations(), navigations) << "the game stays where it is";
  const std::string text = record_.Trace();
  for (const char* line : {R"("url":"http://pay.example.test/recharge?a=1&b=2","outcome":"browser")",
                           R"("url":"http://ads.example.test/timer","outcome":"refused: no gesture")",
                           R"("url":"http://pay.example.test/second","outcome":"refused: gesture spent")",
                           R"("url":"file:///etc/passwd","outcome":"refused: address")"}) {
    EXPECT_NE(text.find(std::string(R"("event":"new-window-outcome","id":170,)") + line), std::string::npos)
        << line << "\n" << text;
  }
}

// Each window counts the presses in its own page: a click in the chat page lets the chat page,
// not the game page, open a window.
TEST_F(NewWindowInGameWindows, TheChatPageHasTheSameRuleAndItsOwnPresses) {
  CGmChatWnd& chat = Chat();
  hlweb::FakeBrowser& chatPage = *hlweb::FakeBrowser::Of(*chat.Browser());

  hl::PressKey('A', 0, chat.Browser());
  Game().RequestNewWindow(kRecharge, true);
  EXPECT_TRUE(record_.opened.empty()) << "the press was in the chat page";
  chatPage.RequestNewWindow("http://gm.example.test/faq", false);
  chatPage.RequestNewWindow("http://gm.example.test/help", true);
  chatPage.RequestNewWindow("http://gm.example.test/again", true);
  EXPECT_EQ(record_.opened, (std::vector<std::string>{"http://gm.example.test/help"}));

  hl::PressKey('A', 0, D().Browser());
  chatPage.RequestNewWindow("http://gm.example.test/again", true);
  Game().RequestNewWindow(kRecharge, true);
  EXPECT_EQ(record_.opened, (std::vector<std::string>{"http://gm.example.test/help", kRecharge}));
  EXPECT_NE(record_.Trace().find(
                R"("event":"new-window-outcome","id":171,"url":"http://gm.example.test/faq","outcome":"refused: no gesture")"),
            std::string::npos);
}

}  // namespace
