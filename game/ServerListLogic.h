#pragma once
// The server list panel's rules as plain functions over plain data: which items the list shows
// and which one starts selected, whether a change of server may start, and the game window's
// title after a change.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ServerTable.h"

namespace game {

// What the platform answered to the panel's three questions; a missing value is a query
// without result.
struct ServerListAnswers {
  std::optional<std::string> currentServerName;
  std::optional<platform::ServerTable> servers;
  std::optional<std::string> logoutUrl;
};

// The list as the combo box shows it: one item per server, in answer order, so that list
// position i always names server i. A server without a name gets an empty item rather than
// none, which would shift every later position onto the wrong server.
struct ServerListView {
  std::vector<std::string> items;
  int selected = -1;  // -1: nothing preselected
};

// `currentName` is the text the current-server label shows. The last server whose name equals
// it byte for byte is preselected; an empty text (the platform did not say) preselects nothing,
// not a nameless server.
ServerListView BuildServerList(const platform::ServerTable& servers, std::string_view currentName);

// A change may start when the selection names a server and no page load is still running: the
// game window keeps its refresh button disabled from a change until the page has loaded.
bool CanChangeServer(int selected, std::size_t serverCount, bool hasRefreshButton, bool refreshEnabled);

// The configured title (its first 128 bytes) with the server's name and "--" after its first
// "-"; a title without "-" stays as it is. At most 255 bytes.
std::string TitleForServer(std::string_view configuredTitle, std::string_view serverName);

}  // namespace game
