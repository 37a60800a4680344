/*
 * Decides how a loaded page's address is treated and how wide the GM chat button becomes. The
 * domain from EffectiveGameSiteDomain is meant for ClassifyCompletedDocument, which searches for
 * it as plain text.
 */
#include "game/PageBridgeRules.h"

namespace game {

std::string EffectiveGameSiteDomain(std::string_view configured, std::string_view gameAddress) {
  if (!configured.empty()) return std::string(configured);
  // scheme://[user@]host[:port]/...
  const std::size_t scheme = gameAddress.find("://");
  if (scheme == std::string_view::npos) return {};
  std::string_view rest = gameAddress.substr(scheme + 3);
  // The path goes first, so that an "@" or ":" inside it is not taken for part of the host.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  // A bracketed IPv6 host contains colons itself, so it is kept up to its "]"; without one, npos +
  // 1 wraps to 0 and the result is empty.
  if (!rest.empty() && rest.front() == '[') return std::string(rest.substr(0, rest.find(']') + 1));
  return std::string(rest.substr(0, rest.find(':')));
}

CompletedDocument ClassifyCompletedDocument(std::string_view url, std::string_view gameSiteDomain) {
  if (!gameSiteDomain.empty() && url.find(gameSiteDomain) != std::string_view::npos) {
    return CompletedDocument::GameSite;
  }
  if (url.find("192.168.1") != std::string_view::npos) return CompletedDocument::LocalTestNetwork;
  return CompletedDocument::Other;
}

ButtonSpan GmChatButtonSpan(int configuredX, int pictureWidth, int nameUnits, int charWidth) {
  const long long width = static_cast<long long>(nameUnits) * charWidth;
  // Names are at most 255 bytes, so the width stays far inside int.
  const int w = width > 1 << 20 ? 1 << 20 : static_cast<int>(width);
  // With configuredX -200, a picture 80 wide and 3 units of 14, the span is x -162, width 42: the
  // right end stays at -120.
  return {configuredX + pictureWidth - w, w};
}

}  // namespace game
