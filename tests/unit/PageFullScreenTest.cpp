// The page's own full screen as the windows follow it, on the headless backend (whose engine
// reports the page's requests and leaves inside the client's request to leave, as WebKit may):
// the game window enters and leaves with the page, the player's commands end it on both sides,
// the window turns back a request it cannot follow, and the GM chat window and the launcher's
// page area turn back every request.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/LauncherApp.h"
#include "game/CGameDialog.h"
#include "game/CGmChatWnd.h"
#include "launcher/CLauncherStandardDlg.h"
#include "launcher/CLauncherTranslucentDlg.h"
#include "tests/support/GameWindowFixture.h"
#include "tests/support/SamplePackage.h"
#include "ui/headless/HeadlessUi.h"
#include "web/headless/HeadlessBrowser.h"

namespace {

namespace hl = ui::headless;
namespace hlweb = web::headless;
using game::FullScreenSource;
using game::Mode;
using ui::Rect;

constexpr Rect kScreen{0, 0, 1366, 768};
const Rect kWorkArea = fixtures::kGameWorkArea;

class PageFullScreen : public fixtures::GameWindowTest {
 protected:
  void BeforeCreate() override { hl::SetTrayAvailable(true); }

  hlweb::FakeBrowser& Engine() { return *hlweb::FakeBrowser::Of(*D().Browser()); }
  // The page's element.requestFullscreen() or document.exitFullscreen(), as the engine reports it.
  void PageRequests(bool entered) {
    Engine().SetPageFullScreen(entered);
    hl::RunPending();
  }
  void Key(int f) {
    hl::PressKey(ui::key::F(f), 0, D().Browser());
    hl::RunPending();
  }
  Mode Shown() { return D().View().window.Shown(); }
  bool PageInFullScreen() { return D().Browser()->InPageFullScreen(); }
  bool ButtonsShown() {
    for (const auto& button : D().Buttons()) {
      if (hl::State(*button).visible) return true;
    }
    return false;
  }
};

TEST_F(PageFullScreen, ThePagesRequestTakesTheWindowOverTheScreenAndItsExitBringsItBack) {
  PageRequests(true);
  EXPECT_EQ(D().View().window.fullScreen, FullScreenSource::Page);
  EXPECT_EQ(D().GetWindowRect(), kScreen) << "the whole monitor, task bar included";
  EXPECT_EQ(hl::State(*D().Browser()).rect, kScreen) << "the page over all of it";
  EXPECT_FALSE(ButtonsShown());
  EXPECT_TRUE(PageInFullScreen());

  PageRequests(false);  // document.exitFullscreen(), or Esc, which the engine handles
  EXPECT_EQ(Shown(), Mode::Maximised);
  EXPECT_EQ(D().GetWindowRect(), kWorkArea);
  EXPECT_TRUE(ButtonsShown());
  EXPECT_EQ(Engine().ExitFullScreenRequests(), 0) << "the page left by itself: nothing to ask";
}

TEST_F(PageFullScreen, FromTheNormalStateThePagesFullScreenReturnsThere) {
  ASSERT_TRUE(D().RunCommand(game::CommandIdForType(game::buttontype::kRestore)));
  const Rect normal = D().GetWindowRect();
  ASSERT_NE(normal, kWorkArea);
  PageRequests(true);
  EXPECT_EQ(D().GetWindowRect(), kScreen);
  PageRequests(false);
  EXPECT_EQ(Shown(), Mode::Normal);
  EXPECT_EQ(D().GetWindowRect(), normal);
}

// Whatever the player uses to leave full screen ends the page's too: the window asks the page
// once, and the page's leaving, reported inside that request or later, moves nothing again.
TEST_F(PageFullScreen, ThePlayersCommandEndsThePagesFullScreenOnBothSides) {
  const struct {
    const char* what;
    std::function<void()> leave;
  } cases[] = {
      {"F8", [this] { Key(8); }},
      {"F11", [this] { Key(11); }},
      {"the title bar's full-screen button",
       [this] { ASSERT_TRUE(D().RunCommand(game::CommandIdForType(game::buttontype::kFullScreen))); }},
  };
  int asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageRequests(true);
    ASSERT_EQ(Shown(), Mode::FullScreen);
    c.leave();
    EXPECT_EQ(Shown(), Mode::Maximised);
    EXPECT_EQ(D().GetWindowRect(), kWorkArea);
    EXPECT_EQ(Engine().ExitFullScreenRequests(), ++asked) << "the page is asked to leave, once";
    EXPECT_FALSE(PageInFullScreen());
    // The engine repeats the page's leaving (WebKit reports it after the page's script ran).
    PageRequests(false);
    EXPECT_EQ(Shown(), Mode::Maximised);
    EXPECT_EQ(D().GetWindowRect(), kWorkArea);
  }
}

// The player's full screen is the player's: the page may enter and leave its own inside it, and
// the player's command then ends both.
TEST_F(PageFullScreen, ThePlayersFullScreenOutlastsThePagesAndEndsItToo) {
  Key(8);
  ASSERT_EQ(D().View().window.fullScreen, FullScreenSource::Key);
  PageRequests(true);
  EXPECT_EQ(D().View().window.fullScreen, FullScreenSource::Key);
  EXPECT_TRUE(PageInFullScreen()) << "inside a full-screen window: both agree";
  PageRequests(false);
  EXPECT_EQ(Shown(), Mode::FullScreen) << "the page's exit does not end the player's full screen";
  EXPECT_EQ(D().GetWindowRect(), kScreen);

  PageRequests(true);
  Key(8);
  EXPECT_EQ(Shown(), Mode::Maximised);
  EXPECT_FALSE(PageInFullScreen()) << "the page does not stay in its full screen in a maximised window";
  EXPECT_EQ(Engine().ExitFullScreenRequests(), 1);
}

// A window hidden to the tray or minimised cannot show the page over the screen: the request is
// turned back and the window stays where it is.
TEST_F(PageFullScreen, ARequestTheWindowCannotFollowIsTurnedBack) {
  const struct {
    const char* what;
    int command;
    Mode away;
    std::function<void()> back;
  } cases[] = {
      {"hidden to the tray", game::buttontype::kTray, Mode::Tray,
       [] { ASSERT_TRUE(hl::PressHotKey(ui::modifier::kAlt, 'D')); }},
      // The task bar's restore, which the window notices at its next input.
      {"minimised", game::buttontype::kMinimise, Mode::Minimised, [this] {
         D().ShowWindow(ui::ShowCommand::Restore);
         ASSERT_TRUE(D().RunCommand(game::CommandIdForType(game::buttontype::kMaximise)));
       }},
  };
  int asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(D().RunCommand(game::CommandIdForType(c.command)));
    ASSERT_EQ(Shown(), c.away);
    PageRequests(true);
    EXPECT_EQ(Shown(), c.away);
    EXPECT_FALSE(D().View().window.IsFullScreen());
    EXPECT_EQ(Engine().ExitFullScreenRequests(), ++asked);
    EXPECT_FALSE(PageInFullScreen());
    c.back();
    hl::RunPending();
    ASSERT_EQ(Shown(), Mode::Maximised) << "back as it was, not full screen";
  }
}

// The page leaves its full screen while the window is away (a timer of the game, its process
// ending): nothing shows now; the window comes back out of full screen.
TEST_F(PageFullScreen, ThePagesExitWhileAwayMovesNothingUntilTheWindowIsBack) {
  const struct {
    const char* what;
    int command;
    Mode away;
    std::function<bool()> stillAway;
    std::function<void()> back;
  } cases[] = {
      {"hidden to the tray", game::buttontype::kTray, Mode::Tray,
       [this] { return !hl::State(D()).visible && hl::TrayIconShown(CGameDialog::kIconId); },
       [] { ASSERT_TRUE(hl::PressHotKey(ui::modifier::kAlt, 'D')); }},
      {"minimised", game::buttontype::kMinimise, Mode::Minimised, [this] { return D().IsIconic(); },
       [this] {
         D().ShowWindow(ui::ShowCommand::Restore);  // the task bar's restore
         // The window's next input notices it.
         ASSERT_TRUE(D().RunCommand(game::CommandIdForType(game::buttontype::kMaximise)));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PageRequests(true);
    ASSERT_TRUE(D().RunCommand(game::CommandIdForType(c.command)));
    PageRequests(false);
    EXPECT_EQ(Shown(), c.away);
    EXPECT_TRUE(c.stillAway());
    c.back();
    hl::RunPending();
    EXPECT_EQ(Shown(), Mode::Maximised);
    EXPECT_EQ(D().GetWindowRect(), kWorkArea);
    EXPECT_TRUE(ButtonsShown());
  }
}

// The page's process ends in its full screen: the failure page shows, and the window leaves the
// full screen the page had asked for (the new page is not in it).
TEST_F(PageFullScreen, ADeadPageProcessEndsTheWindowsFullScreenWithIt) {
  PageRequests(true);
  ASSERT_EQ(Shown(), Mode::FullScreen);
  Engine().EndProcess("crashed");
  hl::RunPending();
  EXPECT_EQ(Shown(), Mode::Maximised);
  EXPECT_EQ(D().GetWindowRect(), kWorkArea);
  EXPECT_EQ(Engine().ShownPages().size(), 1u) << "the failure page";
}

TEST_F(PageFullScreen, TheGmChatWindowTurnsThePagesRequestBack) {
  CGmChatWnd* chat = D().Satellites().ChatWindow();
  ASSERT_NE(chat, nullptr);
  hlweb::FakeBrowser& engine = *hlweb::FakeBrowser::Of(*chat->Browser());
  engine.SetPageFullScreen(true);
  hl::RunPending();
  EXPECT_EQ(engine.ExitFullScreenRequests(), 1);
  EXPECT_FALSE(chat->Browser()->InPageFullScreen());
  EXPECT_FALSE(D().View().window.IsFullScreen()) << "the game window stays as it was";
  EXPECT_EQ(Engine().ExitFullScreenRequests(), 0);
}

TEST(PageFullScreenLauncher, TheLaunchersPageAreaTurnsThePagesRequestBack) {
  hl::Reset();
  hl::SetWorkArea({0, 0, 1920, 1040});
  hl::SetScreenSize({1920, 1080});
  {
    LauncherApp app{hlweb::Engine()};
    std::unique_ptr<config::CSkinPackage> package = fixtures::OpenSamplePackage();
    package->MutableConfig().server.clear();  // no update check leaves the test
    app.StartRun(std::move(package));
    std::shared_ptr<const base::Bitmap> background;
    ASSERT_TRUE(app.Package().LoadBackgroundImage("config/main1.png", background));
    CLauncherTranslucentDlg launcher(*app.State(), background, "");
    ASSERT_TRUE(launcher.Create());
    launcher.ShowWindow(ui::ShowCommand::Show);
    hl::RunPending();
    ASSERT_FALSE(launcher.LauncherCompanion()->PageAreas().empty());
    web::CWebBrowserEx& area = *launcher.LauncherCompanion()->PageAreas().at(0);
    hlweb::FakeBrowser& engine = *hlweb::FakeBrowser::Of(area);
    engine.SetPageFullScreen(true);
    hl::RunPending();
    EXPECT_EQ(engine.ExitFullScreenRequests(), 1);
    EXPECT_FALSE(area.InPageFullScreen());
    launcher.DestroyWindow();
    hl::RunPending();
  }
  hl::Reset();
}

}  // namespace
