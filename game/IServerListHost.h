#pragma once
// What the server list panel may ask of the game window that made it, and nothing more.
//
// User-interface thread only.
#include <optional>
#include <string>
#include <string_view>

#include "game/EndingLatch.h"

namespace game {

class IServerListHost {
 public:
  // False once the window has ended: the panel's actions then do nothing.
  virtual bool IsLive() const = 0;
  // Whether the refresh button is enabled (it is disabled from a change of server until the
  // new page has loaded); no value when the skin has no refresh button.
  virtual std::optional<bool> RefreshEnabled() const = 0;
  // The game page goes to `address`, undrawn and with the refresh button disabled until it has
  // loaded; refresh returns there from then on. False, with nothing changed, when the window
  // refuses the address (past the address limit).
  [[nodiscard]] virtual bool ChangeServer(const std::string& address) = 0;
  // The title becomes the configured one with `serverName` inserted.
  virtual void SetServerTitlePart(std::string_view serverName) = 0;
  // The logout: ends the window and starts the client on the logout address (see IPageBridge).
  virtual void EndGameWindow(EndingRequest request) = 0;
  virtual void RestartProgram(EndingRequest request, const std::string& argument) = 0;

 protected:
  ~IServerListHost() = default;
};

}  // namespace game
