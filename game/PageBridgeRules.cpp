/*
 * Decides from plain values which domain counts as the game site, what kind of page has finished
 * loading, and which span the GM chat button takes. The functions keep no state, so equal input
 * gives equal answers.
 */
#include "game/PageBridgeRules.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "base/WebAddress.h"
#include "web/OperatorHosts.h"

namespace game {

std::string EffectiveGameSiteDomain(std::string_view configured, std::string_view gameAddress) {
  if (!configured.empty()) return std::string(configured);
  std::optional<base::WebAddress> address = base::ParseWebAddress(gameAddress);
  return address ? std::move(address->host) : std::string();
}

CompletedDocument ClassifyCompletedDocument(std::string_view url, std::string_view gameSiteDomain) {
  const std::optional<base::WebAddress> address = base::ParseWebAddress(url);
  if (!address || (address->scheme != "http" && address->scheme != "https")) return CompletedDocument::Other;
  if (web::HostInDomain(address->host, gameSiteDomain)) return CompletedDocument::GameSite;
  constexpr std::uint32_t kTestNetwork = (192u << 24) | (168u << 16) | (1u << 8), kTestNetworkMask = 0xFFFFFF00u;
  const std::optional<std::uint32_t> ip = web::ParseIPv4(address->host);
  if (ip && (*ip & kTestNetworkMask) == kTestNetwork) return CompletedDocument::LocalTestNetwork;
  return CompletedDocument::Other;
}

ButtonSpan GmChatButtonSpan(int configuredX, int pictureWidth, int nameUnits, int charWidth) {
  const long long width = static_cast<long long>(nameUnits) * charWidth;
  // Names are at most 255 bytes, so the width stays far inside int.
  const int w = width > 1 << 20 ? 1 << 20 : static_cast<int>(width);
  // With x 100, picture width 60 and 5 units of 14, w is 70 and x becomes 90; the right end stays
  // at 160.
  return {configuredX + pictureWidth - w, w};
}

}  // namespace game
