/*
 * Holds the decisions behind the server list panel, free of any window. List positions double as
 * server indexes, from building the items to checking the selection.
 */
#include "game/ServerListLogic.h"

#include "base/FixedText.h"
#include "game/GameLayout.h"

namespace game {

namespace {
// The configured title takes part in the new title up to this field size (terminator included).
constexpr std::size_t kConfiguredTitleCapacity = 129;
}  // namespace

ServerListView BuildServerList(const platform::ServerTable& servers, std::string_view currentName) {
  ServerListView view;
  view.items.reserve(servers.size());
  for (std::size_t i = 0; i < servers.size(); ++i) {
    view.items.emplace_back(servers[i].name);
    // The loop runs on after a match, so with equal names at 1 and 4, position 4 is selected.
    if (!currentName.empty() && servers[i].name == currentName) view.selected = static_cast<int>(i);
  }
  return view;
}

bool CanChangeServer(int selected, std::size_t serverCount, bool hasRefreshButton, bool refreshEnabled) {
  if (selected < 0 || static_cast<std::size_t>(selected) >= serverCount) return false;
  return !hasRefreshButton || refreshEnabled;
}

// The title is cut before the insertion, so a first "-" beyond byte 128 is lost and no server name
// is inserted.
std::string TitleForServer(std::string_view configuredTitle, std::string_view serverName) {
  return InsertServerName(base::CutToCapacity(configuredTitle, kConfiguredTitleCapacity), serverName);
}

}  // namespace game
