#pragma once
// What the game window's satellites (the server list panel, the GM chat window) and the pages'
// window.external objects may ask of the game window, and nothing more. The game window
// implements it and hands itself to each of them when it makes them.
//
// User-interface thread only.
#include <optional>
#include <string>
#include <string_view>

#include "web/ScriptValue.h"

namespace game {

class IGameWindow {
 public:
  // False before the window is made and after it has ended: a page that kept its object then
  // reaches nothing.
  virtual bool IsLive() const = 0;

  // Ends the game window: its modal run returns.
  virtual void EndGameWindow() = 0;
  // Starts a new instance of the client with `argument` as its one argument (none when empty).
  virtual void RestartProgram(const std::string& argument) = 0;

  // ---- what the game page asks
  // The customer-service button opens `address` from now on.
  virtual void SetServiceAddress(std::string_view address) = 0;
  // The title becomes "<configured title>-<part>"; the window lays out and the page redraws.
  virtual void SetPageTitlePart(std::string_view part) = 0;
  // A layout, once the window has been in its normal state.
  virtual void PageAskedForLayout() = 0;
  // The page named its GM (getGsName): the chat window takes the name, the chat button shows.
  virtual void AnnounceGm(const web::Arguments& arguments) = 0;
  // A chat message waits (getNewMsg): the GM chat button blinks, while there is a chat window.
  virtual void NewChatMessage() = 0;

  // ---- what the GM chat window asks
  // The GM chat button takes `name` (`units` UTF-16 units) as caption, becomes as wide as the
  // name with its right end kept, shows, and the window lays out again.
  virtual void ShowGmChatButton(const std::string& name, int units) = 0;
  virtual void StartChatBlink() = 0;
  virtual void HideGmChat() = 0;

  // ---- what the server list panel asks
  // Whether the refresh button is enabled (it is disabled from a change of server until the
  // new page has loaded); no value when the skin has no refresh button.
  virtual std::optional<bool> RefreshEnabled() const = 0;
  // The game page goes to `address`, undrawn and with the refresh button disabled until it has
  // loaded; refresh returns there from then on.
  virtual void ChangeServer(const std::string& address) = 0;
  // The title becomes the configured one with `serverName` inserted.
  virtual void SetServerTitlePart(std::string_view serverName) = 0;

 protected:
  ~IGameWindow() = default;
};

}  // namespace game
