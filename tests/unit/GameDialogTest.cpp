// The game window on the headless backend with the sample skin packed as the client reads it:
// set-up, layout in both size states, painting, the frame's mouse behaviour, keys, the commands
// and the blinking GM chat button.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "base/WebAddress.h"
#include "config/SkinImage.h"
#include "game/CGmChatWnd.h"
#include "game/CGameDialog.h"
#include "res/Texts.h"
#include "sys/ExecutableFile.h"
#include "sys/Process.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GameWindowFixture.h"
#include "tests/support/SamplePackage.h"
#include "tools/pack/PackCommands.h"
#include "web/headless/HeadlessBrowser.h"
#include "web/headless/HeadlessBrowserCache.h"
#include "ui/headless/HeadlessMessageBox.h"
#include "ui/headless/HeadlessUi.h"

namespace {

namespace hl = ui::headless;
namespace hlweb = web::headless;
using ui::Point;
using ui::Rect;
using ui::ShowCommand;

// The work area is 1366 x 728 on a screen of 1366 x 768. The 40 rows between them tell a maximised
// window from a full-screen one in the tests below.
const Rect kWorkArea = fixtures::kGameWorkArea;
// Left is (1366 - 1100) / 2 = 133 and top is (728 - 650) / 2 = 39. The size is the window's
// minimum, so dragging an edge inwards from here cannot shrink it.
const Rect kFirstRestore{133, 39, 1233, 689};  // 1100 x 650 centred in the work area
constexpr const char* kStartAddress = fixtures::kGameStartAddress;

class GameDialogTest : public fixtures::GameWindowTest {
 protected:
  const config::CSkinPackage& SamplePackage() const { return run_->Package(); }

  // The tray switch and the count of cache clears belong to the headless backends, not to this
  // fixture, so they are put into a known state here. One test below turns the tray off.
  void BeforeCreate() override {
    hl::SetTrayAvailable(true);
    hlweb::ResetBrowserCacheClears();
  }

  // A function that returns a value cannot use ASSERT_NE, so a missing button is only recorded as
  // a failure here. Pass a type for which the sample skin has a button.
  skin::CxSkinButton& Button(int type) {
    skin::CxSkinButton* button = D().FindButton(type);
    EXPECT_NE(button, nullptr) << "type " << type;
    return *button;
  }
  bool Visible(const ui::CWnd& window) { return hl::State(window).visible; }
  // A child's rectangle in the game window's client coordinates.
  Rect ChildRect(const ui::CWnd& child) { return hl::State(child).rect; }
  // Runs a command by its button type, as a click on that button would ask for it, and requires
  // that the dialog handles it. The ASSERT leaves this helper, not the calling test.
  void Command(int type) { ASSERT_TRUE(D().RunCommand(game::CommandIdForType(type))); }
};

TEST_F(GameDialogTest, SetUpOpensMaximisedOverTheWorkAreaWithTheBrowserUndrawnOnTheGame) {
  EXPECT_TRUE(D().IsInitialised());
  EXPECT_TRUE(D().IsMaximised());
  EXPECT_EQ(D().GetWindowRect(), kWorkArea);
  EXPECT_TRUE(Visible(D()));
  EXPECT_EQ(D().GetWindowText(), "Tamsel-Online");
  EXPECT_EQ(D().TitleText(), "Tamsel-Online") << "no server name answer: the title stays";
  EXPECT_EQ(D().MinimumTrackSize(), (ui::Size{1100, 650}));
  EXPECT_TRUE(D().GetExStyle() & ui::exstyle::kAppWindow);
  EXPECT_EQ(run_->Platform().ServerKey(), "s42") << "the server key comes from the start address";
  EXPECT_EQ(SamplePackage().Config().skey, "") << "and is the run's: the configuration stays as read";

  web::CWebBrowserEx* browser = D().Browser();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->GetDlgCtrlID(), CGameDialog::kBrowserId);
  // The browser is first placed inside 3-pixel borders (1366 - 3 = 1363, 728 - 3 = 725). The
  // maximised layout then drops the borders and gives it the full width below the 27-pixel band.
  EXPECT_EQ(D().BrowserRectAtSetUp(), (Rect{3, 27, 1363, 725}));
  EXPECT_EQ(ChildRect(*browser), (Rect{0, 27, 1366, 728})) << "maximised: below the band, full width";
  hlweb::FakeBrowser* engine = hlweb::FakeBrowser::Of(*browser);
  ASSERT_NE(engine, nullptr);
  // The whole list is compared, so the order counts and an additional navigation during set-up
  // would fail the test too.
  EXPECT_EQ(engine->Navigations(), (std::vector<std::string>{"about:blank", kStartAddress}));
  EXPECT_FALSE(hl::State(*browser).redraw) << "undrawn until the game document has loaded";

  // All 13 sample entries have pictures; the restore button shows while maximised.
  EXPECT_EQ(D().Buttons().size(), 13u);
  // The button is 28 x 26 and touches the right edge while maximised. In the normal state it keeps
  // 3 pixels from that edge, at 1069 to 1097 of 1100.
  EXPECT_EQ(ChildRect(Button(5)), (Rect{1338, 0, 1366, 26}));
  EXPECT_EQ(Button(5).GetDlgCtrlID(), 185);
  // Types 6 (maximise) and 10 (restore) exclude each other: the one that would change the current
  // state is shown.
  EXPECT_FALSE(Visible(Button(6)));
  EXPECT_TRUE(Visible(Button(10)));
  EXPECT_FALSE(Visible(Button(13)));
  EXPECT_FALSE(Visible(Button(14)));
  EXPECT_EQ(ChildRect(Button(13)), (Rect{404, 2, 464, 24}));
  EXPECT_EQ(Button(12).LinkUrl(), "http://127.0.0.1:8765/service");
  EXPECT_EQ(hl::State(Button(5)).toolTip, "\xB9\xD8\xB1\xD5");  // "关闭"
  EXPECT_EQ(Button(5).Fit(), skin::FitMode::OwnSize);
  EXPECT_EQ(Button(14).Fit(), skin::FitMode::Stretched);
  EXPECT_EQ(D().CheckBox(), nullptr) << "no type 18 entry in the sample";

  ASSERT_NE(D().Logo(), nullptr);
  EXPECT_EQ(ChildRect(*D().Logo()).TopLeft(), (Point{8, 2}));
  EXPECT_EQ(D().Logo()->GetDlgCtrlID(), CGameDialog::kLogoId);

  CGmChatWnd* chat = D().ChatWindow();
  ASSERT_NE(chat, nullptr);
  EXPECT_FALSE(Visible(*chat));
  // The chat window is 438 x 413 and centred in the work area: (1366 - 438) / 2 = 464, and (728 -
  // 413) / 2 = 157.5, cut to 157.
  EXPECT_EQ(chat->GetWindowRect(), (Rect{464, 157, 902, 570}));

  // The index is the slot number. F8 and F11 run their slots, while slot 9 is reached through
  // Alt+D and not through F9, as the key and tray tests show.
  EXPECT_EQ(D().KeyActions()[8], game::KeyAction::ToggleFullScreen);
  EXPECT_EQ(D().KeyActions()[9], game::KeyAction::HideToTray);
  EXPECT_EQ(D().KeyActions()[11], game::KeyAction::ToggleFullScreen);
}

TEST_F(GameDialogTest, RestoreCentresFirstThenReturnsToTheLastNormalRectangle) {
  // Taken before the restore, because the check needs the number of paints that the move itself
  // causes.
  const int closePaints = hl::State(Button(5)).paintCount;
  Command(10);
  EXPECT_GT(hl::State(Button(5)).paintCount, closePaints) << "moved buttons are drawn at their new place";
  EXPECT_FALSE(D().IsMaximised());
  EXPECT_EQ(D().GetWindowRect(), kFirstRestore);
  EXPECT_TRUE(Visible(Button(6)));
  EXPECT_FALSE(Visible(Button(10)));
  // In the normal state the contents move in by the 3-pixel border: the close button ends at 1097,
  // button 13 goes from x 404 to 407, and the browser ends at 1097 and 647.
  EXPECT_EQ(ChildRect(Button(5)), (Rect{1069, 0, 1097, 26}));
  EXPECT_EQ(ChildRect(Button(13)).TopLeft(), (Point{407, 2}));
  EXPECT_EQ(ChildRect(*D().Browser()), (Rect{3, 27, 1097, 647}));

  // Drag the left edge far to the right: the right edge is pushed out to keep the minimum.
  hl::MouseDown({kFirstRestore.left + 1, 300});
  // The press was one pixel inside the left edge, so the edge follows the mouse by 200. That would
  // leave a width of 900, below the minimum of 1100, so the right edge moves to left + 1300.
  hl::MouseMove({kFirstRestore.left + 201, 300});
  hl::MouseUp({kFirstRestore.left + 201, 300});
  const Rect dragged{kFirstRestore.left + 200, kFirstRestore.top, kFirstRestore.left + 1300, kFirstRestore.bottom};
  EXPECT_EQ(D().GetWindowRect(), dragged);

  // Drag by the band.
  hl::MouseDown({dragged.left + 600, dragged.top + 10});
  hl::MouseMove({dragged.left + 590, dragged.top + 5});
  hl::MouseUp({dragged.left + 590, dragged.top + 5});
  const Rect moved = dragged.Offset(-10, -5);
  EXPECT_EQ(D().GetWindowRect(), moved);

  // Maximising has to remember the rectangle the player dragged the window to. Both drags come
  // first so that it differs from the centred one.
  Command(6);
  EXPECT_EQ(D().GetWindowRect(), kWorkArea);
  EXPECT_FALSE(Visible(Button(6)));
  Command(10);
  EXPECT_EQ(D().GetWindowRect(), moved) << "back where it was when it was maximised";
}

TEST_F(GameDialogTest, HitTestsAndCursorsFollowTheState) {
  // Starts as a cursor that neither check expects, so a call that leaves it alone is noticed.
  ui::Cursor cursor = ui::Cursor::Hand;
  EXPECT_EQ(D().OnNcHitTest({5, 20}), ui::HitCode::Client) << "maximised";
  Command(10);
  // The corner reaches past x = 5 and down to y = 20 at least, but ends before x = 10, where the
  // same row already belongs to the caption.
  EXPECT_EQ(D().OnNcHitTest({kFirstRestore.left + 5, kFirstRestore.top + 20}), ui::HitCode::TopLeft);
  EXPECT_EQ(D().OnNcHitTest({kFirstRestore.left + 10, kFirstRestore.top + 20}), ui::HitCode::Caption);
  EXPECT_TRUE(D().OnSetCursor(ui::HitCode::Left, cursor));
  EXPECT_EQ(cursor, ui::Cursor::SizeWestEast);
  EXPECT_TRUE(D().OnSetCursor(ui::HitCode::Caption, cursor));
  EXPECT_EQ(cursor, ui::Cursor::Arrow);
}

TEST_F(GameDialogTest, BandDoubleClickTogglesButNotOnAButton) {
  Command(10);
  // This point is on the band clear of the buttons. In the normal state it hits the caption, so
  // the double-click takes another route than the one below, which arrives as a client click.
  hl::DoubleClick({kFirstRestore.left + 600, kFirstRestore.top + 10});
  EXPECT_TRUE(D().IsMaximised()) << "normal: the band's non-client double-click maximises";
  hl::DoubleClick({600, 10});
  EXPECT_FALSE(D().IsMaximised()) << "maximised: the band is client area, the filter restores";
  EXPECT_EQ(D().GetWindowRect(), kFirstRestore);

  // On the refresh button (a harmless click) the size state stays, in both states.
  hl::DoubleClick(hl::CenterOf(Button(15)));
  // The refresh button lies on the band, so both double-click routes must leave out points on a
  // button. That is why the check is repeated after maximising.
  EXPECT_FALSE(D().IsMaximised());
  Command(6);
  hl::DoubleClick(hl::CenterOf(Button(15)));
  EXPECT_TRUE(D().IsMaximised());
  // Below the band nothing happens.
  hl::DoubleClick({600, 300});
  EXPECT_TRUE(D().IsMaximised());
}

TEST_F(GameDialogTest, PaintingPerState) {
  using Kind = hl::DrawOp::Kind;
  // Keeps the rectangles of the picture operations in drawing order, which makes the frame's
  // pieces comparable as one list.
  auto bitmaps = [](const std::vector<hl::DrawOp>& ops) {
    std::vector<Rect> rects;
    for (const auto& op : ops) {
      if (op.kind == Kind::Bitmap) rects.push_back(op.rect);
    }
    return rects;
  };
  std::vector<hl::DrawOp> ops = hl::Paint(D());
  ASSERT_GE(ops.size(), 4u);
  EXPECT_EQ(ops[0].kind, Kind::Fill);
  EXPECT_EQ(ops[0].rect, (Rect{0, 0, 1366, 728}));
  EXPECT_EQ(ops[0].colour, ui::Rgb(0, 0, 0));
  EXPECT_EQ(bitmaps(ops), (std::vector<Rect>{{0, 0, 1366, 27}})) << "maximised: the band only";
  // The title has its own coloured fill, drawn directly before the text and in the same rectangle.
  const hl::DrawOp& band = ops[2];
  EXPECT_EQ(band.kind, Kind::Fill);
  EXPECT_EQ(band.rect, (Rect{38, 6, 358, 22}));
  EXPECT_EQ(band.colour, ui::Rgb(82, 7, 11));
  const hl::DrawOp& title = ops[3];
  EXPECT_EQ(title.kind, Kind::Text);
  EXPECT_EQ(title.text, "Tamsel-Online");
  EXPECT_EQ(title.rect, (Rect{38, 6, 358, 22}));
  EXPECT_EQ(title.format, ui::text::kVCenter);
  EXPECT_EQ(title.font.weight, 700);
  EXPECT_EQ(title.colour, static_cast<ui::Colour>(SamplePackage().Config().titleColor));

  Command(10);
  ops = hl::Paint(D());
  // The order is top corners, top middle, sides, bottom corners, bottom middle. The pieces meet
  // without overlapping: the sides stop at 645 where the 5-pixel corners begin, and the bottom
  // middle starts at 647, where the browser ends.
  EXPECT_EQ(bitmaps(ops), (std::vector<Rect>{{0, 0, 6, 27},
                                             {1094, 0, 1100, 27},
                                             {6, 0, 1094, 27},
                                             {0, 27, 3, 645},
                                             {1097, 27, 1100, 645},
                                             {0, 645, 4, 650},
                                             {1096, 645, 1100, 650},
                                             {4, 647, 1096, 650}}));

  Command(11);
  ops = hl::Paint(D());
  ASSERT_EQ(ops.size(), 1u) << "full screen: the black fill only";
  EXPECT_EQ(ops[0].rect, (Rect{0, 0, 1366, 768}));
  // Leaves full screen again, so that the minimised case starts from a window with its frame.
  Command(11);

  D().ShowWindow(ShowCommand::Minimize);
  ops = hl::Paint(D());
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].kind, Kind::Icon);
}

// A blue skin names its own band colour (0x00BBGGRR).
class GameDialogBandColourTest : public GameDialogTest {
 protected:
  // The adjustment must be in place before the base SetUp runs, because the window is already open
  // with its configuration when that returns.
  void SetUp() override {
    // Blue is the high byte: 0x80 blue, 0x30 green, 0x10 red, which is Rgb(0x10, 0x30, 0x80) in
    // the check.
    adjust_ = [](config::SkinConfig& config) { config.titleBandColor = 0x00803010; };
    GameDialogTest::SetUp();
  }
};

TEST_F(GameDialogBandColourTest, TheTitleBandTakesTheSkinsColour) {
  const std::vector<hl::DrawOp> ops = hl::Paint(D());
  // Searches by rectangle instead of by position in the list, so this test depends on the colour
  // and not on the drawing order.
  const auto band = std::find_if(ops.begin(), ops.end(), [](const hl::DrawOp& op) {
    return op.kind == hl::DrawOp::Kind::Fill && op.rect == Rect{38, 6, 358, 22};
  });
  ASSERT_NE(band, ops.end());
  EXPECT_EQ(band->colour, ui::Rgb(0x10, 0x30, 0x80));
}

TEST_F(GameDialogTest, CloseButtonAsksWithTheTitleAndCancelOnlyLosesTheChatWindow) {
  // The answer the next message box gives. It must be set before the click, since the box is
  // answered while the click is being handled.
  answer_ = ui::MsgBoxAnswer::Cancel;
  hl::Click(hl::CenterOf(Button(5)));
  ASSERT_EQ(hl::MessageBoxCalls().size(), 1u);
  const hl::MessageBoxCall& call = hl::MessageBoxCalls()[0];
  EXPECT_EQ(call.caption, "Tamsel-Online");
  EXPECT_EQ(call.text, SamplePackage().Config().closeMsg);
  EXPECT_EQ(call.buttons, ui::MsgBoxButtons::OkCancelDefaultCancel);
  EXPECT_EQ(call.owner, &D());
  EXPECT_EQ(D().ChatWindow(), nullptr) << "destroyed even though the player cancelled";
  EXPECT_TRUE(starts_.empty());
  EXPECT_TRUE(Visible(D()));
  // The GM chat command now has nothing to open.
  Command(14);
  EXPECT_EQ(D().ChatWindow(), nullptr);
  // Enter with no chat window: not the dialog's default button.
  hl::PressKey(ui::key::kReturn, 0, D().Browser());
  // Still the one call from the click above: Enter has not asked the close question a second time.
  EXPECT_EQ(hl::MessageBoxCalls().size(), 1u);
}

TEST_F(GameDialogTest, ConfirmedCloseStartsANewInstanceAndEndsTheWindow) {
  answer_ = ui::MsgBoxAnswer::Ok;
  D().SendMessage(ui::msg::kClose);  // Alt+F4, the task bar's close
  ASSERT_EQ(hl::MessageBoxCalls().size(), 1u);
  // A close message names the executable in the caption, whereas the close button uses the
  // window's title. The two routes also differ in what happens to the chat window.
  EXPECT_EQ(hl::MessageBoxCalls()[0].caption, game::CaptionFromExecutablePath(sys::ExecutablePath()));
  EXPECT_EQ(hl::MessageBoxCalls()[0].caption, "tamsel_tests");
  ASSERT_EQ(starts_.size(), 1u);
  EXPECT_EQ(starts_[0].first, sys::ExecutablePath());
  EXPECT_EQ(starts_[0].second, "");
  EXPECT_FALSE(Visible(D())) << "ended";
  EXPECT_NE(D().ChatWindow(), nullptr) << "only the close button destroys the chat window";

  // Called directly to check how an argument is passed on. The text has a space in it, which must
  // not split it in two.
  D().RestartProgram("x y");
  ASSERT_EQ(starts_.size(), 2u);
  EXPECT_EQ(starts_[1].second, "x y") << "one argument, exactly the text";
}

TEST_F(GameDialogTest, EnterEscapeAndFunctionKeysInThePage) {
  // A window inside the page that counts the keys it receives.
  struct Probe : ui::CWnd {
    std::vector<int> keys;
    void OnKeyDown(int key, unsigned) override { keys.push_back(key); }
  } probe;
  // The probe is a child of the browser, so keys sent to it take the same way through the dialog
  // as keys typed in the page.
  ASSERT_TRUE(probe.Create("", ui::style::kChild | ui::style::kVisible, {10, 40, 50, 80}, D().Browser(), 1));
  hl::PressKey(ui::key::kReturn, 0, &probe);
  hl::PressKey(ui::key::kEscape, 0, &probe);
  EXPECT_TRUE(Visible(D()));
  EXPECT_TRUE(hl::MessageBoxCalls().empty()) << "neither Enter nor Escape closes";
  EXPECT_EQ(probe.keys, (std::vector<int>{ui::key::kReturn, ui::key::kEscape}));

  hl::PressKey(ui::key::F(1), 0, &probe);
  hl::PressKey(ui::key::F(9), 0, &probe);
  // The count is still two from Enter and Escape, so F1, which does nothing here, is swallowed
  // just like F9.
  EXPECT_TRUE(probe.keys.size() == 2u) << "function keys never reach the page";
  EXPECT_TRUE(Visible(D())) << "F9 does not run slot 9 (the tray)";
  EXPECT_FALSE(D().IsTrayIconShown());

  // Enters with F8 and leaves with F11, which shows that both slots toggle one shared state.
  hl::PressKey(ui::key::F(8), 0, &probe);
  EXPECT_TRUE(D().IsFullScreen());
  hl::PressKey(ui::key::F(11), 0, &probe);
  EXPECT_FALSE(D().IsFullScreen());
  // The probe is local to the test while its parent browser lives on in the fixture, so its window
  // is destroyed before the object goes.
  probe.DestroyWindow();
}

TEST_F(GameDialogTest, FullScreenFromMaximisedAndBack) {
  hl::PressKey(ui::key::F(8), 0, D().Browser());
  EXPECT_TRUE(D().IsFullScreen());
  EXPECT_EQ(D().GetWindowRect(), (Rect{0, 0, 1366, 768})) << "the whole screen, task bar included";
  EXPECT_TRUE(Visible(D()));
  for (const auto& button : D().Buttons()) EXPECT_FALSE(Visible(*button));
  EXPECT_FALSE(Visible(*D().Logo()));
  EXPECT_EQ(ChildRect(*D().Browser()), (Rect{0, 0, 1366, 768}));
  // One pixel from the corner would be a sizing edge in the normal state. In full screen there is
  // none.
  EXPECT_EQ(D().OnNcHitTest({1, 1}), ui::HitCode::Client);

  hl::PressKey(ui::key::F(8), 0, D().Browser());
  EXPECT_FALSE(D().IsFullScreen());
  EXPECT_TRUE(D().IsMaximised());
  EXPECT_EQ(D().GetWindowRect(), kWorkArea);
  // Leaving full screen does not simply show every button. Visibility is worked out again from the
  // size state and the GM announcement, so 6, 13 and 14 stay hidden.
  EXPECT_TRUE(Visible(Button(10)));
  EXPECT_FALSE(Visible(Button(6)));
  EXPECT_FALSE(Visible(Button(13)));
  EXPECT_FALSE(Visible(Button(14))) << "the page has not announced a GM";
  EXPECT_TRUE(Visible(Button(5)));
  EXPECT_TRUE(Visible(*D().Logo()));
  EXPECT_EQ(ChildRect(*D().Browser()), (Rect{0, 27, 1366, 728}));
}

TEST_F(GameDialogTest, FullScreenFromNormalReturnsToTheSameRectangle) {
  Command(10);
  // Moved off the centred place, so that a return to the remembered rectangle cannot be confused
  // with centring the window afresh.
  const Rect normal = kFirstRestore.Offset(20, 10);
  D().MoveWindow(normal);
  // Announced before full screen hides the buttons, so the way back has to recall it. Without the
  // announcement button 14 stays hidden, as in the test above.
  D().AnnounceGm({web::Value::String("GM")});
  Command(11);
  EXPECT_EQ(D().GetWindowRect(), (Rect{0, 0, 1366, 768}));
  Command(11);
  EXPECT_FALSE(D().IsMaximised());
  EXPECT_EQ(D().GetWindowRect(), normal);
  EXPECT_TRUE(Visible(Button(6)));
  EXPECT_FALSE(Visible(Button(10)));
  EXPECT_TRUE(Visible(Button(14))) << "announced GM: shown again";
  // These are client coordinates, so they are the same as at the first restore although the window
  // has moved.
  EXPECT_EQ(ChildRect(*D().Browser()), (Rect{3, 27, 1097, 647}));
}

TEST_F(GameDialogTest, TrayKeepsFullScreenAndAltDTogglesTheWindow) {
  Command(11);
  ASSERT_TRUE(hl::PressHotKey(ui::modifier::kAlt, 'D'));
  // The hot key's work is queued, so the visible result is there only after the pending messages
  // have run. The tray clicks below need the same step.
  hl::RunPending();
  EXPECT_FALSE(Visible(D()));
  EXPECT_TRUE(hl::TrayIconShown(CGameDialog::kIconId));

  hl::ClickTray(CGameDialog::kIconId, ui::msg::kMButtonUp);
  hl::RunPending();
  EXPECT_FALSE(Visible(D())) << "a middle click does nothing";
  hl::ClickTray(CGameDialog::kIconId, ui::msg::kRButtonUp);
  hl::RunPending();
  EXPECT_TRUE(Visible(D()));
  EXPECT_FALSE(hl::TrayIconShown(CGameDialog::kIconId));
  EXPECT_TRUE(D().IsFullScreen());
  EXPECT_EQ(D().GetWindowRect(), (Rect{0, 0, 1366, 768}));
  // Coming back from the tray must not lay the window out as a framed one: the buttons stay hidden
  // because full screen is still on.
  for (const auto& button : D().Buttons()) EXPECT_FALSE(Visible(*button));

  // Alt+D hides, and Alt+D while hidden shows and removes the icon.
  ASSERT_TRUE(hl::PressHotKey(ui::modifier::kAlt, 'D'));
  hl::RunPending();
  EXPECT_FALSE(Visible(D()));
  ASSERT_TRUE(hl::PressHotKey(ui::modifier::kAlt, 'D'));
  hl::RunPending();
  EXPECT_TRUE(Visible(D()));
  EXPECT_FALSE(hl::TrayIconShown(CGameDialog::kIconId));

  // Another icon id is not ours.
  std::intptr_t result = 0;
  // The message is reported as handled, with result 1, even when the icon id is a foreign one (7).
  EXPECT_TRUE(D().OnMessage(CGameDialog::kTrayMessage, 7, ui::msg::kLButtonUp, result));
  EXPECT_EQ(result, 1);
}

TEST_F(GameDialogTest, WithoutANotificationAreaTheTrayCommandMinimisesAndAltDBringsItBack) {
  hl::SetTrayAvailable(false);
  ASSERT_TRUE(hl::PressHotKey(ui::modifier::kAlt, 'D'));
  hl::RunPending();
  EXPECT_FALSE(hl::TrayIconShown(CGameDialog::kIconId));
  // With no tray icon to click, a hidden window would be hard to get back, so it is minimised and
  // stays on the task bar.
  EXPECT_TRUE(D().IsIconic());
  ASSERT_TRUE(hl::PressHotKey(ui::modifier::kAlt, 'D'));
  hl::RunPending();
  EXPECT_FALSE(D().IsIconic());
  EXPECT_TRUE(Visible(D()));
  // A window the player minimised himself is not brought back by Alt+D: it runs slot 9.
  Command(7);
  // Alt+D tries to hide the window here and falls back to minimising, so it stays minimised. The
  // dialog therefore has to tell its own minimising from the player's, because the same key press
  // restores the window above.
  ASSERT_TRUE(hl::PressHotKey(ui::modifier::kAlt, 'D'));
  hl::RunPending();
  EXPECT_TRUE(D().IsIconic());
}

// A game page that sizes its canvas at load sees the place it is shown at, and nothing of it is
// drawn before the game document has completed.
TEST_F(GameDialogTest, TheGamePageLoadsAtItsPlaceUndrawn) {
  web::CWebBrowserEx& browser = *D().Browser();
  hlweb::FakeBrowser* engine = hlweb::FakeBrowser::Of(browser);
  const Rect place = ChildRect(browser);
  EXPECT_EQ(place, (Rect{0, 27, 1366, 728}));
  // Plays the game document's load. The engine notes the viewport and whether the browser was
  // drawn at that moment, which is how the checks can look back to before the reveal.
  engine->Load(kStartAddress);
  ASSERT_EQ(engine->LoadViews().size(), 1u);
  EXPECT_EQ(engine->LoadViews()[0].viewport, place.GetSize());
  EXPECT_FALSE(engine->LoadViews()[0].drawn);
  EXPECT_TRUE(hl::State(browser).redraw) << "revealed by the game document";
}

// A game page that cannot be loaded leaves the client's own page in the window instead of
// black: drawn at the browser's place, with the address's host and a retry.
TEST_F(GameDialogTest, AGamePageThatFailsShowsTheFailurePage) {
  web::CWebBrowserEx& browser = *D().Browser();
  hlweb::FakeBrowser* engine = hlweb::FakeBrowser::Of(browser);
  const Rect place = ChildRect(browser);
  // Plays a failed load of the start address. The client's page then goes to the engine as text,
  // so the checks look for its parts in that string.
  ASSERT_TRUE(engine->Fail(kStartAddress, "HTTP 500"));
  ASSERT_EQ(engine->ShownPages().size(), 1u);
  const std::string& page = engine->ShownPages()[0];
  EXPECT_NE(page.find(res::kPageLoadFailed), std::string::npos);
  EXPECT_NE(page.find(res::kPageLoadRetry), std::string::npos);
  EXPECT_NE(page.find(">127.0.0.1<"), std::string::npos);
  // The retry link holds the full address with its & written as &amp;, since it stands in an HTML
  // attribute. The host shown to the player, checked above, is without the port.
  EXPECT_NE(page.find("href=\"http://127.0.0.1:9/game/enter?skey=42&amp;u=1\""), std::string::npos);
  EXPECT_TRUE(hl::State(browser).redraw);
  EXPECT_EQ(ChildRect(browser), place);
  EXPECT_TRUE(Visible(D())) << "the window stays";
  // The failure page is of no operator's host: it has no window.external.
  engine->Load("about:blank");
  EXPECT_FALSE(engine->CallExternal("JsCallClient", {web::Value::String("1")}));
  EXPECT_TRUE(D().IsWindow());
}

TEST_F(GameDialogTest, RefreshReturnsToTheStartAddressAndDrawsThePage) {
  hlweb::FakeBrowser* engine = hlweb::FakeBrowser::Of(*D().Browser());
  // Leaves the start address first, so that the refresh is seen to go back to it and not to reload
  // the current page.
  EXPECT_TRUE(D().Browser()->Navigate("http://127.0.0.1:9/elsewhere"));
  Command(15);
  EXPECT_EQ(engine->Navigations().back(), kStartAddress);
  // No document has been loaded in this test, so it is the refresh itself that turns drawing on.
  // At set-up, navigating alone left it off.
  EXPECT_TRUE(hl::State(*D().Browser()).redraw);
}

TEST_F(GameDialogTest, StartAddressIsKeptWholeUpToTheLimitAndRefusedPastIt) {
  hlweb::FakeBrowser* engine = hlweb::FakeBrowser::Of(*D().Browser());
  std::string address = std::string(kStartAddress) + "&sign=0123456789abcdef&token=";
  // Pads the address to exactly the limit, the longest one accepted. The part before it must be
  // shorter than the limit, or the unsigned subtraction would wrap.
  address += std::string(base::kMaxAddressBytes - address.size(), 't');
  EXPECT_TRUE(D().SetStartAddress(address));
  EXPECT_EQ(D().StartAddress(), address);
  Command(15);
  EXPECT_EQ(engine->Navigations().back(), address) << "the refresh reloads it whole";

  EXPECT_FALSE(D().SetStartAddress(address + "t")) << "one byte past the limit";
  EXPECT_EQ(D().StartAddress(), address) << "never cut: the previous address stays";
}

TEST_F(GameDialogTest, ClearCacheAsksFirst) {
  answer_ = ui::MsgBoxAnswer::Cancel;
  Command(16);
  EXPECT_EQ(hlweb::BrowserCacheClears(), 0);
  ASSERT_EQ(hl::MessageBoxCalls().size(), 1u);
  EXPECT_EQ(hl::MessageBoxCalls()[0].caption, SamplePackage().Config().clearFlashTitle);
  EXPECT_EQ(hl::MessageBoxCalls()[0].text, SamplePackage().Config().clearFlashMsg);
  answer_ = ui::MsgBoxAnswer::Ok;
  // The same command with the other answer. The count goes from 0 to 1, so the cancelled run has
  // cleared nothing and the confirmed one cleared once.
  Command(16);
  EXPECT_EQ(hlweb::BrowserCacheClears(), 1);
}

TEST_F(GameDialogTest, MinimiseAndTheInertCommands) {
  // Type 17 is accepted as a command, which the helper checks, yet leaves the window visible. Id
  // 182 is turned down by RunCommand itself.
  Command(17);
  EXPECT_FALSE(D().RunCommand(182)) << "types without a handler do nothing";
  EXPECT_TRUE(Visible(D()));
  Command(7);
  EXPECT_TRUE(D().IsIconic());
}

// The GM chat picture's frames, cut as the window cuts them.
struct ChatFrames {
  base::Bitmap frame[3];
};
ChatFrames CutChatFrames(const config::CSkinPackage& package) {
  base::Bitmap sheet;
  EXPECT_TRUE(package.LoadSkinImage("config/style.png", sheet));
  const config::GamePicture& p = package.GamePictures()[4];
  ChatFrames frames;
  // The frames lie below one another in the sheet: x and the size stay the same and the top
  // changes with k. Frame 0 is the normal look and frame 2 the hover look.
  for (int k = 0; k < 3; ++k) frames.frame[k] = config::CutBitmap(sheet, p.x, p.FrameTop(k), p.width, p.height);
  return frames;
}

// Which frame the button draws in its normal look (0, 1, 2), or -1.
int DrawnFrame(ui::CWnd& button, const ChatFrames& frames) {
  for (const hl::DrawOp& op : hl::Paint(button)) {
    if (op.kind != hl::DrawOp::Kind::Bitmap || !op.bitmap) continue;
    for (int k = 0; k < 3; ++k) {
      const base::Bitmap& f = frames.frame[k];
      // Sizes are compared first, which keeps the pixel loops inside both pictures.
      bool same = op.bitmap->Width() == f.Width() && op.bitmap->Height() == f.Height();
      for (int y = 0; same && y < f.Height(); ++y) {
        // The mask drops the alpha byte, so a drawn picture matches its frame by colour even if
        // its alpha differs.
        for (int x = 0; same && x < f.Width(); ++x) same = (op.bitmap->Bgra(x, y) & 0xFFFFFF) == (f.Bgra(x, y) & 0xFFFFFF);
      }
      if (same) return k;
    }
  }
  // No picture drawn, or none that equals a frame. A caller comparing with 0 or 2 then fails
  // instead of passing by chance.
  return -1;
}

TEST_F(GameDialogTest, ChatButtonBlinksHoverFirstEvery500MsAndStopsOnItsCommand) {
  const ChatFrames frames = CutChatFrames(SamplePackage());
  // The button must not start in the hover look, so that a 2 seen later comes from the blinking.
  ASSERT_NE(DrawnFrame(Button(14), frames), 2) << "the frames differ";
  skin::CxSkinButton& chat = Button(14);
  EXPECT_FALSE(Visible(chat));

  D().StartChatBlink();
  EXPECT_EQ(hl::RunningTimers(), 1);
  std::vector<int> looks;
  for (int tick = 0; tick < 4; ++tick) {
    // Fires the timers by hand instead of waiting half a second, then runs the queue so that the
    // tick's effect has happened before the look is read.
    hl::TickTimers();
    hl::RunPending();
    EXPECT_TRUE(Visible(chat)) << "a waiting message shows the button even before the GM is announced";
    looks.push_back(DrawnFrame(chat, frames));
  }
  EXPECT_EQ(looks, (std::vector<int>{2, 0, 2, 0}));

  // A second start restarts: one timer, hover look first again.
  hl::TickTimers();
  hl::RunPending();
  // Four ticks ended on the normal look and a fifth showed the hover look, so an undisturbed blink
  // would go to 0 next. The 2 expected below proves that the sequence began again.
  D().StartChatBlink();
  EXPECT_EQ(hl::RunningTimers(), 1);
  hl::TickTimers();
  hl::RunPending();
  EXPECT_EQ(DrawnFrame(chat, frames), 2);

  // Its command opens the chat window and ends the blinking in the normal look.
  hl::Click(hl::CenterOf(chat));
  hl::RunPending();
  EXPECT_EQ(hl::RunningTimers(), 0);
  EXPECT_FALSE(D().IsChatBlinking());
  EXPECT_TRUE(Visible(*D().ChatWindow()));
  // The click left the mouse on the button, where the hover look would be drawn for that reason
  // alone.
  hl::MouseMove({5, 300});  // off the button: no hover look
  EXPECT_EQ(DrawnFrame(chat, frames), 0);

  // Clicking it again when not blinking changes no look.
  hl::Click(hl::CenterOf(chat));
  hl::MouseMove({5, 300});
  EXPECT_EQ(DrawnFrame(chat, frames), 0);
}

TEST_F(GameDialogTest, BlinkTimerStopsWithTheWindow) {
  D().StartChatBlink();
  EXPECT_EQ(hl::RunningTimers(), 1);
  D().DestroyWindow();
  EXPECT_EQ(hl::RunningTimers(), 0);
  hl::TickTimers();
  // Zero messages handled: a tick after the window's end queues nothing for a dialog that is gone.
  EXPECT_EQ(hl::RunPending(), 0);
}

TEST_F(GameDialogTest, ActivationGivesThePageItsFocusBack) {
  struct Probe : ui::CWnd {} inPage;
  ASSERT_TRUE(inPage.Create("", ui::style::kChild | ui::style::kVisible, {10, 40, 50, 80}, D().Browser(), 1));
  inPage.SetFocus();
  ASSERT_EQ(ui::CWnd::GetFocus(), &inPage);
  // Deactivation is when the focused window is remembered. The focus is then moved to a button, so
  // that giving it back makes a visible difference.
  D().OnActivate(false, false);
  Button(15).SetFocus();
  D().OnActivate(true, false);
  EXPECT_EQ(ui::CWnd::GetFocus(), &inPage);
  Button(15).SetFocus();
  // The second argument marks activation by a mouse click. The focus then stays where it is, on
  // the button.
  D().OnActivate(true, true);
  EXPECT_EQ(ui::CWnd::GetFocus(), &Button(15)) << "a click decides the focus itself";
  // Destroyed while the dialog may still remember it, so the next activation must notice that the
  // window no longer exists before it sets the focus.
  inPage.DestroyWindow();
  D().OnActivate(true, false);  // the remembered window is gone: nothing happens
}

}  // namespace
