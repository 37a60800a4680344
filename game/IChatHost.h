#pragma once
// What the GM chat window may ask of the game window that made it: to be hidden by its own close
// button. The GM's name travels the other way: the game window hands it to the chat window and
// takes back what the chat window made of it (CGmChatWnd::ShowGmName).
//
// User-interface thread only.
namespace game {

class IChatHost {
 public:
  virtual void HideGmChat() = 0;

 protected:
  ~IChatHost() = default;
};

}  // namespace game
