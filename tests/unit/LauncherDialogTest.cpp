// The launcher window pair on the headless backend with the sample skin packed as the client
// reads it: set-up of the links and the page area, the page area revealed by a real document,
// the game-address capture, the keys, minimise, close with its question, a missing picture,
// the centring, and the application's launcher -> game window sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/LauncherApp.h"
#include "base/Trace.h"
#include "base/WebAddress.h"
#include "game/CGameDialog.h"
#include "launcher/CLauncherStandardDlg.h"
#include "launcher/CLauncherTranslucentDlg.h"
#include "res/Texts.h"
#include "sys/Browser.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SamplePackage.h"
#include "ui/Screen.h"
#include "ui/headless/HeadlessMessageBox.h"
#include "ui/headless/HeadlessUi.h"
#include "web/headless/HeadlessBrowser.h"

namespace {

namespace hl = ui::headless;
namespace hlweb = web::headless;
using ui::Rect;

const Rect kWorkArea{0, 0, 1920, 1040};
const char kLoginPage[] = "http://127.0.0.1:8765/login";
const char kGameAddress[] = "http://127.0.0.1:8765/game/enter?skey=ab12&server=3";

// A companion whose package lacks one picture, and which notes every picture it asks for.
class MissingPictureCompanion : public CLauncherStandardDlg {
 public:
  MissingPictureCompanion(CLauncherTranslucentDlg* parent, std::string missing, std::vector<std::string>& asked)
      : CLauncherStandardDlg(parent->Run(), parent), missing_(std::move(missing)), asked_(asked) {}

 protected:
  bool LoadLinkPicture(const std::string& name, base::Bitmap& picture) override {
    asked_.push_back(name);
    // The package's own loader, asked for a member it does not hold.
    if (name == missing_) return CLauncherStandardDlg::LoadLinkPicture(name + ".absent", picture);
    return CLauncherStandardDlg::LoadLinkPicture(name, picture);
  }

 private:
  std::string missing_;
  std::vector<std::string>& asked_;
};

class TestLauncher : public CLauncherTranslucentDlg {
 public:
  using CLauncherTranslucentDlg::CLauncherTranslucentDlg;
  std::string missing;  // a picture the package does not have
  std::vector<std::string> asked;

 protected:
  std::unique_ptr<CLauncherStandardDlg> NewCompanion() override {
    return std::make_unique<MissingPictureCompanion>(this, missing, asked);
  }
};

class LauncherDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::Reset();
    hl::SetWorkArea(kWorkArea);
    hl::SetScreenSize({1920, 1080});
    hl::ClearMessageBoxCalls();
    hl::SetMessageBoxHandler([this](const hl::MessageBoxCall&) { return answer_; });
    std::unique_ptr<config::CSkinPackage> package = fixtures::OpenSamplePackage();
    KeepToTheTest(package->MutableConfig());
    app_.StartRun(std::move(package));
  }

  // The sample with no update server (every launcher starts the update check; without a server
  // it ends at once, with no request leaving the test, where a dev server of ./run may listen on
  // the sample's port) and a platform address nothing answers (the queries of a game window
  // fail at once).
  static void KeepToTheTest(config::SkinConfig& config) {
    config.server.clear();
    config.urlplatform = "http://127.0.0.1:9/api/platform";
  }

  void TearDown() override {
    launcher_.reset();
    hl::RunPending();
    hl::SetMessageBoxHandler(nullptr);
    hl::SetIdleHandler(nullptr);
    hl::Reset();
  }

  TestLauncher& Open(std::string_view startText = "", std::string missing = "") {
    launcher_ = std::make_unique<TestLauncher>(*app_.State(), Background(), startText);
    launcher_->missing = std::move(missing);
    EXPECT_TRUE(launcher_->Create());
    launcher_->ShowWindow(ui::ShowCommand::Show);  // as running it modally does
    hl::RunPending();
    return *launcher_;
  }
  CLauncherStandardDlg& Companion() { return *launcher_->LauncherCompanion(); }
  web::CWebBrowserEx& Area() { return *Companion().PageAreas().at(0); }
  hlweb::FakeBrowser& Engine() { return *hlweb::FakeBrowser::Of(Area()); }
  // A click on the middle of a button, through the backend's hit tests and routing.
  static void Press(ui::CWnd& button) { hl::Click(hl::CenterOf(button)); }
  bool BothShown() { return hl::State(*launcher_).visible && hl::State(Companion()).visible; }

  const config::CSkinPackage& SamplePackage() const { return app_.Package(); }
  std::shared_ptr<const base::Bitmap> Background() const {
    std::shared_ptr<const base::Bitmap> background;
    EXPECT_TRUE(SamplePackage().LoadBackgroundImage("config/main1.png", background));
    return background;
  }
  std::string Captured() const { return launcher_->GameAddress().value_or(""); }

  ui::MsgBoxAnswer answer_ = ui::MsgBoxAnswer::Cancel;
  LauncherApp app_{web::headless::Engine()};
  std::unique_ptr<TestLauncher> launcher_;
};

TEST_F(LauncherDialogTest, SetUpMakesTheLinkButtonsAndAnUndrawnPageAreaOnTheLoginPage) {
  Open();
  EXPECT_TRUE(Companion().AllLinksMade());
  EXPECT_EQ(launcher_->GetWindowText(), "Tamsel-Online");
  EXPECT_EQ(Companion().GetWindowText(), "Tamsel-Online");
  EXPECT_TRUE(BothShown());

  // Links 1-4 open pages, 6 minimises, 7 closes; link 5 is the page area.
  const auto& buttons = Companion().LinkButtons();
  ASSERT_EQ(buttons.size(), 6u);
  const struct {
    int id;
    ui::Point topLeft;
    const char* address;
  } expected[] = {
      {201, {40, 648}, "http://127.0.0.1:8765/"},      {201, {224, 648}, "http://127.0.0.1:8765/register"},
      {201, {408, 648}, "http://127.0.0.1:8765/pay"},  {201, {592, 648}, "http://127.0.0.1:8765/forum"},
      {202, {1150, 22}, ""},  // no url key: "_blank", a link without an address
      {203, {1186, 22}, ""},
  };
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buttons[i]->GetDlgCtrlID(), expected[i].id);
    EXPECT_EQ(hl::State(*buttons[i]).rect.TopLeft(), expected[i].topLeft);
    EXPECT_FALSE(hl::State(*buttons[i]).rect.IsEmpty()) << "sized by its normal picture";
    EXPECT_EQ(buttons[i]->LinkUrl(), expected[i].address);
    EXPECT_EQ(buttons[i]->Tag(), expected[i].id - 200);
  }

  ASSERT_EQ(Companion().PageAreas().size(), 1u);
  EXPECT_EQ(Area().GetDlgCtrlID(), 150);
  EXPECT_EQ(Companion().PageRect(), (Rect{818, 156, 1190, 592}));
  EXPECT_EQ(Engine().Navigations(), (std::vector<std::string>{"about:blank", kLoginPage}));
  EXPECT_EQ(hl::State(Area()).rect, Companion().PageRect()) << "at its size while undrawn";
  EXPECT_FALSE(hl::State(Area()).redraw);
  EXPECT_TRUE(Engine().Silent());
  EXPECT_TRUE(Engine().Hooked());
  // Type 4 links have no pictures; nothing is asked for link 5.
  for (const std::string& name : launcher_->asked) EXPECT_EQ(name.find("config/5_"), std::string::npos) << name;
}

TEST_F(LauncherDialogTest, TheDecodedBackgroundIsLetGoOnceItsFrameIsPushed) {
  std::weak_ptr<const base::Bitmap> background;
  {
    std::shared_ptr<const base::Bitmap> picture = Background();
    background = picture;
    launcher_ = std::make_unique<TestLauncher>(*app_.State(), std::move(picture), "");
  }
  ASSERT_TRUE(launcher_->Create());
  // The picture has no translucent children: nothing renders it again.
  EXPECT_TRUE(background.expired()) << "some pointer still holds the 3.8 MB picture";
  EXPECT_EQ(hl::State(*launcher_).layeredBufferReleases, 1);
  EXPECT_EQ(hl::State(*launcher_).layeredSize, (ui::Size{1243, 784})) << "the window keeps its frame";
}

TEST_F(LauncherDialogTest, TheStartTextOpensInsteadOfTheLinksAddress) {
  Open("http://127.0.0.1:8765/login?logout=1");
  EXPECT_EQ(Engine().Navigations(), (std::vector<std::string>{"about:blank", "http://127.0.0.1:8765/login?logout=1"}));
  EXPECT_STREQ(Companion().StartUrl(), "http://127.0.0.1:8765/login?logout=1");
}

TEST_F(LauncherDialogTest, TheBlankPageDoesNotRevealThePageAreaTheFirstRealDocumentDoes) {
  Open();
  Engine().Load("about:blank");
  EXPECT_FALSE(hl::State(Area()).redraw);
  Engine().Load(kLoginPage);
  EXPECT_EQ(Engine().Width(), 372);
  EXPECT_EQ(Engine().Height(), 436);
  EXPECT_TRUE(hl::State(Area()).redraw);
  // The login page loaded at the size it is shown at, and undrawn.
  ASSERT_EQ(Engine().LoadViews().size(), 2u);
  EXPECT_EQ(Engine().LoadViews()[1].url, kLoginPage);
  EXPECT_EQ(Engine().LoadViews()[1].viewport, (ui::Size{372, 436}));
  EXPECT_FALSE(Engine().LoadViews()[1].drawn);
}

// The page area's first page starts at once where the engine needs no blank document first
// (WebKitGTK); the WebBrowser control gets one before it is hooked. Either way the area ends up
// hooked, silent and on the login page.
TEST_F(LauncherDialogTest, TheBlankDocumentComesFirstOnlyWhereTheEngineNeedsIt) {
  const struct {
    bool needed;
    std::vector<std::string> navigations;
  } cases[] = {{true, {"about:blank", kLoginPage}}, {false, {kLoginPage}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.needed);
    hlweb::SetBlankDocumentFirst(c.needed);
    Open();
    EXPECT_EQ(Engine().Navigations(), c.navigations);
    EXPECT_TRUE(Engine().Hooked());
    EXPECT_TRUE(Engine().Silent());
    launcher_.reset();
    hl::RunPending();
  }
  hlweb::SetBlankDocumentFirst(true);
}

// The update check does not compete with the login page's first load: it starts once the page
// is revealed.
TEST_F(LauncherDialogTest, TheUpdateCheckStartsOnceTheLoginPageIsRevealed) {
  fixtures::TempDir dir;
  const std::filesystem::path trace = dir.Path("trace.jsonl");
  auto traced = std::make_unique<fixtures::ScopedEnv>("TAMSEL_TRACE", trace.string().c_str());
  trace::ReloadSettingForTests();
  const auto updateTraced = [&](std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    do {
      hl::RunPending();
      if (std::filesystem::exists(trace)) {
        const fixtures::Bytes bytes = fixtures::ReadFile(trace);
        if (std::string(bytes.begin(), bytes.end()).find("\"event\":\"update\"") != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < until);
    return false;
  };
  Open();
  // Without a server the check ends at once; here it has not even begun.
  EXPECT_FALSE(updateTraced(std::chrono::milliseconds(500))) << "started before the page was revealed";
  Engine().Load(kLoginPage);
  EXPECT_TRUE(updateTraced(std::chrono::seconds(10))) << "not started once the page was revealed";
  launcher_.reset();
  traced.reset();
  trace::ReloadSettingForTests();
}

// A login page that cannot be reached (refused, an HTTP error, no answer) leaves the client's
// own page in the area, drawn, with the address's host and a retry that goes there again.
TEST_F(LauncherDialogTest, ALoginPageThatFailsShowsTheFailurePageInTheArea) {
  Open();
  ASSERT_TRUE(Engine().Fail(kLoginPage, "Could not connect: Connection refused"));
  ASSERT_EQ(Engine().ShownPages().size(), 1u);
  const std::string& page = Engine().ShownPages()[0];
  EXPECT_NE(page.find(res::kPageLoadFailed), std::string::npos);
  EXPECT_NE(page.find(">127.0.0.1<"), std::string::npos);
  EXPECT_NE(page.find("href=\"http://127.0.0.1:8765/login\""), std::string::npos);
  EXPECT_TRUE(hl::State(Area()).redraw);
  EXPECT_EQ(hl::State(Area()).rect, Companion().PageRect());
  EXPECT_TRUE(BothShown()) << "the launcher stays";

  // The retry is the page navigating to the address again; this time it loads.
  Engine().Load("about:blank");  // the failure page itself
  Engine().Load(kLoginPage);
  EXPECT_TRUE(hl::State(Area()).redraw);
  EXPECT_EQ(Engine().ShownPages().size(), 1u);
}

TEST_F(LauncherDialogTest, TheMarkerAddressIsCapturedWholeAndClosesThePair) {
  Open();
  Engine().Load(kLoginPage);
  // Other addresses, the marker in other letters among them, are followed inside the area.
  EXPECT_TRUE(Engine().Load("http://127.0.0.1:8765/forum"));
  EXPECT_TRUE(Engine().Load("http://127.0.0.1:8765/GAME/ENTER?skey=x"));
  EXPECT_TRUE(Engine().LoadFrame("http://127.0.0.1:8765/ad.html"));
  EXPECT_TRUE(BothShown());
  EXPECT_EQ(Captured(), "");

  EXPECT_FALSE(Engine().Load(kGameAddress)) << "the navigation to the game is cancelled";
  hl::RunPending();
  EXPECT_EQ(Captured(), kGameAddress);
  EXPECT_FALSE(hl::State(*launcher_).visible);
  EXPECT_FALSE(hl::State(Companion()).visible);
}

TEST_F(LauncherDialogTest, AGameAddressPastTheAddressLimitIsRefusedWholeAndTheLoginStays) {
  Open();
  Engine().Load(kLoginPage);
  std::string overlong = std::string(kGameAddress) + "&token=";
  overlong += std::string(base::kMaxAddressBytes + 1 - overlong.size(), 't');
  EXPECT_FALSE(Engine().Load(overlong)) << "never opened inside the page area";
  hl::RunPending();
  EXPECT_EQ(Captured(), "") << "not captured, not cut";
  EXPECT_TRUE(BothShown());
}

// Where the engine names the frame (the WebBrowser control), only the page area's own document
// chooses the game; where it does not (WebKitGTK), the operator's host is what counts.
TEST_F(LauncherDialogTest, AFrameReachingTheMarkerOnTheOperatorsHostIsCapturedOnlyWhereFramesAreUnnamed) {
  for (const bool namesFrames : {true, false}) {
    SCOPED_TRACE(namesFrames ? "the WebBrowser control" : "WebKitGTK");
    hlweb::SetBlankDocumentFirst(namesFrames);
    Open();
    Engine().Load(kLoginPage);
    EXPECT_EQ(Engine().LoadFrame(kGameAddress), namesFrames) << "followed unless captured";
    hl::RunPending();
    EXPECT_EQ(Captured(), namesFrames ? "" : kGameAddress);
    EXPECT_EQ(BothShown(), namesFrames);
    launcher_.reset();
    hl::RunPending();
  }
  hlweb::SetBlankDocumentFirst(true);
}

// A new window the page area asks for: the game's address on the operator's host is captured
// as a navigation there is (no press needed, the launcher closes); any other address goes to the
// player's browser, one per press, and the login page stays.
TEST_F(LauncherDialogTest, ANewWindowToTheGameIsCapturedAndAnyOtherGoesToTheBrowserAfterAPress) {
  std::vector<std::string> opened;
  sys::SetUrlOpenerForTests([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  Open();
  Engine().Load(kLoginPage);
  const std::vector<std::string> navigations = Engine().Navigations();
  Engine().RequestNewWindow("http://127.0.0.1:8765/register", true);
  Engine().RequestNewWindow("http://ads.example/game/enter?skey=evil&server=1", false);
  EXPECT_TRUE(opened.empty()) << "no press, or no gesture";
  hl::PressKey('A', 0, &Area());
  // The marker on another host is not the game: an advert's window, under the press rule.
  Engine().RequestNewWindow("http://ads.example/game/enter?skey=evil&server=1", true);
  Engine().RequestNewWindow("http://127.0.0.1:8765/register", true);
  EXPECT_EQ(opened, (std::vector<std::string>{"http://ads.example/game/enter?skey=evil&server=1"}));
  EXPECT_EQ(Engine().Navigations(), navigations);
  EXPECT_EQ(Captured(), "");
  EXPECT_TRUE(BothShown());

  Engine().RequestNewWindow(kGameAddress, false);
  hl::RunPending();
  EXPECT_EQ(Captured(), kGameAddress);
  EXPECT_FALSE(BothShown());
  EXPECT_EQ(opened.size(), 1u);
  sys::SetUrlOpenerForTests(nullptr);
}

// An advert frame (another host) whose address carries the marker, in its path or its query,
// chooses nothing on either engine: it is followed inside its frame, and the player's own
// login still starts the game.
TEST_F(LauncherDialogTest, AnAdvertFrameWithTheMarkerIsNotCapturedAndTheLoginStillIs) {
  for (const bool namesFrames : {true, false}) {
    SCOPED_TRACE(namesFrames ? "the WebBrowser control" : "WebKitGTK");
    hlweb::SetBlankDocumentFirst(namesFrames);
    Open();
    Engine().Load(kLoginPage);
    EXPECT_TRUE(Engine().LoadFrame("http://localhost:8765/advert?r=/game/enter&skey=evil"));
    EXPECT_TRUE(Engine().LoadFrame("http://ads.example/game/enter?skey=evil&server=1"));
    // Operator-looking, but the operator's host is only the user name of another host.
    EXPECT_TRUE(Engine().LoadFrame("http://127.0.0.1:8765@ads.example/game/enter?skey=evil"));
    hl::RunPending();
    EXPECT_EQ(Captured(), "");
    EXPECT_TRUE(BothShown());

    EXPECT_FALSE(Engine().Load(kGameAddress));
    hl::RunPending();
    EXPECT_EQ(Captured(), kGameAddress);
    EXPECT_FALSE(BothShown());
    launcher_.reset();
    hl::RunPending();
  }
  hlweb::SetBlankDocumentFirst(true);
}

TEST_F(LauncherDialogTest, EnterAndEscapeNeverCloseIt) {
  Open();
  Engine().Load(kLoginPage);
  for (int key : {ui::key::kReturn, ui::key::kEscape}) {
    for (ui::CWnd* target : {static_cast<ui::CWnd*>(&Area()), static_cast<ui::CWnd*>(&Companion()),
                             static_cast<ui::CWnd*>(launcher_.get())}) {
      hl::PressKey(key, 0, target);
      hl::RunPending();
      EXPECT_TRUE(BothShown()) << "key " << key;
    }
  }
  // Function keys and shortcuts stop at the picture window's filter; typing goes through.
  ui::Message f5;
  f5.target = &Area();
  f5.id = ui::msg::kKeyDown;
  f5.wParam = static_cast<std::uintptr_t>(ui::key::F(5));
  EXPECT_TRUE(launcher_->PreTranslateMessage(f5));
  ui::Message capital = f5;
  capital.wParam = 'A';
  capital.modifiers = ui::modifier::kShift;
  EXPECT_FALSE(launcher_->PreTranslateMessage(capital));
}

TEST_F(LauncherDialogTest, CloseAsksAndCancelKeepsBothWindowsOkEndsWithoutAGameAddress) {
  Open();
  answer_ = ui::MsgBoxAnswer::Cancel;
  Press(*Companion().LinkButtons().back());
  hl::RunPending();
  ASSERT_EQ(hl::MessageBoxCalls().size(), 1u);
  const hl::MessageBoxCall& call = hl::MessageBoxCalls().front();
  EXPECT_EQ(call.text, SamplePackage().Config().closeMsg);
  EXPECT_EQ(call.caption, "tamsel_tests") << "the executable's name without its extension";
  EXPECT_EQ(call.buttons, ui::MsgBoxButtons::OkCancelDefaultCancel);
  EXPECT_EQ(call.owner, &Companion());
  EXPECT_TRUE(BothShown());

  answer_ = ui::MsgBoxAnswer::Ok;
  Press(*Companion().LinkButtons().back());
  hl::RunPending();
  EXPECT_FALSE(hl::State(*launcher_).visible);
  EXPECT_FALSE(hl::State(Companion()).visible);
  EXPECT_EQ(Captured(), "");
}

TEST_F(LauncherDialogTest, MinimiseMinimisesBothWindows) {
  Open();
  Press(*Companion().LinkButtons()[4]);  // link 6, type 2
  hl::RunPending();
  EXPECT_TRUE(hl::State(*launcher_).iconic);
  EXPECT_TRUE(hl::State(Companion()).iconic);
}

TEST_F(LauncherDialogTest, AMissingPictureStopsSetUpWithTheLinksMadeSoFar) {
  // Seven links; config/3_o.png is missing: links 1 and 2 are complete, link 3's button exists
  // without pictures, links 4 to 7 (the page area among them) are absent.
  Open("", "config/3_o.png");
  EXPECT_FALSE(Companion().AllLinksMade());
  ASSERT_EQ(hl::MessageBoxCalls().size(), 1u) << "the loader's failure is shown";
  EXPECT_EQ(hl::MessageBoxCalls()[0].text, config::FailureText(config::PackageFailure::ImageMissing));
  EXPECT_EQ(hl::MessageBoxCalls()[0].caption, res::kStartupFailedCaption);
  EXPECT_TRUE(BothShown());
  const auto& buttons = Companion().LinkButtons();
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0]->LinkUrl(), "http://127.0.0.1:8765/");
  EXPECT_EQ(buttons[1]->LinkUrl(), "http://127.0.0.1:8765/register");
  EXPECT_TRUE(buttons[2]->IsWindow());
  EXPECT_EQ(buttons[2]->LinkUrl(), "") << "link 3 never got its pictures or address";
  EXPECT_EQ(buttons[2]->Tag(), 0);
  EXPECT_TRUE(Companion().PageAreas().empty());
  EXPECT_EQ(launcher_->asked.back(), "config/3_o.png");
  EXPECT_EQ(std::count(launcher_->asked.begin(), launcher_->asked.end(), "config/4_n.png"), 0);
}

TEST_F(LauncherDialogTest, CentredWithItsTemplatesCaptionFrame) {
  // 1243 x 784 widened by the caption frame (3, 26, 3, 3) to 1249 x 813, centred in 1920 x 1040:
  // the picture sits 3 left and 14 up of the true centre, at the picture's own size.
  hl::SetCaptionFrame(3, 26, 3, 3);
  Open();
  EXPECT_EQ(launcher_->GetWindowRect(), (Rect{335, 113, 335 + 1243, 113 + 784}));
  EXPECT_EQ(Companion().GetWindowRect(), launcher_->GetWindowRect());
  EXPECT_EQ(ui::kStandardCaptionFrame, (Rect{3, 26, 3, 3})) << "what the GTK backend adds for the same style";
}

// ---- the application's sequence

class LauncherSequenceTest : public LauncherDialogTest {
 protected:
  void TearDown() override {
    app_.SetMainWindow(nullptr);
    app_.ExitInstance();  // the run is over: no game window stays behind
    LauncherDialogTest::TearDown();
  }
};

TEST_F(LauncherSequenceTest, ClosingWithoutAnAddressEndsWithNoGameWindow) {
  LauncherApp& app = app_;
  answer_ = ui::MsgBoxAnswer::Ok;
  int idles = 0;
  hl::SetIdleHandler([&] {
    CLauncherTranslucentDlg* launcher = app.LauncherDialog();
    ASSERT_NE(launcher, nullptr);
    if (++idles > 3) {
      ADD_FAILURE() << "the close button did not close the launcher";
      launcher->EndDialog(ui::kIdCancel);
      return;
    }
    Press(*launcher->LauncherCompanion()->LinkButtons().back());
  });
  app.RunLauncherThenGame(Background(), "");
  EXPECT_EQ(app.LauncherDialog(), nullptr);
  EXPECT_EQ(app.GameDialog(), nullptr);
  EXPECT_TRUE(hl::TopLevelWindows().empty());
}

TEST_F(LauncherSequenceTest, ACapturedAddressOpensTheGameWindowOnExactlyThatAddress) {
  // A signed entry address, far longer than the old 255-byte fields, up to the limit exactly.
  std::string address = std::string(kGameAddress) + "&sign=0123456789abcdef&token=";
  address += std::string(base::kMaxAddressBytes - address.size(), 't');
  LauncherApp& app = app_;
  bool launcherGoneWhenGameRan = false;
  std::string navigated;
  hl::SetIdleHandler([&] {
    if (CGameDialog* game = app.GameDialog()) {
      launcherGoneWhenGameRan = app.LauncherDialog() == nullptr;
      navigated = hlweb::FakeBrowser::Of(*game->Browser())->Navigations().back();
      game->EndGameWindow();
      return;
    }
    CLauncherTranslucentDlg* launcher = app.LauncherDialog();
    ASSERT_NE(launcher, nullptr);
    hlweb::FakeBrowser::Of(*launcher->LauncherCompanion()->PageAreas().at(0))->Load(address);
  });
  app.RunLauncherThenGame(Background(), "");
  ASSERT_NE(app.GameDialog(), nullptr);
  EXPECT_EQ(app.GameDialog()->StartAddress(), address);
  EXPECT_EQ(navigated, address);
  EXPECT_TRUE(launcherGoneWhenGameRan);
}

// An advert frame of another host that reaches an address with the marker in its query is
// not captured: the launcher stays, and the game window opens on the player's own login.
TEST_F(LauncherSequenceTest, AForeignFrameWithTheMarkerInItsQueryIsNotCapturedTheLoginIs) {
  const std::string advert = "http://ads.example/x?r=/game/enter&skey=evil";
  LauncherApp& app = app_;
  bool advertFollowed = false;
  bool launcherStayed = false;
  hl::SetIdleHandler([&] {
    if (CGameDialog* game = app.GameDialog()) {
      game->EndGameWindow();
      return;
    }
    hlweb::FakeBrowser& area = *hlweb::FakeBrowser::Of(*app.LauncherDialog()->LauncherCompanion()->PageAreas().at(0));
    area.Load(kLoginPage);
    advertFollowed = area.LoadFrame(advert);
    launcherStayed = app.LauncherDialog()->LauncherCompanion()->GameAddress() == std::nullopt;
    area.Load(kGameAddress);
  });
  app.RunLauncherThenGame(Background(), "");
  EXPECT_TRUE(advertFollowed) << "the frame's navigation goes ahead";
  EXPECT_TRUE(launcherStayed);
  ASSERT_NE(app.GameDialog(), nullptr);
  EXPECT_EQ(app.GameDialog()->StartAddress(), kGameAddress);
}

}  // namespace
