// The server list panel: its rules as tables, and the panel inside the game window on the
// headless backend (opening, the frame, Enter and Escape, a change of server, logout).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/WebAddress.h"
#include "game/CServerListDlg.h"
#include "game/ServerListLogic.h"
#include "game/CGameDialog.h"
#include "sys/ExecutableFile.h"
#include "sys/Process.h"
#include "tests/support/GameWindowFixture.h"
#include "tests/support/SamplePackage.h"
#include "ui/headless/HeadlessMessageBox.h"
#include "ui/headless/HeadlessUi.h"
#include "web/headless/HeadlessBrowser.h"

namespace {

namespace hl = ui::headless;
using platform::ServerTable;

// Checks the server list in two layers: the free functions in game:: through tables without a
// window, then the panel inside a game window on the headless backend. Panel tests open it with
// OpenPanel, hand it the platform's answers through TakeAnswers (current name, servers, logout
// address, each optional), and then click. The effects are read from the fake browser's
// navigations, the controls' state and the recorded program starts. A server change disables the
// refresh button, and tests enable it again by hand to stand for a finished page load.
std::string ServerUrl(std::size_t i) { return "http://127.0.0.1:9/game/enter?server=" + std::to_string(i + 1); }

// Server i is named names[i] and has the address urls[i] (ServerUrl(i) when urls is empty).
ServerTable Servers(const std::vector<std::string>& names, const std::vector<std::string>& urls = {}) {
  ServerTable servers;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The third field counts from 1 while list positions count from 0: index 0 gets "1", the same
    // number ServerUrl puts in its query. A non-empty `urls` needs an entry for each name.
    servers.Add(urls.empty() ? ServerUrl(i) : urls[i], names[i], std::to_string(i + 1));
  }
  return servers;
}

// ---------------------------------------------------------------- rules

TEST(ServerListRules, ListKeepsAnswerOrderAndPreselectsTheLastEqualName) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::string current;
    int selected;
  };
  // `selected` is a position in the full table, nameless entries included, and -1 means no
  // selection. In the byte-for-byte row neither the trailing space of "A " nor the small "a" is
  // forgiven.
  const Case cases[] = {
      {"two servers named like the current one: the later wins", {"A", "B", "A", "C"}, "A", 2},
      {"a nameless server keeps the later positions in step", {"A", "", "B"}, "B", 2},
      {"no current name preselects no nameless server", {"A", "", "B"}, "", -1},
      {"no equal name", {"A", "B"}, "Z", -1},
      {"names compare byte for byte", {"A ", "a"}, "A", -1},
      {"an empty list", {}, "A", -1},
  };
  for (const Case& c : cases) {
    const game::ServerListView view = game::BuildServerList(Servers(c.names), c.current);
    // Comparing the whole list shows that no entry was dropped, merged or sorted.
    EXPECT_EQ(view.items, c.names) << c.what;
    EXPECT_EQ(view.selected, c.selected) << c.what;
  }
}

TEST(ServerListRules, MoreThanTenThousandServersKeepEveryPositionOnItsEntry) {
  std::vector<std::string> names;
  // Names are missing at 7, 1007 and so on up to 12007. Twelve of these gaps lie before S12000, so
  // a list that skipped nameless servers would select 11988 instead of 12000.
  for (int i = 0; i < 12345; ++i) names.push_back(i % 1000 == 7 ? std::string() : "S" + std::to_string(i));
  const game::ServerListView view = game::BuildServerList(Servers(names), "S12000");
  ASSERT_EQ(view.items.size(), 12345u);
  EXPECT_EQ(view.items[10001], "S10001");
  EXPECT_EQ(view.items[10007], "");
  EXPECT_EQ(view.selected, 12000);
}

TEST(ServerListRules, ChangeNeedsASelectedServerAndNoLoadRunning) {
  struct Case {
    int selected;
    std::size_t count;
    bool hasRefresh, refreshEnabled, allowed;
  };
  // With three servers the valid positions are 0 to 2, so 3 is the first one past the end. When
  // there is no refresh button its enabled flag must be ignored, as the second row shows with both
  // flags false.
  const Case cases[] = {
      {0, 3, true, true, true},    {2, 3, false, false, true},  // no refresh button: nothing to wait for
      {-1, 3, true, true, false},  {3, 3, true, true, false},   // nothing selected, or past the table
      {1, 3, true, false, false},                                // the previous change is still loading
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::CanChangeServer(c.selected, c.count, c.hasRefresh, c.refreshEnabled), c.allowed)
        << c.selected << " of " << c.count << ", refresh " << c.hasRefresh << "/" << c.refreshEnabled;
  }
}

TEST(ServerListRules, TitleTakesTheServerAfterItsFirstHyphen) {
  // The hyphen stands at index 150, beyond the 128 bytes that count. The cut comes first, so no
  // hyphen is left to insert after and the server name does not appear.
  const std::string longTitle = std::string(150, 'x') + "-tail";
  struct Case {
    std::string title, server, expected;
  };
  // The server goes in behind the first hyphen with a hyphen of its own, and the rest keeps the
  // one it had: "A" + "-N-" + "-B" gives the double hyphen. Later hyphens are untouched, and a
  // title without one comes back unchanged.
  const Case cases[] = {
      {"A-B", "N", "A-N--B"},
      {"A-B-C", "N", "A-N--B-C"},
      {"AB", "N", "AB"},
      {"-B", "\xB6\xFE\xC7\xF8", "-\xB6\xFE\xC7\xF8--B"},  // 二区
      {longTitle, "N", std::string(128, 'x')},           // the configured title counts up to 128 bytes
  };
  for (const Case& c : cases) EXPECT_EQ(game::TitleForServer(c.title, c.server), c.expected) << c.title;
}

// ---------------------------------------------------------------- the panel in the game window

const ui::Rect kPanelRect{96, 32, 425, 104};  // x = 404 (the sample's server list button) - 329 + 21

class ServerListPanel : public fixtures::GameWindowTest {
 protected:
  CSERVERLISTDLG& OpenPanel() {
    EXPECT_TRUE(dialog_->RunCommand(game::CommandIdForType(game::buttontype::kServerList)));
    CSERVERLISTDLG* panel = dialog_->Satellites().ServerList();
    EXPECT_NE(panel, nullptr);
    return *panel;
  }
  web::headless::FakeBrowser& Engine() { return *web::headless::FakeBrowser::Of(*dialog_->Browser()); }
  skin::CxSkinButton& Refresh() { return *dialog_->FindButton(game::buttontype::kRefresh); }
  void ClickChange(CSERVERLISTDLG& panel) { hl::Click(hl::CenterOf(panel.ChangeButton())); }

};

TEST_F(ServerListPanel, OpensAsABorderlessChildUnderTheBandAndThenOnlyTogglesItsVisibility) {
  EXPECT_EQ(dialog_->Satellites().ServerList(), nullptr) << "created on first use only";
  CSERVERLISTDLG& panel = OpenPanel();
  EXPECT_TRUE(panel.IsChild());
  EXPECT_FALSE(panel.GetStyle() & (ui::style::kPopup | ui::style::kBorder));
  EXPECT_EQ(panel.GetParent(), dialog_.get());
  EXPECT_EQ(hl::State(panel).rect, kPanelRect);
  EXPECT_TRUE(hl::State(panel).visible);
  EXPECT_EQ(hl::State(panel).raises, 1) << "above the page, which would otherwise cover it";
  EXPECT_EQ(ui::CWnd::GetFocus(), dialog_.get()) << "the keyboard stays with the game window";

  // Template texts, with the placeholder of the current server cleared by set-up.
  EXPECT_EQ(panel.GetDlgItem(1036)->GetWindowText(), "\xBB\xBB \xB7\xFE");  // 换 服
  EXPECT_EQ(panel.GetDlgItem(1037)->GetWindowText(), "[\xD7\xA2\xCF\xFA]");  // [注销]
  EXPECT_EQ(panel.CurrentServerLabel()->GetWindowText(), "");
  EXPECT_EQ(panel.ServerList()->GetCount(), 0) << "no platform answer: an empty list";
  EXPECT_EQ(panel.GetDlgItem(1036), &panel.ChangeButton());
  EXPECT_EQ(panel.ChangeButton().Fit(), skin::FitMode::Stretched) << "the change button's picture is stretched";

  dialog_->Relayout();
  EXPECT_EQ(hl::State(panel).rect, kPanelRect) << "the panel keeps its place";

  const struct {
    bool visible;
    int raises;  // raised each time it shows
  } toggles[] = {{false, 1}, {true, 2}, {false, 2}};
  for (const auto& t : toggles) {
    OpenPanel();
    EXPECT_EQ(dialog_->Satellites().ServerList(), &panel) << "never rebuilt";
    EXPECT_EQ(hl::State(panel).visible, t.visible);
    EXPECT_EQ(hl::State(panel).raises, t.raises);
  }
}

TEST_F(ServerListPanel, PaintsABlackBackgroundInsideAFourPixelFrame) {
  CSERVERLISTDLG& panel = OpenPanel();
  const auto& ops = hl::Paint(panel);
  ASSERT_FALSE(ops.empty());
  // The fill has to come first, or it would paint over the frame lines.
  EXPECT_EQ(ops[0].kind, hl::DrawOp::Kind::Fill);
  EXPECT_EQ(ops[0].colour, ui::Rgb(0, 0, 0));
  std::vector<std::pair<ui::Point, ui::Point>> lines;
  for (const hl::DrawOp& op : ops) {
    if (op.kind != hl::DrawOp::Kind::Line) continue;
    EXPECT_EQ(op.colour, ui::Rgb(42, 37, 33));
    EXPECT_EQ(op.width, 4);
    lines.push_back({op.from, op.to});
  }
  // The corners follow from kPanelRect: 425 - 96 = 329 wide and 104 - 32 = 72 high. The vectors
  // compare element by element, so the drawing order top, right, left, bottom is part of the
  // expectation.
  const std::vector<std::pair<ui::Point, ui::Point>> edges = {
      {{0, 0}, {329, 0}}, {{329, 0}, {329, 72}}, {{0, 0}, {0, 72}}, {{0, 72}, {329, 72}}};
  EXPECT_EQ(lines, edges);

  // Text colours per control; the labels draw on the black background.
  struct Colours {
    int id;
    ui::Colour text;
    bool transparent;
    ui::Colour background;
  };
  // Control 1035 is the exception, with opaque black text on white; the others draw transparent
  // text over black.
  const Colours table[] = {{1032, ui::Rgb(212, 165, 95), true, 0},        {1034, ui::Rgb(212, 165, 95), true, 0},
                           {1035, 0, false, ui::Rgb(255, 255, 255)},      {1036, ui::Rgb(255, 225, 170), true, 0},
                           {1037, ui::Rgb(255, 225, 170), true, 0},       {1038, ui::Rgb(255, 255, 255), true, 0}};
  for (const Colours& c : table) {
    // Every control is asked with the same kind, so the different answers must come from the
    // control itself.
    const auto answer = panel.OnCtlColor(panel.GetDlgItem(c.id), ui::CtlColorKind::Static);
    // The answer and its colour fields may each be empty, so all are checked before being
    // dereferenced.
    ASSERT_TRUE(answer && answer->textColour && answer->background) << c.id;
    EXPECT_EQ(*answer->textColour, c.text) << c.id;
    EXPECT_EQ(answer->transparentText, c.transparent) << c.id;
    EXPECT_EQ(*answer->background, c.background) << c.id;
  }
}

TEST_F(ServerListPanel, EnterAndEscapeNeitherCloseNorHideIt) {
  CSERVERLISTDLG& panel = OpenPanel();
  // The answers select "B" and supply a logout address, so a key that reached either button would
  // have a visible effect. With no answers the checks at the end would prove little.
  panel.TakeAnswers({std::string("B"), Servers({"A", "B"}), std::string("http://127.0.0.1:9/login?logout=1")});
  ui::CWnd* targets[] = {panel.ServerList(), &panel.ChangeButton(), &panel};
  for (ui::CWnd* target : targets) {
    for (int key : {ui::key::kReturn, ui::key::kEscape}) {
      target->SetFocus();
      hl::PressKey(key);
      // Handles what the key press queued, so a close or hide that comes later than the key itself
      // is seen too.
      hl::RunPending();
      EXPECT_TRUE(panel.IsWindow()) << key;
      EXPECT_TRUE(hl::State(panel).visible) << key;
      EXPECT_TRUE(hl::State(*dialog_).visible) << key;
    }
  }
  // Two navigations is the count before any server change; the other tests that expect no change
  // compare with the same number.
  EXPECT_EQ(Engine().Navigations().size(), 2u) << "no key changed the server";
  EXPECT_TRUE(starts_.empty()) << "no key logged out";
}

TEST_F(ServerListPanel, AnswersFillTheListWithTheLastEqualNamePreselected) {
  CSERVERLISTDLG& panel = OpenPanel();
  const ServerTable servers = Servers({"\xD2\xBB\xC7\xF8", "\xB6\xFE\xC7\xF8", "", "\xB6\xFE\xC7\xF8"});
  panel.TakeAnswers({std::string("\xB6\xFE\xC7\xF8"), servers, std::nullopt});  // 二区
  EXPECT_EQ(panel.CurrentServerLabel()->GetWindowText(), "\xB6\xFE\xC7\xF8");
  EXPECT_EQ(hl::State(*panel.ServerList()).comboItems,
            (std::vector<std::string>{"\xD2\xBB\xC7\xF8", "\xB6\xFE\xC7\xF8", "", "\xB6\xFE\xC7\xF8"}));
  // The current name stands at positions 1 and 3. The later one wins, and the nameless server at 2
  // still takes up its position.
  EXPECT_EQ(panel.ServerList()->GetCurSel(), 3);
  EXPECT_EQ(panel.Entries().size(), 4u);
  EXPECT_EQ(panel.LogoutUrl(), "") << "no logout answer";
}

TEST_F(ServerListPanel, ChangeServerNavigatesRenamesAndRebuildsTheTitle) {
  struct Case {
    std::string title, expected;
  };
  const Case cases[] = {{"A-B", "A-Two--B"}, {"A-B-C", "A-Two--B-C"}, {"NoHyphen", "NoHyphen"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    adjust_ = [&c](config::SkinConfig& config) { config.title = c.title; };
    TearDown();
    SetUp();
    CSERVERLISTDLG& panel = OpenPanel();
    const ServerTable servers = Servers({"One", "Two", "Three"});
    panel.TakeAnswers({std::string("One"), servers, std::nullopt});
    ASSERT_EQ(panel.ServerList()->GetCurSel(), 0);

    hl::SelectComboItem(*panel.ServerList(), 1);
    ClickChange(panel);
    EXPECT_EQ(Engine().Navigations().back(), servers[1].url);
    EXPECT_EQ(dialog_->StartAddress(), servers[1].url) << "refresh returns to the new server";
    EXPECT_FALSE(hl::State(*dialog_->Browser()).redraw) << "undrawn until the server's page has loaded";
    EXPECT_FALSE(Refresh().IsWindowEnabled());
    EXPECT_EQ(panel.CurrentServerLabel()->GetWindowText(), "Two");
    EXPECT_EQ(dialog_->View().titleText, c.expected);

    // While that page loads (refresh button disabled) a second change does nothing.
    const std::size_t navigations = Engine().Navigations().size();
    hl::SelectComboItem(*panel.ServerList(), 2);
    ClickChange(panel);
    EXPECT_EQ(Engine().Navigations().size(), navigations);
    EXPECT_EQ(panel.CurrentServerLabel()->GetWindowText(), "Two");

    // Once it has loaded, choosing the server the player is on loads its page again.
    Refresh().EnableWindow(true);
    hl::SelectComboItem(*panel.ServerList(), 1);
    ClickChange(panel);
    EXPECT_EQ(Engine().Navigations().size(), navigations + 1);
    EXPECT_EQ(Engine().Navigations().back(), servers[1].url);
    EXPECT_EQ(dialog_->View().titleText, c.expected) << "built from the configured title, not the shown one";
  }
}

TEST_F(ServerListPanel, MoreThanTenThousandServersAllReachTheListAndTheLastOneCanBeChosen) {
  CSERVERLISTDLG& panel = OpenPanel();
  std::vector<std::string> names;
  // No name is empty here, so each number equals its position: S11500 sits at 11500 and the last
  // entry, S11999, at 11999.
  for (int i = 0; i < 12000; ++i) names.push_back("S" + std::to_string(i));
  const ServerTable servers = Servers(names);
  panel.TakeAnswers({std::string("S11500"), servers, std::nullopt});
  EXPECT_EQ(panel.ServerList()->GetCount(), 12000);
  EXPECT_EQ(panel.ServerList()->GetCurSel(), 11500);
  hl::SelectComboItem(*panel.ServerList(), 11999);
  ClickChange(panel);
  EXPECT_EQ(Engine().Navigations().back(), servers[11999].url);
  EXPECT_EQ(panel.CurrentServerLabel()->GetWindowText(), "S11999");
}

TEST_F(ServerListPanel, ChangeWithNothingSelectedDoesNothing) {
  CSERVERLISTDLG& panel = OpenPanel();
  panel.TakeAnswers({std::nullopt, Servers({"One", "Two"}), std::nullopt});
  ASSERT_EQ(panel.ServerList()->GetCurSel(), -1) << "no current server: nothing preselected";
  ClickChange(panel);
  EXPECT_EQ(Engine().Navigations().size(), 2u);
  // A started change would have disabled the button, so this shows that none was begun.
  EXPECT_TRUE(Refresh().IsWindowEnabled());
}

TEST_F(ServerListPanel, LongSignedAddressesTravelWholeAndAServerWithoutOneIsNotGoneTo) {
  // Far past the old 255-byte fields; the platform's reader refuses only what passes the limit.
  const std::string token(1500, 't');
  // The third has no address (none given, or one the reader refused past the limit).
  const ServerTable servers =
      Servers({"One", "Two", "Three"}, {ServerUrl(0), ServerUrl(1) + "&sign=0123456789abcdef&token=" + token, ""});
  // The logout address carries the same 1500-byte token, so it is tested for length along with the
  // server's address.
  const std::string logout = "http://127.0.0.1:9/login?logout=1&token=" + token;
  CSERVERLISTDLG& panel = OpenPanel();
  panel.TakeAnswers({std::string("One"), servers, logout});
  EXPECT_EQ(panel.LogoutUrl(), logout);

  // The third server can be selected, but its empty address stops the change before the label or
  // the refresh button is touched.
  hl::SelectComboItem(*panel.ServerList(), 2);
  ClickChange(panel);
  EXPECT_EQ(Engine().Navigations().size(), 2u) << "nowhere to go: nothing happens";
  EXPECT_TRUE(Refresh().IsWindowEnabled());
  EXPECT_EQ(panel.CurrentServerLabel()->GetWindowText(), "One");

  hl::SelectComboItem(*panel.ServerList(), 1);
  ClickChange(panel);
  EXPECT_EQ(Engine().Navigations().back(), servers[1].url);
  EXPECT_EQ(dialog_->StartAddress(), servers[1].url);
  Refresh().EnableWindow(true);
  // Refresh goes to the start address, which the change replaced, so the long address must survive
  // being stored as well as being used once.
  ASSERT_TRUE(dialog_->RunCommand(game::CommandIdForType(game::buttontype::kRefresh)));
  EXPECT_EQ(Engine().Navigations().back(), servers[1].url) << "the reload too";

  // Logout comes last because it ends the game window.
  hl::ClickControl(*panel.GetDlgItem(CSERVERLISTDLG::kLogoutId));
  ASSERT_EQ(starts_.size(), 1u);
  EXPECT_EQ(starts_[0].second, logout) << "the new instance's one argument, whole";
}

// A change to an address the window refuses (past the address limit) changes nothing: the shown
// server's page is not reloaded undrawn, and the refresh button stays enabled.
TEST_F(ServerListPanel, AChangeTheWindowRefusesLeavesThePageAsItWas) {
  Engine().Load(fixtures::kGameStartAddress);
  ASSERT_TRUE(hl::State(*dialog_->Browser()).redraw);
  const std::size_t navigations = Engine().Navigations().size();
  const std::string tooLong = ServerUrl(0) + "&t=" + std::string(base::kMaxAddressBytes, 't');
  EXPECT_FALSE(dialog_->ChangeServer(tooLong));
  EXPECT_EQ(Engine().Navigations().size(), navigations) << "nothing loaded, the old address neither";
  EXPECT_EQ(dialog_->StartAddress(), fixtures::kGameStartAddress);
  EXPECT_TRUE(hl::State(*dialog_->Browser()).redraw);
  EXPECT_TRUE(Refresh().IsWindowEnabled()) << "a later change is not refused for good";
}

TEST_F(ServerListPanel, LogoutEndsTheWindowAndRestartsWithTheAddressAsOneArgument) {
  CSERVERLISTDLG& panel = OpenPanel();
  ui::CWnd& logout = *panel.GetDlgItem(CSERVERLISTDLG::kLogoutId);

  // The click comes before any answer has arrived, while the logout address is still empty.
  hl::ClickControl(logout);
  EXPECT_TRUE(starts_.empty()) << "no logout address yet: nothing happens";
  EXPECT_TRUE(hl::State(*dialog_).visible);

  // The space and the quote would split or alter the argument if it were pasted into a command
  // line. The start is expected to receive the text unquoted and unchanged.
  const std::string address = "http://127.0.0.1:9/login?logout=1&next=a b\"c";
  panel.TakeAnswers({std::nullopt, std::nullopt, address});
  hl::ClickControl(logout);
  ASSERT_EQ(starts_.size(), 1u);
  // The program to start is the running executable itself, so logout leads to a new instance of
  // it.
  EXPECT_EQ(starts_[0].first, sys::ExecutablePath());
  EXPECT_EQ(starts_[0].second, address);
  EXPECT_FALSE(hl::State(*dialog_).visible) << "the game window has ended";
}

}  // namespace
