#pragma once
// The launcher window's rules as plain functions over plain data: what each configured link
// becomes, which address the page area opens, which navigations are the game's, when the page
// area may be shown, the keys the two windows keep from the dialogs, and the start text taken
// from the command line.
#include <string>
#include <string_view>
#include <vector>

#include "config/SkinConfig.h"
#include "ui/Geometry.h"
#include "web/BrowserEngine.h"
#include "web/OperatorHosts.h"

namespace launcher {

// Control ids of the launcher's children.
inline constexpr int kLinkButtonIdBase = 200;  // + the link's type (1 link, 2 minimise, 3 close)
inline constexpr int kMinimiseId = 202;
inline constexpr int kCloseId = 203;
inline constexpr int kFirstPageAreaId = 150;   // + the number of page areas made before it

// A link's url when the key is missing: a link without an address.
inline constexpr char kNoAddress[] = "_blank";

enum class LinkKind { Button, PageArea };

struct LinkPlan {
  int number = 0;  // the link's 1-based number: its section link<n> and its pictures <n>_*.png
  LinkKind kind = LinkKind::Button;
  int controlId = 0;
  int type = 0;
  ui::Point topLeft;     // buttons take their size from the normal picture
  ui::Rect rect;         // page areas: their rectangle in the launcher window
  std::string address;   // where the button or the page area goes; empty: nowhere
  std::string normalPicture, downPicture, overPicture;  // buttons only
};

// The links in configuration order: types 1 to 3 become picture buttons, type 4 page areas;
// every other type leaves no trace.
std::vector<LinkPlan> PlanLinks(const std::vector<config::LinkItem>& links);

// The address a link's url stands for: "_blank" (the default of a missing key) is none.
std::string LinkAddress(std::string_view url);

// What a page area opens first: the start text when there is one, else its link's address
// (empty: it stays on the blank page).
std::string PageAreaAddress(std::string_view startText, const LinkPlan& area);

// What the launcher makes of a navigation of its page area.
enum class NavigationKind {
  Other,          // followed inside the page area
  GameAddress,    // the game: captured, the launcher closes
  ForeignHost,    // the marker, but not on an operator's host (an advert's address): followed
  FromInnerFrame, // the marker on an operator's host, but for a frame of the page: followed
};

// A navigation is the game's address when it is an http or https address whose host is one of
// the operator's (`hosts`, the scheme aside) and whose text after the host (path, query,
// fragment) contains the marker, case-sensitive; and, where the engine can tell, when it is for
// the page area's top document. The host is never searched for the marker, and any frame of
// the login page (an advert, a captcha) can reach an address of its own choosing: only the
// operator's hosts choose the game page and its session key. An empty marker switches the
// capture off: it would be contained in every address, the blank page of the set-up included.
NavigationKind ClassifyNavigation(std::string_view url, std::string_view marker, const web::OperatorHosts& hosts,
                                  web::NavigatingDocument document);

// Whether a completed document shows the page area: any document but the blank page and
// script addresses.
bool RevealsPageArea(std::string_view url);

// What a window of the pair does with a key before the dialogs' own keyboard handling.
enum class KeyVerdict {
  NotHandled,  // passed on as not handled, without the dialog's processing (Enter, Escape)
  Swallowed,   // reported as handled: nothing receives it
  Default,     // the dialog's own processing
};
// `pictureWindow`: the per-pixel-alpha window (which also keeps function keys and shortcuts
// from the page); otherwise its companion.
KeyVerdict FilterLauncherKey(int virtualKey, unsigned modifiers, bool pictureWindow);

// The launcher's start text from the command line (without the program name): the first
// argument, or empty. An argument past the address limit (base::kMaxAddressBytes) is refused
// (empty), because a cut address would be a different address.
std::string StartTextFromArguments(const std::vector<std::string>& arguments);

}  // namespace launcher
