#pragma once
// The page bridge's rules as plain functions: which completed documents reveal the game page,
// and where the GM chat button goes once the page has named the GM.
#include <string>
#include <string_view>

namespace game {

enum class CompletedDocument {
  Other,             // about:blank, another site: the browser stays as it is
  GameSite,          // the game site: `page` takes it, the browser is sized, drawn, refresh enabled
  LocalTestNetwork,  // a test server in 192.168.1.0/24: `page` takes the top document, drawn only
};

// The game site's domain in force: the configured one, or, when the skin sets none, the host of
// the game address (so that a skin without the key still shows its own game page).
std::string EffectiveGameSiteDomain(std::string_view configured, std::string_view gameAddress);

// A completed document's kind by the host of its http or https address, never by its text (an
// advert's address may carry the domain in its query): a host that is the game site's domain
// or a name under it (web::HostInDomain) makes it the game site; else an IPv4 host in
// 192.168.1.0/24 the local test network. An empty domain matches nothing.
CompletedDocument ClassifyCompletedDocument(std::string_view url, std::string_view gameSiteDomain);

// Every character of the GM's name on the GM chat button counts this wide: the widest character
// of the platform's default device-context font at its common size. A fixed width gives the same
// layout for the same name on every system.
inline constexpr int kGmNameCharWidth = 14;

struct ButtonSpan {
  int x = 0;
  int width = 0;
  friend bool operator==(const ButtonSpan& a, const ButtonSpan& b) { return a.x == b.x && a.width == b.width; }
};

// The GM chat button's entry for a name of `nameUnits` UTF-16 units: as wide as the name, its
// right end where the picture's right end lies at the configured x (`configuredX` +
// `pictureWidth`). A second call with the same name gives the same span.
ButtonSpan GmChatButtonSpan(int configuredX, int pictureWidth, int nameUnits, int charWidth = kGmNameCharWidth);

}  // namespace game
