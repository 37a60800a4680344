#pragma once
// The title-bar buttons' rules as plain functions: what each button type sends and how it is
// made and shown, which function key runs which window action, and the looks of the blinking
// GM chat button.
#include <array>
#include <vector>

#include "config/SkinConfig.h"

namespace game {

// Button types of the gamebutton<n> entries.
namespace buttontype {
inline constexpr int kLink = 1;
inline constexpr int kClose = 5;
inline constexpr int kMaximise = 6;
inline constexpr int kMinimise = 7;
inline constexpr int kTray = 8;
inline constexpr int kRestore = 10;
inline constexpr int kFullScreen = 11;
inline constexpr int kService = 12;
inline constexpr int kServerList = 13;
inline constexpr int kGmChat = 14;
inline constexpr int kRefresh = 15;
inline constexpr int kClearCache = 16;
inline constexpr int kInert = 17;
inline constexpr int kWithCheckBox = 18;
}  // namespace buttontype

// A button sends this command to the game window.
inline constexpr int kButtonCommandBase = 180;
constexpr int CommandIdForType(int type) { return kButtonCommandBase + type; }
// The check box beside a type 18 button.
inline constexpr int kCheckBoxId = 197;

// How a button of a type is made.
struct ButtonTypeRule {
  int drawMode = 0;            // 0 picture at its own size, 1 stretched to the button
  bool hiddenAtCreation = false;
  bool takesAddress = false;   // the entry's url becomes the button's address
  bool withCheckBox = false;
};
ButtonTypeRule RuleForType(int type);

// Whether a button of this type shows once the window is shown again (after full screen) in the
// given size state. The GM chat button needs the page's word first; the server list button
// never shows; maximise and restore each show in the state they lead out of.
bool ShownAfterLeavingFullScreen(int type, bool maximised, bool gmChatUnavailable);

// ---- function keys

enum class KeyAction {
  None,
  CloseButton,        // as the close button: the GM chat window goes, then close with confirmation
  HideToTray,
  ToggleFullScreen,
  Minimise,
  Maximise,
  Restore,
  ConfirmClearCache,
  ConfirmClose,       // close with confirmation; the GM chat window is left alone
};

// Slot k (1 to 12) holds the action of function key Fk; slot 0 is unused.
using KeyActionTable = std::array<KeyAction, 13>;
// Slot 9 is never run by F9: it is the action of the Alt+D hot key.
inline constexpr int kHotKeySlot = 9;

// Fills the table from the configuration entries (not the created buttons), in this order:
// buttons of type 5, 8, 11, 7, 6, 10, then menus of type 2, 1, 3; within each, entries in list
// order. A later binding of a slot replaces an earlier one; shortCut values outside 1..12 bind
// nothing.
KeyActionTable BindKeyActions(const std::vector<config::GameButton>& buttons,
                              const std::vector<config::MenuItem>& menus);
// The action a function key press runs from the message filter (never slot 9); None for other keys.
KeyAction FunctionKeyAction(const KeyActionTable& table, int virtualKey);

// ---- what a button's command or a key's action does

enum class WindowCommand {
  None,               // no handler: the click does nothing
  CloseButton,        // the GM chat window goes, then close with confirmation
  ConfirmClose,       // close with confirmation; the GM chat window is left alone
  Maximise,
  Minimise,
  HideToTray,
  Restore,
  ToggleFullScreen,
  ToggleServerList,
  OpenGmChat,
  RefreshGame,
  ConfirmClearCache,
  Inert,              // handled, and does nothing (type 17)
};
// The command of a title-bar button's id (180 + type); None for a type without a handler.
WindowCommand CommandForId(int id);
// The command a function key's (or Alt+D's) action runs; None for KeyAction::None.
WindowCommand CommandForKeyAction(KeyAction action);

// ---- the blinking GM chat button

// Frame numbers of a picture's three looks.
struct ButtonLooks {
  int normal = 0;
  int pressed = 1;
  int hover = 2;
  friend bool operator==(ButtonLooks a, ButtonLooks b) {
    return a.normal == b.normal && a.pressed == b.pressed && a.hover == b.hover;
  }
};
inline constexpr ButtonLooks kRestingLooks{0, 1, 2};
// One blink tick: with the phase set, the hover frame becomes the normal look (and back).
constexpr ButtonLooks BlinkLooks(bool phase) { return phase ? ButtonLooks{2, 1, 0} : kRestingLooks; }
inline constexpr int kBlinkPeriodMs = 500;

}  // namespace game
