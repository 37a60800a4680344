#pragma once
// A read-only picture of the game window's state as a player would describe it: which state it
// is in and what it returns to, how far set-up came, the title, whether the GM chat button may
// show and blinks, the tray icon, the function keys. The window makes one on request
// (CGameDialog::View); the trace writes its transitions from it and the tests read it, so both
// see the same thing.
#include <string>
#include <string_view>

#include "game/PageBridgeRules.h"
#include "game/TitleButtonRules.h"
#include "game/WindowStateMachine.h"
#include "ui/Geometry.h"

namespace game {

// Where set-up stopped: the first step that failed, or Done. What the window has then is the
// set-up failure table of docs/game.md: without the sheet nothing is built, without the browser
// no buttons, a refused button stops at that button, without the logo no key bindings, no
// layout on resizing and no GM chat window.
enum class SetUpStop : std::uint8_t { NotRun, SpriteSheet, Browser, TitleButton, Logo, Done };
std::string_view SetUpStopName(SetUpStop stop);

struct GameWindowView {
  WindowState window;
  SetUpStop setUp = SetUpStop::NotRun;
  bool initialised = false;  // set-up finished: resizing lays out
  std::string titleText;
  ui::Size minimumTrackSize;
  ui::Rect browserRectAtSetUp;
  // The GM chat button shows only once the page has named the GM (or a message blinks it).
  bool gmChatUnavailable = true;
  // The GM chat button's entry as the page's GM name made it (the configured one before).
  ButtonSpan gmChatSpan;
  bool chatBlinking = false;
  bool chatWindowExists = false;
  bool trayIconShown = false;
  KeyActionTable keyActions{};
};

}  // namespace game
