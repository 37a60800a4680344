// The game page bridge on the headless backend: the rules as tables (JsCallClient's code, the
// completed-document kinds, the GM chat button's span), window.external of the game page and of
// the GM chat page acting on the application's game window, the document-complete handling, and
// the GM chat window itself.
#include <gtest/gtest.h>

#include "base/Trace.h"
#include "game/CGmChatWnd.h"
#include "game/CGameDialog.h"
#include "game/GameDialogCallback.h"
#include "game/PageBridgeRules.h"
#include "sys/Process.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GameWindowFixture.h"
#include "tests/support/SamplePackage.h"
#include "ui/headless/HeadlessMessageBox.h"
#include "ui/headless/HeadlessUi.h"
#include "web/headless/HeadlessBrowser.h"

namespace {

namespace hl = ui::headless;
namespace hlweb = web::headless;
using ui::Rect;
using web::Value;

// ---------------------------------------------------------------- rules

TEST(PageBridgeRules, JsCallCodeFromEachArgumentType) {
  // A string is read as a number from its front: leading blanks are skipped, one sign is allowed,
  // and reading stops at the first character that is not a digit, so "  -3x" gives -3. With no
  // digit at the front the code is 0, as for "S12". Too many digits stop at 2147483647 instead of
  // wrapping into some other code.
  struct Case {
    Value argument;
    int code;
  } cases[] = {
      {Value::String("6"), 6},
      {Value::String("  -3x"), -3},
      {Value::String("+4;"), 4},
      {Value::String("12abc"), 12},
      {Value::String("S12"), 0},
      {Value::String(""), 0},
      {Value::String("99999999999"), 2147483647},
      {Value::HostInt(6), 6},    // VT_INT / VT_UINT: the value
      {Value::HostInt(-2), -2},
      {Value::Int(6), 0},        // a script number (VT_I4; a JS integer on WebKit)
      {Value::Double(6.0), 0},
      {Value::Double(1.5), 0},
      {Value::Bool(true), 0},
      {Value::Null(), 0},
      {Value(), 0},
      {Value::Object(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(game::JsCallCode(c.argument), c.code) << c.argument.Describe();
}

// The count decides how wide the GM chat button becomes, so a two-byte code page 936 character
// must count once: "GM" and two such characters are 6 bytes but 4 units.
TEST(PageBridgeRules, Utf16UnitsCountCharactersNotBytes) {
  EXPECT_EQ(game::Utf16Units(""), 0);
  EXPECT_EQ(game::Utf16Units("GM"), 2);
  EXPECT_EQ(game::Utf16Units("GM\xD0\xA1\xC3\xC0"), 4);  // "GM小美"
  EXPECT_EQ(game::Utf16Units("a\x81"), 2) << "a lead byte at the end counts alone";
}

// The kind decides what a finished document may do to the window: GameSite reveals and sizes the
// browser, LocalTestNetwork reveals it without sizing, and Other changes nothing.
TEST(PageBridgeRules, CompletedDocumentKinds) {
  using game::CompletedDocument;
  struct Case {
    const char* url;
    const char* domain;
    CompletedDocument kind;
  } cases[] = {
      {"about:blank", ".game.example", CompletedDocument::Other},
      {"http://www.other.example/", ".game.example", CompletedDocument::Other},
      {"http://s1.game.example/play", ".game.example", CompletedDocument::GameSite},
      {"http://s1.GAME.example/play", ".game.example", CompletedDocument::Other},  // as written
      {"http://192.168.1.20/game", ".game.example", CompletedDocument::LocalTestNetwork},
      {"http://192.168.10.2/game", ".game.example", CompletedDocument::LocalTestNetwork},  // contains it
      {"http://192.168.2.1/game", ".game.example", CompletedDocument::Other},
      {"http://127.0.0.1:8765/game/enter", "127.0.0.1", CompletedDocument::GameSite},
      {"about:blank", "", CompletedDocument::Other},  // no domain matches nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::ClassifyCompletedDocument(c.url, c.domain), c.kind) << c.url << " / " << c.domain;
  }
}

// A configured domain wins even when the address has a different host, as in the first row.
// Otherwise the host is cut out of the address: user name, port, path and query go, while the
// brackets of an IPv6 host stay, so the colons inside them are not taken for the start of a port.
TEST(PageBridgeRules, WithoutAConfiguredDomainTheGameAddressHostIsTheGameSite) {
  struct Case {
    const char* configured;
    const char* address;
    const char* domain;
  } cases[] = {
      {".game.example", "http://127.0.0.1:8765/game", ".game.example"},
      {"", "http://s1.game.example:8080/enter?skey=1", "s1.game.example"},
      {"", "https://user@play.example/x", "play.example"},
      {"", "http://[::1]:80/x", "[::1]"},
      {"", "http://host.example?x=1", "host.example"},
      {"", "about:blank", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(game::EffectiveGameSiteDomain(c.configured, c.address), c.domain) << c.address;
}

// A negative x counts from the right edge of the window, and the button must keep its right end
// while its width follows the name. Here the right end is -555 + 43 = -512; two characters of 14
// pixels make 28, so the left end becomes -512 - 28 = -540.
TEST(PageBridgeRules, GmChatButtonKeepsItsRightEnd) {
  // The sample's GM chat entry (x -555, picture 43 wide) and "GM" with 14-pixel characters.
  EXPECT_EQ(game::GmChatButtonSpan(-555, 43, 2, 14), (game::ButtonSpan{-540, 28}));
  // Four characters need 4 * 14 = 56 pixels, and -512 - 56 = -568. With no characters the span
  // shrinks to nothing at the right end itself, -512.
  EXPECT_EQ(game::GmChatButtonSpan(-555, 43, 4, 14), (game::ButtonSpan{-568, 56}));
  EXPECT_EQ(game::GmChatButtonSpan(-555, 43, 0, 14), (game::ButtonSpan{-512, 0}));
  // The same rule holds for an x counted from the left: 100 + 43 = 143 is the right end, and 143 -
  // 28 = 115. Leaving out the last argument must give the same result as passing 14.
  EXPECT_EQ(game::GmChatButtonSpan(100, 43, 2), (game::ButtonSpan{115, 28})) << "the fixed width is 14";
}

// ---------------------------------------------------------------- the windows

constexpr const char* kStartAddress = fixtures::kGameStartAddress;

// The base fixture builds the game window that D() returns. The helpers look up the browser, the
// buttons and the entries again at each call instead of keeping them, so they still fit after a
// test runs TearDown and SetUp itself to get a second window.
class PageBridge : public fixtures::GameWindowTest {
 protected:
  // The game address is the operator's, as the application notes it before the game window
  // opens; only the operator's documents reach the bridge.
  void BeforeCreate() override { run_->NoteOperatorAddress(kStartAddress); }
  const config::CSkinPackage& SamplePackage() const { return run_->Package(); }

  hlweb::FakeBrowser& Engine() { return *hlweb::FakeBrowser::Of(*D().Browser()); }
  skin::CxSkinButton& Button(int type) {
    skin::CxSkinButton* button = D().FindButton(type);
    EXPECT_NE(button, nullptr) << "type " << type;
    return *button;
  }
  // window.external.<name>(arguments) from the game page.
  std::optional<web::CallReply> Call(std::string_view name, const web::Arguments& arguments = {}) {
    // The call is made in the name of the start address, which BeforeCreate noted as the
    // operator's. An empty result means the page does not know the name; a reply whose acted is
    // false means the method was found but had no window to work on.
    return Engine().CallExternalFrom(kStartAddress, name, arguments);
  }
  // Finds the entry through the button of type 14, the GM chat button. getGsName writes the new x
  // and width into this entry, so the tests read it again after each call to see the span that the
  // next layout will use.
  const config::GameButton& ChatEntry() {
    return D().Entries()[static_cast<std::size_t>(D().EntryIndexOf(Button(14)))];
  }
  bool Visible(const ui::CWnd& window) { return hl::State(window).visible; }
};

TEST_F(PageBridge, TheGameAndChatPagesSeeTheFourMethodsByExactName) {
  // Both callback objects must publish the same names under the same ids, since Invoke is
  // addressed by id and the chat page's calls act on the same game window.
  for (web::ExternalObject* object : {&D().PageCallback(), &D().ChatWindow()->PageCallback()}) {
    std::vector<std::pair<std::string, int>> methods;
    for (const auto& m : object->Methods()) methods.emplace_back(m.name, m.dispatchId);
    EXPECT_EQ(methods, (std::vector<std::pair<std::string, int>>{
                           {"JsCallClient", 100}, {"getGsName", 101}, {"getNewMsg", 102}, {"Is360Game", 103}}));
  }
  EXPECT_EQ(Engine().PageExternal(), &D().PageCallback());
  // The arguments would change the title if any of these spellings were taken for JsCallClient,
  // which is why the title is compared once more after the loop.
  for (const char* name : {"jscallclient", "JSCALLCLIENT", "GetGsName", "getgsname", "is360game", "Is360game"}) {
    EXPECT_FALSE(Call(name, {Value::String("6"), Value::String("x")})) << name << " is unknown to the page";
  }
  EXPECT_EQ(D().TitleText(), "Tamsel-Online");
}

TEST_F(PageBridge, JsCallClientCodesArgumentTypesAndValues) {
  const std::string v255(255, 'v'), v256(256, 'v');
  const std::string base = "Tamsel-Online";
  const std::string link = "http://127.0.0.1:8765/service";
  // Code 6 puts its text behind the configured title, code 4 sets the customer-service address and
  // turns ";" into "&"; the other codes listed change neither. A text of 256 bytes is refused
  // whole, while one of 255 is accepted and the finished title is then cut: 13 + 1 + 255 = 269
  // bytes become 255.
  struct Case {
    const char* what;
    web::Arguments arguments;
    std::string title;  // the title text after the call
    std::string link;   // the customer-service button's address after the call
  } cases[] = {
      {"6 and S12", {Value::String("6"), Value::String("S12")}, base + "-S12", link},
      {"6 with leading blanks", {Value::String(" 6x"), Value::String("S13")}, base + "-S13", link},
      {"6 as a script number", {Value::Int(6), Value::String("S14")}, base, link},
      {"6 as a double", {Value::Double(6), Value::String("S14")}, base, link},
      {"6 as a host integer", {Value::HostInt(6), Value::String("S15")}, base + "-S15", link},
      {"6 alone", {Value::String("6")}, base, link},
      {"6 with a number value", {Value::String("6"), Value::Int(5)}, base, link},
      {"6 with a null value", {Value::String("6"), Value::Null()}, base, link},
      {"6 with 255 bytes", {Value::String("6"), Value::String(v255)}, (base + "-" + v255).substr(0, 255), link},
      {"6 with 256 bytes", {Value::String("6"), Value::String(v256)}, base, link},
      {"6 with Chinese", {Value::String("6"), Value::String("\xD2\xBB\xC7\xF8")}, base + "-\xD2\xBB\xC7\xF8", link},
      {"4 and an address", {Value::String("4"), Value::String("help?a=1;b=2")}, base, "help?a=1&b=2"},
      {"4 alone", {Value::String("4")}, base, link},
      {"4 with 256 bytes", {Value::String("4"), Value::String(v256)}, base, link},
      {"4 as a script number", {Value::Int(4), Value::String("x")}, base, link},
      {"3", {Value::String("3")}, base, link},
      {"5 and x", {Value::String("5"), Value::String("x")}, base, link},
      {"9", {Value::String("9")}, base, link},
      {"0", {Value::String("0"), Value::String("x")}, base, link},
      {"S12 (no digits)", {Value::String("S12"), Value::String("x")}, base, link},
      {"no arguments", {}, base, link},
  };
  for (const Case& c : cases) {
    // Title and address are put back before each row. Otherwise a row that expects no change would
    // find the text left by an earlier row.
    D().SetTitleText(base);
    Button(12).SetLinkUrl(link);
    const std::optional<web::CallReply> reply = Call("JsCallClient", c.arguments);
    ASSERT_TRUE(reply) << c.what;
    // acted is true for the rows without effect too: it tells that the call was answered, not that
    // something changed. The checks on title and address below show whether it did.
    EXPECT_TRUE(reply->acted) << c.what;
    EXPECT_EQ(reply->value, Value()) << c.what << ": nothing goes back to script";
    EXPECT_EQ(D().TitleText(), c.title) << c.what;
    EXPECT_EQ(Button(12).LinkUrl(), c.link) << c.what;
    EXPECT_TRUE(Visible(D())) << c.what;
    EXPECT_TRUE(starts_.empty()) << c.what;
  }
}

TEST_F(PageBridge, TitleCodeUsesTheConfiguredTitleEachTimeAndPaintsIt) {
  Call("JsCallClient", {Value::String("6"), Value::String("S12")});
  Call("JsCallClient", {Value::String("6"), Value::String("S13")});
  // The suffix is added to the configured title, not to the text now shown; building on the shown
  // text would give "Tamsel-Online-S12-S13" here.
  EXPECT_EQ(D().TitleText(), "Tamsel-Online-S13");
  bool drawn = false;
  for (const hl::DrawOp& op : hl::Paint(D())) drawn = drawn || (op.kind == hl::DrawOp::Kind::Text && op.text == "Tamsel-Online-S13");
  EXPECT_TRUE(drawn);
}

TEST_F(PageBridge, CodeOneEndsTheWindowAndCodeTwoRestartsFirst) {
  Call("JsCallClient", {Value::String("1")});
  EXPECT_FALSE(Visible(D()));
  EXPECT_TRUE(starts_.empty()) << "no question, no new instance";
  EXPECT_TRUE(hl::MessageBoxCalls().empty());

  // Code 1 has ended this window, so code 2 needs a fresh one. The fixture is taken down and set
  // up by hand; the framework's own TearDown then ends the second window.
  TearDown();
  SetUp();
  Call("JsCallClient", {Value::String("2")});
  ASSERT_EQ(starts_.size(), 1u);
  EXPECT_EQ(starts_[0].second, "") << "a new instance with no argument";
  EXPECT_FALSE(Visible(D()));
  EXPECT_TRUE(hl::MessageBoxCalls().empty());
}

TEST_F(PageBridge, GetGsNameRenamesTheChatWindowAndShowsTheButtonRightAligned) {
  CGmChatWnd* chat = D().ChatWindow();
  ASSERT_NE(chat, nullptr);
  skin::CxSkinButton& button = Button(14);
  ASSERT_FALSE(Visible(button));
  // The figures below depend on these two sample values, so the test stops here if the sample
  // package has other ones.
  ASSERT_EQ(ChatEntry().x, -555);
  ASSERT_EQ(ChatEntry().width, 43);
  EXPECT_TRUE(D().GmChatUnavailable());

  // From the chat page's own object: it acts on the application's game window.
  const web::CallReply reply = chat->PageCallback().Invoke(game::kGetGsNameId, {Value::String("GM")});
  EXPECT_TRUE(reply.acted);
  EXPECT_FALSE(D().GmChatUnavailable());
  EXPECT_EQ(chat->GetWindowText(), "GM");
  EXPECT_EQ(button.GetWindowText(), "GM");
  EXPECT_TRUE(Visible(button));
  EXPECT_EQ(ChatEntry().width, 28);
  // The right end -555 + 43 = -512 stays, and the new width of 28 is taken off it. In a window
  // 1366 wide the button then reaches from 826 to 854.
  EXPECT_EQ(ChatEntry().x, -540);
  const Rect placed = hl::State(button).rect;
  EXPECT_EQ(placed, (Rect{1366 - 540, 2, 1366 - 540 + 28, 24}));

  // Again with the same name, now from the game page: nothing moves.
  Call("getGsName", {Value::String("GM")});
  // The right end is -512 whether it is taken from the first entry (-555 + 43) or from the changed
  // one (-540 + 28), so repeating a name cannot make the button wander.
  EXPECT_EQ(ChatEntry().x, -540);
  EXPECT_EQ(ChatEntry().width, 28);
  EXPECT_EQ(hl::State(button).rect, placed);

  // A longer name grows to the left; the right end stays at -555 + 43.
  Call("getGsName", {Value::String("GM\xD0\xA1\xC3\xC0")});
  EXPECT_EQ(ChatEntry().width, 56);
  EXPECT_EQ(ChatEntry().x + ChatEntry().width, -512);
  EXPECT_EQ(chat->GetWindowText(), "GM\xD0\xA1\xC3\xC0");

  // The title strip draws the name.
  bool drawn = false;
  for (const hl::DrawOp& op : hl::Paint(*chat)) {
    if (op.kind == hl::DrawOp::Kind::Text && op.text == "GM\xD0\xA1\xC3\xC0") {
      drawn = true;
      // The loop does not stop at the first match, so each drawing of the name must have this
      // position, weight and colour.
      EXPECT_EQ(op.rect.TopLeft(), (ui::Point{10, 10}));
      EXPECT_EQ(op.font.weight, 700);
      EXPECT_EQ(op.colour, static_cast<ui::Colour>(SamplePackage().Config().titleColor));
    }
  }
  EXPECT_TRUE(drawn);
}

TEST_F(PageBridge, GetGsNameWithoutATextOrTooLongChangesNothingButTheFlag) {
  for (const web::Arguments& arguments :
       std::vector<web::Arguments>{{}, {Value::Int(7)}, {Value::Null()}, {Value()}}) {
    Call("getGsName", arguments);
    EXPECT_FALSE(Visible(Button(14)));
    EXPECT_EQ(ChatEntry().width, 43);
    EXPECT_EQ(D().ChatWindow()->GetWindowText(), "");
  }
  // The flag starts out true, as the test before shows. A call without a usable text still clears
  // it, although the button stays hidden and the chat window keeps its empty caption.
  EXPECT_FALSE(D().GmChatUnavailable());

  // A name beyond 255 bytes is cut, title and caption alike, never inside a character.
  std::string longName(253, 'n');
  // This makes 253 + 2 + 2 = 257 bytes. The limit of 255 keeps the first two-byte character whole
  // and drops the second.
  longName += "\xD0\xA1\xC3\xC0";
  Call("getGsName", {Value::String(longName)});
  EXPECT_EQ(D().ChatWindow()->GetWindowText(), std::string(253, 'n') + "\xD0\xA1");
  EXPECT_EQ(Button(14).GetWindowText(), D().ChatWindow()->GetWindowText());
  // The width follows characters, not bytes: the 255 bytes that remain are 253 letters and one
  // two-byte character, 254 units in all.
  EXPECT_EQ(ChatEntry().width, 254 * game::kGmNameCharWidth);
}

TEST_F(PageBridge, GetNewMsgBlinksAndIs360GameLaysOutOnlyAfterARestore) {
  EXPECT_TRUE(Call("getNewMsg")->acted);
  EXPECT_TRUE(D().IsChatBlinking());
  // The test drives the blink itself: it fires the timers, then runs the work they left pending,
  // so it need not wait for real time to pass.
  hl::TickTimers();
  hl::RunPending();
  EXPECT_TRUE(Visible(Button(14))) << "before any getGsName, the first tick shows the button";

  const int paints = hl::State(D()).paintCount;
  EXPECT_TRUE(Call("Is360Game")->acted);
  EXPECT_EQ(hl::State(D()).paintCount, paints) << "never restored: nothing";
  // Restoring and maximising again ends in the state the window began in. What differs is that it
  // has been restored once, and that alone makes Is360Game lay out the window below.
  ASSERT_TRUE(D().RunCommand(game::CommandIdForType(game::buttontype::kRestore)));
  ASSERT_TRUE(D().RunCommand(game::CommandIdForType(game::buttontype::kMaximise)));
  const int before = hl::State(D()).paintCount;
  Call("Is360Game");
  EXPECT_GT(hl::State(D()).paintCount, before) << "restored once: a re-layout";
}

TEST_F(PageBridge, WithoutAGameWindowOrChatWindowCallsDoNothing) {
  // The chat window destroyed by the close command (the player then cancels).
  ASSERT_TRUE(D().RunCommand(game::CommandIdForType(game::buttontype::kClose)));
  // Closing destroys the chat window before the player is asked, so after a cancel the game goes
  // on without one. getGsName and getNewMsg must then still answer as done while leaving the
  // button and its entry alone.
  ASSERT_EQ(D().ChatWindow(), nullptr);
  EXPECT_TRUE(Call("getGsName", {Value::String("GM")})->acted);
  EXPECT_FALSE(Visible(Button(14)));
  EXPECT_EQ(ChatEntry().width, 43);
  Call("getNewMsg");
  EXPECT_FALSE(D().IsChatBlinking());

  // No game window: S_FALSE for three, success and nothing for JsCallClient.
  GameDialogCallback orphan(nullptr);
  for (int id : {game::kGetGsNameId, game::kGetNewMsgId, game::kIs360GameId}) {
    EXPECT_FALSE(orphan.Invoke(id, {Value::String("GM")}).acted) << id;
  }
  EXPECT_TRUE(orphan.Invoke(game::kJsCallClientId, {Value::String("1")}).acted);
  EXPECT_TRUE(Visible(D())) << "code 1 ends nothing when there is no game window";
  EXPECT_TRUE(orphan.Invoke(999, {}).acted) << "an unknown id is answered as done";

  // A game window that has ended is none either.
  GameDialogCallback kept(dialog_.get());
  // The dialog object still exists and the callback's pointer to it is not null; just its window
  // is gone. The callback must therefore ask whether the window is alive, not merely whether it
  // has a pointer.
  D().DestroyWindow();
  EXPECT_FALSE(kept.Invoke(game::kGetNewMsgId, {}).acted);
}

TEST_F(PageBridge, DocumentCompleteRevealsOnlyTheGameSite) {
  web::CWebBrowserEx& browser = *D().Browser();
  // The refresh button is disabled first, so finding it enabled later proves that the reveal did
  // it.
  Button(15).EnableWindow(false);
  // Before the reveal the browser has redraw off, so a foreign or blank document is never painted.
  // Redraw and the refresh button change together for the game site, hence the joint check.
  auto expectUndrawn = [&](const char* what) {
    EXPECT_FALSE(hl::State(browser).redraw) << what;
    EXPECT_FALSE(hl::State(Button(15)).enabled) << what;
  };

  Engine().Load("about:blank");
  expectUndrawn("about:blank");
  Engine().Load("http://localhost:9/other");
  expectUndrawn("another site");
  EXPECT_FALSE(D().Page().CallFunction("f", nullptr, nullptr)) << "no page held yet";

  // A frame of the game site inside another site's page: the frame's document becomes `page`.
  auto frame = std::make_shared<hlweb::FakeDocument>();
  // Both documents define the same function with different answers, so a call to it tells which
  // document the window currently holds as its page.
  frame->Define("where", [](const std::vector<std::string>&) { return Value::String("frame"); });
  Engine().LoadFrame("http://127.0.0.1:9/game/frame", frame);
  EXPECT_EQ(Engine().Width(), 1366) << "the maximised window's whole width";
  // The browser begins below the 27-pixel title strip of a window 728 high: 728 - 27 = 701.
  EXPECT_EQ(Engine().Height(), 701);
  EXPECT_TRUE(hl::State(browser).redraw);
  EXPECT_TRUE(hl::State(Button(15)).enabled);
  Value where;
  EXPECT_TRUE(D().Page().CallFunction("where", &where, nullptr));
  EXPECT_EQ(where, Value::String("frame"));

  // The game site's top-level document replaces it.
  auto top = std::make_shared<hlweb::FakeDocument>();
  top->Define("where", [](const std::vector<std::string>&) { return Value::String("top"); });
  Engine().Load(kStartAddress, top);
  EXPECT_TRUE(D().Page().CallFunction("where", &where, nullptr));
  EXPECT_EQ(where, Value::String("top"));

  // A later document of another site leaves `page` alone.
  Engine().LoadFrame("http://ads.example/banner");
  EXPECT_TRUE(D().Page().CallFunction("where", &where, nullptr));
  EXPECT_EQ(where, Value::String("top"));
}

TEST_F(PageBridge, RevealSizesTheBrowserToItsPlaceInTheWindowAsItStands) {
  // The page is as large as its browser: each reveal (the first load, every reload) must leave
  // the browser exactly at its place in the state the window is in, never at the set-up size.
  using game::buttontype::kFullScreen, game::buttontype::kRefresh, game::buttontype::kRestore;
  // The rows run in order on one window and each starts from the state the row before left. A
  // normal window keeps 3 pixels free at the left, right and bottom (1100 - 3 = 1097, 650 - 3 =
  // 647) and 27 at the top; a maximised one keeps just the top strip; full screen keeps nothing.
  const struct Case {
    const char* state;
    int command;  // run before the reload; 0: the first load
    Rect place;   // in the window's client area
  } cases[] = {
      {"maximised, first load", 0, {0, 27, 1366, 728}},
      {"normal (1100 x 650)", kRestore, {3, 27, 1097, 647}},
      {"full screen", kFullScreen, {0, 0, 1366, 768}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    if (c.command) {
      ASSERT_TRUE(D().RunCommand(game::CommandIdForType(c.command)));
      ASSERT_TRUE(D().RunCommand(game::CommandIdForType(kRefresh)));
    }
    Engine().Load(kStartAddress);
    EXPECT_EQ(hl::State(*D().Browser()).rect, c.place);
    EXPECT_EQ(D().BrowserPlace(), c.place);
    EXPECT_TRUE(hl::State(*D().Browser()).redraw);
  }
  // Back from full screen to the normal state the page was reloaded in before.
  ASSERT_TRUE(D().RunCommand(game::CommandIdForType(kFullScreen)));
  // The full-screen command is a toggle. The last row entered full screen from the normal state,
  // so leaving it must bring back the normal place, not the maximised one of the first row.
  EXPECT_EQ(hl::State(*D().Browser()).rect, (Rect{3, 27, 1097, 647}));
}

TEST_F(PageBridge, InFullScreenTitleAndGmCallsLeaveTheLayoutToTheReturn) {
  using namespace game::buttontype;
  // Restored once, so that Is360Game lays out too; then full screen from the maximised state.
  ASSERT_TRUE(D().RunCommand(game::CommandIdForType(kRestore)));
  ASSERT_TRUE(D().RunCommand(game::CommandIdForType(kMaximise)));
  ASSERT_TRUE(D().RunCommand(game::CommandIdForType(kFullScreen)));
  const Rect screen{0, 0, 1366, 768};
  ASSERT_EQ(hl::State(*D().Browser()).rect, screen);

  Call("JsCallClient", {Value::String("6"), Value::String("S12")});
  Call("getGsName", {Value::String("GM")});
  Call("Is360Game");
  Call("getNewMsg");
  // Outside full screen a blink tick can show the GM chat button. Firing one here checks that it
  // leaves the button hidden while the page covers the screen.
  hl::TickTimers();
  hl::RunPending();
  EXPECT_EQ(D().TitleText(), "Tamsel-Online-S12");
  EXPECT_EQ(Button(14).GetWindowText(), "GM");
  EXPECT_EQ(ChatEntry().width, 28);
  EXPECT_FALSE(D().GmChatUnavailable());
  // Still full screen: the page over the whole screen, no button and no logo over it.
  EXPECT_TRUE(D().IsFullScreen());
  EXPECT_EQ(D().GetWindowRect(), screen);
  EXPECT_EQ(hl::State(*D().Browser()).rect, screen);
  for (const auto& button : D().Buttons()) EXPECT_FALSE(Visible(*button)) << button->GetWindowText();
  EXPECT_FALSE(Visible(*D().Logo()));

  // The return lays out what the calls changed.
  ASSERT_TRUE(D().RunCommand(game::CommandIdForType(kFullScreen)));
  EXPECT_EQ(D().GetWindowRect(), fixtures::kGameWorkArea);
  EXPECT_EQ(hl::State(*D().Browser()).rect, (Rect{0, 27, 1366, 728}));
  EXPECT_TRUE(Visible(Button(14)));
  // The width of 28 was stored in the entry during full screen, and the return places the button
  // from it: 1366 - 540 = 826 to 854.
  EXPECT_EQ(hl::State(Button(14)).rect, (Rect{1366 - 540, 2, 1366 - 540 + 28, 24}));
  EXPECT_TRUE(D().IsChatBlinking()) << "and it blinks on";
  bool drawn = false;
  for (const hl::DrawOp& op : hl::Paint(D())) drawn = drawn || (op.kind == hl::DrawOp::Kind::Text && op.text == "Tamsel-Online-S12");
  EXPECT_TRUE(drawn);
}

TEST_F(PageBridge, DocumentCompleteOnTheLocalTestNetworkDrawsWithoutSizing) {
  // The window reads its configuration while it is being built, so the change must be in place
  // before SetUp runs again; on the window already open it would come too late.
  adjust_ = [](config::SkinConfig& config) { config.gameSiteDomain = ".game.example"; };
  TearDown();
  SetUp();
  Button(15).EnableWindow(false);
  auto document = std::make_shared<hlweb::FakeDocument>();
  document->Define("f", [](const std::vector<std::string>&) { return Value::Int(1); });
  Engine().Load(kStartAddress);  // 127.0.0.1 is not the game site now
  EXPECT_FALSE(hl::State(*D().Browser()).redraw);
  Engine().Load("http://192.168.1.20/game", document);
  EXPECT_TRUE(hl::State(*D().Browser()).redraw);
  EXPECT_EQ(Engine().Width(), -1) << "not sized";
  EXPECT_FALSE(hl::State(Button(15)).enabled) << "refresh untouched";
  // The document is still held as the page, so script calls reach it even though the browser was
  // not sized and refresh stayed disabled.
  EXPECT_TRUE(D().Page().CallFunction("f", nullptr, nullptr));
}

// ---------------------------------------------------------------- the GM chat window

TEST_F(PageBridge, ChatWindowGeometryColoursAndControls) {
  CGmChatWnd& chat = *D().ChatWindow();
  // The window is 438 x 413 and sits in the middle of a 1366 x 728 area: (1366 - 438) / 2 = 464
  // and (728 - 413) / 2 = 157, rounded down.
  EXPECT_EQ(chat.GetWindowRect(), (Rect{464, 157, 902, 570}));
  EXPECT_EQ(chat.GetClientRect(), (Rect{0, 0, 438, 413}));

  skin::CxSkinButton* close = chat.CloseButton();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(hl::State(*close).rect, (Rect{404, 2, 432, 28})) << "434 - 28 - 2, 2; picture 4 is 28 x 26";
  EXPECT_EQ(close->GetDlgCtrlID(), 185);
  EXPECT_EQ(close->Tag(), 5);

  web::CWebBrowserEx* page = chat.Browser();
  ASSERT_NE(page, nullptr);
  // The page leaves 28 pixels at the top for the title strip and the close button, and 2 at each
  // other side: 438 - 2 = 436 and 413 - 2 = 411.
  EXPECT_EQ(hl::State(*page).rect, (Rect{2, 28, 436, 411}));
  EXPECT_EQ(page->GetDlgCtrlID(), 170);
  EXPECT_TRUE(hlweb::FakeBrowser::Of(*page)->Navigations().empty()) << "no chat address from the platform here";

  const auto& ops = hl::Paint(chat);
  ASSERT_FALSE(ops.empty());
  // The fill has to come first, since it covers the whole client area and would wipe out anything
  // painted before it.
  EXPECT_EQ(ops[0].kind, hl::DrawOp::Kind::Fill);
  EXPECT_EQ(ops[0].colour, CGmChatWnd::kBackground);
  EXPECT_EQ(ops[0].rect, (Rect{0, 0, 438, 413}));
  std::vector<std::pair<ui::Point, ui::Point>> lines;
  for (const hl::DrawOp& op : ops) {
    if (op.kind != hl::DrawOp::Kind::Line) continue;
    EXPECT_EQ(op.colour, ui::Rgb(139, 111, 47));
    EXPECT_EQ(op.width, 4);
    lines.emplace_back(op.from, op.to);
  }
  // The vectors are compared in painting order: top, right, left, then bottom edge.
  EXPECT_EQ(lines, (std::vector<std::pair<ui::Point, ui::Point>>{
                       {{0, 0}, {438, 0}}, {{438, 0}, {438, 413}}, {{0, 0}, {0, 413}}, {{0, 413}, {438, 413}}}));

  const std::optional<ui::CtlColorAnswer> colours = chat.OnCtlColor(close, ui::CtlColorKind::Button);
  ASSERT_TRUE(colours);
  EXPECT_EQ(colours->textColour, ui::Rgb(200, 167, 66));
  EXPECT_TRUE(colours->transparentText);
  EXPECT_EQ(colours->background, ui::Rgb(0, 0, 0));
}

TEST_F(PageBridge, TheGameAndChatBrowsersTraceUnderIdsOfTheirOwn) {
  // Both browsers are control 170 of their own windows; a trace reader must tell them apart.
  fixtures::TempDir dir;
  const std::string path = dir.Path("trace.jsonl").string();
  {
    fixtures::ScopedEnv trace("TAMSEL_TRACE", path.c_str());
    trace::ReloadSettingForTests();
    EXPECT_TRUE(D().Browser()->Navigate("http://127.0.0.1/game"));
    EXPECT_TRUE(D().ChatWindow()->Browser()->Navigate("http://127.0.0.1/chat"));
  }
  // The variable has its former value again once the scope ends. Reading the setting anew keeps
  // later tests from tracing into this temporary file.
  trace::ReloadSettingForTests();
  const auto bytes = fixtures::ReadFile(path);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find(R"("event":"navigate","id":170,"url":"http://127.0.0.1/game")"), std::string::npos) << text;
  // The chat browser's control id is 170 as well, yet its trace line says 171, so the trace id is
  // separate from the control id.
  EXPECT_NE(text.find(R"("event":"navigate","id":171,"url":"http://127.0.0.1/chat")"), std::string::npos) << text;
}

TEST_F(PageBridge, ChatWindowShowsHidesDragsAndKeepsEnterForItsPage) {
  CGmChatWnd& chat = *D().ChatWindow();
  ASSERT_TRUE(D().RunCommand(game::CommandIdForType(game::buttontype::kGmChat)));
  EXPECT_TRUE(Visible(chat));

  // Any point of the frame or the title strip drags the window.
  const Rect before = chat.GetWindowRect();
  // Hit tests take screen coordinates, so the points are built from the window's rectangle.
  // Answering Caption leaves the moving to the system's usual title-bar drag.
  EXPECT_EQ(chat.OnNcHitTest({before.left + 200, before.top + 12}), ui::HitCode::Caption);
  EXPECT_EQ(chat.OnNcHitTest({before.left + 1, before.bottom - 1}), ui::HitCode::Caption);
  hl::MouseDown({before.left + 200, before.top + 12});
  hl::MouseMove({before.left + 230, before.top + 52});
  hl::MouseUp({before.left + 230, before.top + 52});
  // The mouse went from (200, 12) to (230, 52) relative to the window, so the window moves by 30
  // and 40 without changing size.
  EXPECT_EQ(chat.GetWindowRect(), before.Offset(30, 40));

  // Each completed document of the chat page shows the page area.
  web::CWebBrowserEx& page = *chat.Browser();
  // Hidden first, so that the page being visible afterwards can be put down to the completed
  // document.
  page.ShowWindow(ui::ShowCommand::Hide);
  hlweb::FakeBrowser::Of(page)->Load("http://127.0.0.1:9/gmchat");
  EXPECT_TRUE(Visible(page));

  // Enter in the page: flagged for the game window's filter, which takes the flag.
  hl::KeyDown(ui::key::kReturn, 0, &page);
  EXPECT_FALSE(chat.TakeEnterPressed()) << "the game window's filter already took it";
  EXPECT_TRUE(hl::MessageBoxCalls().empty()) << "Enter triggers nothing in the game window";
  EXPECT_TRUE(Visible(D()));
  ui::Message enter;
  enter.target = &page;
  enter.id = ui::msg::kKeyDown;
  enter.wParam = static_cast<std::uintptr_t>(ui::key::kReturn);
  // Handing the message straight to the chat window bypasses the game window's filter, so the flag
  // is still there for the test to take. Taking it clears it, and the second call must return
  // false, or one key press would count twice.
  chat.PreTranslateMessage(enter);
  EXPECT_TRUE(chat.TakeEnterPressed());
  EXPECT_FALSE(chat.TakeEnterPressed());

  // Its close button hides it, without reloading; the GM chat command shows it again.
  hl::Click(hl::CenterOf(*chat.CloseButton()));
  EXPECT_FALSE(Visible(chat));
  EXPECT_TRUE(Visible(D())) << "the chat's close button does not close the game";
  EXPECT_TRUE(hl::MessageBoxCalls().empty());
  ASSERT_TRUE(D().RunCommand(game::CommandIdForType(game::buttontype::kGmChat)));
  EXPECT_TRUE(Visible(chat));
}

}  // namespace
