#pragma once
// GameDialogCallback: window.external for the game page and for the GM chat page. The game
// window creates one for its browser and the GM chat window one for its own; whoever holds it,
// every call acts on the game window it was made with, and does nothing when there is none or
// once that window has ended.
//
//   JsCallClient(code[, value])  100  1 end, 2 restart and end, 3 and 5 accepted, 4 customer
//                                     service address, 6 title text "<title>-<value>"
//   getGsName(name)              101  the GM's name: chat window title, GM chat button shown
//   getNewMsg()                  102  a waiting chat message: the GM chat button blinks
//   Is360Game()                  103  a re-layout, once the window has been restored
//
// Names are matched exactly; no method returns a value to script.
#include <string>
#include <string_view>

#include "web/ExternalObject.h"

namespace game {

class IPageBridge;

inline constexpr int kJsCallClientId = 100;
inline constexpr int kGetGsNameId = 101;
inline constexpr int kGetNewMsgId = 102;
inline constexpr int kIs360GameId = 103;

// The value of codes 4, 5 and 6 fits a field of this many bytes (terminator included).
inline constexpr std::size_t kJsCallValueCapacity = 256;

// The code of a JsCallClient call from its first argument. A string gives the decimal integer
// it starts with (leading blanks and a sign allowed, 0 without digits); an integer of the
// host-integer kinds (VT_INT, VT_UINT) gives its value; anything else gives 0, a script number
// too, on both engines: pages pass the code as a string.
int JsCallCode(const web::Value& argument);

// The number of UTF-16 units of a code page 936 text: one per character, single- or double-byte.
int Utf16Units(std::string_view cp936);

}  // namespace game

class GameDialogCallback : public web::ExternalObject {
 public:
  // `window`: the game window every call acts on; null for none. Not owned.
  explicit GameDialogCallback(game::IPageBridge* window);
  // Its methods act through this object: it stays where it was made.
  GameDialogCallback(const GameDialogCallback&) = delete;
  GameDialogCallback& operator=(const GameDialogCallback&) = delete;

 private:
  // The window while it lives; null otherwise.
  game::IPageBridge* LiveWindow() const;
  web::CallReply JsCallClient(const web::Arguments& arguments);
  web::CallReply GetGsName(const web::Arguments& arguments);
  web::CallReply GetNewMsg(const web::Arguments& arguments);
  web::CallReply Is360Game(const web::Arguments& arguments);

  game::IPageBridge* window_;
};
