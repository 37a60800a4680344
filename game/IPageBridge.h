#pragma once
// What the pages' window.external objects (GameDialogCallback, the game page's and the GM chat
// page's) may ask of the game window, and nothing more. Every answer goes one way: the window
// acts and returns; nothing calls back into the page during the call.
//
// User-interface thread only.
#include <string>
#include <string_view>

#include "game/EndingLatch.h"
#include "web/ScriptValue.h"

namespace game {

class IPageBridge {
 public:
  // False before the window is made and after it has ended: a page that kept its object then
  // reaches nothing.
  virtual bool IsLive() const = 0;
  // Ends the game window (its modal run returns), once per request.
  virtual void EndGameWindow(EndingRequest request) = 0;
  // Starts a new instance of the client with `argument` as its one argument (none when empty),
  // once per request and at most once per process.
  virtual void RestartProgram(EndingRequest request, const std::string& argument) = 0;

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

 protected:
  ~IPageBridge() = default;
};

}  // namespace game
