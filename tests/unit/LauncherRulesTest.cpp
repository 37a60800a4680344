// The launcher's rules as tables: what each link becomes, the page area's first address, the
// game-address capture, when the page area shows, the key filters and the start text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/WebAddress.h"
#include "launcher/LauncherRules.h"
#include "ui/Messages.h"
#include "web/BrowserEngine.h"
#include "web/OperatorHosts.h"

namespace {

using launcher::KeyVerdict;
using launcher::LinkKind;

// Builds one configured link so that a table row states just the fields its case is about. The
// default address is "_blank", which the plans below turn into an empty address.
config::LinkItem Link(int type, std::string url = "_blank", int x = 0, int y = 0, int w = 0, int h = 0) {
  config::LinkItem link;
  link.type = type;
  link.url = std::move(url);
  link.x = x;
  link.y = y;
  link.width = w;
  link.height = h;
  return link;
}

// A link's number is its place in the list counted from 1, skipped links included: the fourth plan
// has number 5 because its link stands fifth. Pictures are named by that number, not by type.
// Button ids are 200 plus the type, so both type 1 links share 201 and an id alone does not tell
// them apart; page areas count up from 150.
TEST(LauncherRules, LinksOfTypesOneToFourBecomeButtonsAndPageAreasOthersLeaveNoTrace) {
  const std::vector<config::LinkItem> links = {
      Link(0, "http://zero"),
      Link(1, "http://a/", 40, 648),
      Link(2, "_blank", 1150, 22),
      Link(3, "", 1186, 22),
      Link(4, "http://login", 818, 156, 372, 436),
      Link(5, "http://five"),
      Link(4, "http://second", 1, 2, 30, 40),
      Link(1),  // no url key: a link without an address
      Link(-1),
  };
  const auto plans = launcher::PlanLinks(links);
  struct Expected {
    int number, type, id;
    LinkKind kind;
    const char* address;
    const char* normal;
  };
  const Expected expected[] = {
      {2, 1, 201, LinkKind::Button, "http://a/", "config/2_n.png"},
      {3, 2, 202, LinkKind::Button, "", "config/3_n.png"},
      {4, 3, 203, LinkKind::Button, "", "config/4_n.png"},
      {5, 4, 150, LinkKind::PageArea, "http://login", ""},
      {7, 4, 151, LinkKind::PageArea, "http://second", ""},
      {8, 1, 201, LinkKind::Button, "", "config/8_n.png"},
  };
  // This has to stop the test, since the loop takes expected[i] for each plan and a surplus plan
  // would read past the array.
  ASSERT_EQ(plans.size(), std::size(expected));
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const auto& p = plans[i];
    const Expected& e = expected[i];
    SCOPED_TRACE("link " + std::to_string(e.number));
    EXPECT_EQ(p.number, e.number);
    EXPECT_EQ(p.type, e.type);
    EXPECT_EQ(p.controlId, e.id);
    EXPECT_EQ(p.kind, e.kind);
    EXPECT_EQ(p.address, e.address);
    EXPECT_EQ(p.normalPicture, e.normal);
  }
  EXPECT_EQ(plans[0].downPicture, "config/2_d.png");
  EXPECT_EQ(plans[0].overPicture, "config/2_o.png");
  EXPECT_EQ(plans[0].topLeft, (ui::Point{40, 648}));
  // The rectangle holds edges, not a size: 818 + 372 = 1190 on the right and 156 + 436 = 592 at
  // the bottom.
  EXPECT_EQ(plans[3].rect, (ui::Rect{818, 156, 1190, 592}));
  EXPECT_TRUE(plans[3].downPicture.empty()) << "a page area has no pictures";
}

// A start text wins over the link's own address and is opened whole, query included. An empty one
// counts as none given, so the plan's address is used, even when that is empty too.
TEST(LauncherRules, ThePageAreaOpensTheStartTextElseItsLinksAddress) {
  launcher::LinkPlan area;
  area.address = "http://login";
  EXPECT_EQ(launcher::PageAreaAddress("", area), "http://login");
  EXPECT_EQ(launcher::PageAreaAddress("http://logout?x=1", area), "http://logout?x=1");
  area.address = "";  // "_blank": nowhere beyond the blank page
  EXPECT_EQ(launcher::PageAreaAddress("", area), "");
}

TEST(LauncherRules, TheGameAddressIsTheMarkerAfterTheHostOfAnOperatorsHostInTheTopDocument) {
  using launcher::NavigationKind;
  using web::NavigatingDocument;
  constexpr NavigatingDocument kTop = NavigatingDocument::Top, kFrame = NavigatingDocument::Frame,
                               kUnknown = NavigatingDocument::Unknown;
  web::OperatorHosts hosts;
  hosts.AddAddress("http://127.0.0.1:8765/login");  // the page area's login page
  hosts.AddDomain(".game.example");                  // gameSiteDomain
  const struct {
    const char* url;
    const char* marker;
    NavigatingDocument document;
    NavigationKind kind;
  } cases[] = {
      // What operators rely on: the marker in the path or in the query, on their own hosts, on
      // any port, over http or https.
      {"http://127.0.0.1:8765/game/enter?skey=ab&server=1", "/game/enter", kTop, NavigationKind::GameAddress},
      {"http://127.0.0.1/login?next=/game/enter", "/game/enter", kTop, NavigationKind::GameAddress},
      {"https://s1.game.example/play?game=1", "game=1", kTop, NavigationKind::GameAddress},
      {"http://game.example/#/game/enter", "/game/enter", kTop, NavigationKind::GameAddress},
      {"http://127.0.0.1:8765/game/enter", "/game/enter", kUnknown, NavigationKind::GameAddress},  // WebKitGTK
      // The marker in its own letter case only.
      {"http://127.0.0.1:8765/GAME/ENTER?skey=ab", "/game/enter", kTop, NavigationKind::Other},
      {"http://127.0.0.1:8765/Game/Enter", "/game/enter", kTop, NavigationKind::Other},
      {"http://127.0.0.1:8765/login", "/game/enter", kTop, NavigationKind::Other},
      // An advert's or a captcha's address: the marker on a host that is not the operator's.
      {"http://localhost:8765/advert?r=/game/enter&skey=evil", "/game/enter", kUnknown, NavigationKind::ForeignHost},
      {"http://ads.example/game/enter?skey=evil", "/game/enter", kTop, NavigationKind::ForeignHost},
      {"http://evilgame.example/game/enter", "/game/enter", kTop, NavigationKind::ForeignHost},
      {"http://game.example.evil.test/game/enter", "/game/enter", kTop, NavigationKind::ForeignHost},
      {"http://127.0.0.1:8765@evil.test/game/enter", "/game/enter", kTop, NavigationKind::ForeignHost},
      {"http://evil.test\\@127.0.0.1/game/enter", "/game/enter", kTop, NavigationKind::ForeignHost},
      // The host is never searched for the marker.
      {"http://enter.evil.test/", "enter", kTop, NavigationKind::Other},
      {"http://127.0.0.1.evil.test/", "127.0.0.1", kTop, NavigationKind::Other},
      {"http://game.example/", "game.example", kTop, NavigationKind::Other},
      {"http://user:game.example@evil.test/", "game.example", kTop, NavigationKind::Other},
      // Only web addresses.
      {"javascript:location='/game/enter'", "/game/enter", kTop, NavigationKind::Other},
      {"file:///game/enter", "/game/enter", kTop, NavigationKind::Other},
      {"about:blank", "/game/enter", kTop, NavigationKind::Other},
      // A frame of the login page, where the engine names it, chooses nothing.
      {"http://127.0.0.1:8765/game/enter?skey=evil", "/game/enter", kFrame, NavigationKind::FromInnerFrame},
      // An empty marker switches the capture off.
      {"about:blank", "", kTop, NavigationKind::Other},
      {"http://127.0.0.1:8765/game/enter", "", kTop, NavigationKind::Other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(launcher::ClassifyNavigation(c.url, c.marker, hosts, c.document), c.kind) << c.url << " / " << c.marker;
  }
}

// The fragment row rules out a comparison with the exact text about:blank, and the row with
// ABOUT:BLANK in its path shows that such an http address still counts as a document. So does an
// empty address.
TEST(LauncherRules, OnlyARealDocumentRevealsThePageArea) {
  const struct {
    const char* url;
    bool reveals;
  } cases[] = {
      {"about:blank", false},
      {"about:blank#top", false},
      {"javascript:void(0)", false},
      {"http://127.0.0.1:8765/login", true},
      {"http://127.0.0.1:8765/ABOUT:BLANK-ish", true},
      {"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(launcher::RevealsPageArea(c.url), c.reveals) << c.url;
}

// Enter and Escape take precedence over the picture window's own rules, which is why Shift+Escape
// there gives NotHandled and not Swallowed. Shift by itself does not decide: with A, 2 or minus it
// types a character and passes, with the left arrow or Tab it is swallowed.
TEST(LauncherRules, KeyFilters) {
  using ui::key::kEscape;
  using ui::key::kReturn;
  constexpr unsigned kCtrl = ui::modifier::kControl, kShift = ui::modifier::kShift;
  const struct {
    int key;
    unsigned modifiers;
    bool picture;
    KeyVerdict verdict;
  } cases[] = {
      // Enter and Escape never act as OK or Cancel, in either window.
      {kReturn, 0, false, KeyVerdict::NotHandled},
      {kEscape, 0, false, KeyVerdict::NotHandled},
      {kReturn, 0, true, KeyVerdict::NotHandled},
      {kEscape, kShift, true, KeyVerdict::NotHandled},
      // The companion leaves everything else to the dialog.
      {ui::key::F(5), 0, false, KeyVerdict::Default},
      {'N', kCtrl, false, KeyVerdict::Default},
      // The picture window keeps function keys and shortcuts from the page.
      {ui::key::kF1, 0, true, KeyVerdict::Swallowed},
      {ui::key::F(5), 0, true, KeyVerdict::Swallowed},
      {ui::key::kF12, 0, true, KeyVerdict::Swallowed},
      {'N', kCtrl, true, KeyVerdict::Swallowed},
      {'V', kCtrl | kShift, true, KeyVerdict::Swallowed},
      {0x25 /* left */, kShift, true, KeyVerdict::Swallowed},
      {0x09 /* tab */, kShift, true, KeyVerdict::Swallowed},
      // Typing goes on, capitals and symbols too.
      {'A', 0, true, KeyVerdict::Default},
      {'A', kShift, true, KeyVerdict::Default},
      {'2', kShift, true, KeyVerdict::Default},  // "@"
      {0xBD /* minus */, kShift, true, KeyVerdict::Default},
      {ui::key::kShift, kShift, true, KeyVerdict::Default},
      {0x09, 0, true, KeyVerdict::Default},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(launcher::FilterLauncherKey(c.key, c.modifiers, c.picture), c.verdict)
        << "key " << c.key << " modifiers " << c.modifiers << (c.picture ? " picture" : " companion");
  }
}

TEST(LauncherRules, StartTextIsTheFirstArgumentWhenItFits) {
  // The limit itself still fits; the row with one byte more expects an empty text, not the first
  // kMaxAddressBytes bytes.
  const std::string fits(base::kMaxAddressBytes, 'a');
  // This makes 30 + 600 = 630 bytes, so its row also fails if kMaxAddressBytes is set below that.
  const std::string signedLogout = "http://h/login?logout=1&token=" + std::string(600, 't');
  const struct {
    std::vector<std::string> arguments;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{"http://h/login?logout=1"}, "http://h/login?logout=1"},
      {{"http://first", "http://second"}, "http://first"},
      {{signedLogout}, signedLogout},  // a restart's long address arrives whole
      {{fits}, fits},
      {{fits + "b"}, ""},  // refused rather than cut into another address
  };
  for (const auto& c : cases) EXPECT_EQ(launcher::StartTextFromArguments(c.arguments), c.text);
}

}  // namespace
