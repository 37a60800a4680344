#include "launcher/LauncherRules.h"

#include <optional>

#include "base/WebAddress.h"
#include "ui/Messages.h"

namespace launcher {

std::string LinkAddress(std::string_view url) { return url == kNoAddress ? std::string() : std::string(url); }

std::vector<LinkPlan> PlanLinks(const std::vector<config::LinkItem>& links) {
  std::vector<LinkPlan> plans;
  int pageAreas = 0;
  for (std::size_t i = 0; i < links.size(); ++i) {
    const config::LinkItem& link = links[i];
    LinkPlan plan;
    // Skipped entries count too, so pictures stay tied to the entry's position: types 1, 9, 4 give
    // plans numbered 1 and 3.
    plan.number = static_cast<int>(i) + 1;
    plan.type = link.type;
    plan.topLeft = {link.x, link.y};
    plan.address = LinkAddress(link.url);
    if (link.type >= 1 && link.type <= 3) {
      plan.kind = LinkKind::Button;
      // The id follows the type, not the number: each type 2 link gets 202, the minimise command,
      // wherever it stands in the list.
      plan.controlId = kLinkButtonIdBase + link.type;
      const std::string prefix = "config/" + std::to_string(plan.number);
      plan.normalPicture = prefix + "_n.png";
      plan.downPicture = prefix + "_d.png";
      plan.overPicture = prefix + "_o.png";
    } else if (link.type == 4) {
      plan.kind = LinkKind::PageArea;
      // Counts page areas only, giving 150, then 151; the companion listens to the events of 150
      // alone.
      plan.controlId = kFirstPageAreaId + pageAreas++;
      plan.rect = {link.x, link.y, link.x + link.width, link.y + link.height};
    } else {
      continue;
    }
    plans.push_back(std::move(plan));
  }
  return plans;
}

std::string PageAreaAddress(std::string_view startText, const LinkPlan& area) {
  return startText.empty() ? area.address : std::string(startText);
}

NavigationKind ClassifyNavigation(std::string_view url, std::string_view marker, const web::OperatorHosts& hosts,
                                  web::NavigatingDocument document) {
  if (marker.empty()) return NavigationKind::Other;
  const std::optional<base::WebAddress> address = base::ParseWebAddress(url);
  if (!address || (address->scheme != "http" && address->scheme != "https")) return NavigationKind::Other;
  // What follows the authority, which ends where base::ParseWebAddress ends it.
  const std::size_t authority = url.find("//") + 2;
  const std::size_t rest = url.find_first_of("/?#\\", authority);
  if (rest == std::string_view::npos || url.find(marker, rest) == std::string_view::npos) return NavigationKind::Other;
  if (!hosts.AllowsHost(address->host)) return NavigationKind::ForeignHost;
  if (document == web::NavigatingDocument::Frame) return NavigationKind::FromInnerFrame;
  return NavigationKind::GameAddress;
}

bool RevealsPageArea(std::string_view url) {
  return url.find("about:blank") == std::string_view::npos && url.find("javascript") == std::string_view::npos;
}

namespace {

// Keys that type a character (letters, digits, space, the number pad, punctuation): with Shift
// they give capitals and symbols, which the login page needs.
bool TypesCharacter(int key) {
  return key == 0x20 || (key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A) || (key >= 0x60 && key <= 0x6F) ||
         (key >= 0xBA && key <= 0xC0) || (key >= 0xDB && key <= 0xDF) || key == 0xE2;
}

bool IsModifierKey(int key) { return key == ui::key::kShift || key == ui::key::kControl || key == ui::key::kMenu; }

}  // namespace

KeyVerdict FilterLauncherKey(int virtualKey, unsigned modifiers, bool pictureWindow) {
  // Tested before the window is considered, so both windows treat these two keys alike.
  if (virtualKey == ui::key::kReturn || virtualKey == ui::key::kEscape) return KeyVerdict::NotHandled;
  if (!pictureWindow) return KeyVerdict::Default;
  // Function keys and shortcuts would reach the page (reload, new window, printing, ...).
  if (virtualKey >= ui::key::kF1 && virtualKey <= ui::key::kF12) return KeyVerdict::Swallowed;
  // Must precede the modifier tests: Shift types no character itself, so its own press could be
  // swallowed below.
  if (IsModifierKey(virtualKey)) return KeyVerdict::Default;
  // Comes before the Shift test, so Ctrl+Shift+A is swallowed although A types a character.
  if (modifiers & ui::modifier::kControl) return KeyVerdict::Swallowed;
  // Shift+A (0x41) goes on to the dialog, while Shift+Tab (0x09) stops here.
  if ((modifiers & ui::modifier::kShift) && !TypesCharacter(virtualKey)) return KeyVerdict::Swallowed;
  return KeyVerdict::Default;
}

std::string StartTextFromArguments(const std::vector<std::string>& arguments) {
  // The empty test must come first, since front() needs an element.
  if (arguments.empty() || !base::FitsAddressLimit(arguments.front())) return {};
  return arguments.front();
}

}  // namespace launcher
