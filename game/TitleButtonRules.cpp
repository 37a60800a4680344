/*
 * Turns button types, menu types and key presses into rules and commands by switch and table
 * lookup, keeping no state between calls. A function key takes three steps: BindKeyActions fills a
 * table from the configuration, FunctionKeyAction picks the slot of the pressed key, and
 * CommandForKeyAction turns that slot's action into a WindowCommand. A button click gets its
 * WindowCommand in one step, from its id through CommandForId.
 */
#include "game/TitleButtonRules.h"

#include "ui/Messages.h"

namespace game {

// A type not named here gets draw mode 0, is visible at creation and has neither address nor check
// box.
ButtonTypeRule RuleForType(int type) {
  ButtonTypeRule rule;
  rule.drawMode = (type == buttontype::kServerList || type == buttontype::kGmChat) ? 1 : 0;
  rule.hiddenAtCreation = type == buttontype::kServerList || type == buttontype::kGmChat;
  rule.takesAddress = type == buttontype::kLink || type == buttontype::kService;
  rule.withCheckBox = type == buttontype::kWithCheckBox;
  return rule;
}

bool ShownAfterLeavingFullScreen(int type, bool maximised, bool gmChatUnavailable) {
  switch (type) {
    case buttontype::kServerList:
      return false;
    case buttontype::kGmChat:
      return !gmChatUnavailable;
    case buttontype::kMaximise:
      return !maximised;
    case buttontype::kRestore:
      return maximised;
    // Types without a case of their own, unknown ones included, show in either size state.
    default:
      return true;
  }
}

KeyActionTable BindKeyActions(const std::vector<config::GameButton>& buttons,
                              const std::vector<config::MenuItem>& menus) {
  KeyActionTable table{};
  table.fill(KeyAction::None);
  auto bind = [&table](int shortCut, KeyAction action) {
    // The range check also keeps a configured number from writing outside the 13 slots.
    if (shortCut >= 1 && shortCut <= 12) table[static_cast<std::size_t>(shortCut)] = action;
  };
  // The order decides who wins a shared key: with shortCut 4 on both a close and a minimise entry,
  // slot 4 ends as Minimise.
  const struct {
    int type;
    KeyAction action;
  } buttonOrder[] = {
      {buttontype::kClose, KeyAction::CloseButton},     {buttontype::kTray, KeyAction::HideToTray},
      {buttontype::kFullScreen, KeyAction::ToggleFullScreen}, {buttontype::kMinimise, KeyAction::Minimise},
      {buttontype::kMaximise, KeyAction::Maximise},     {buttontype::kRestore, KeyAction::Restore},
  };
  for (const auto& step : buttonOrder) {
    for (const config::GameButton& e : buttons) {
      if (e.type == step.type) bind(e.shortCut, step.action);
    }
  }
  // Bound after the buttons, so a menu entry takes a slot from a button with the same shortCut.
  const struct {
    int type;
    KeyAction action;
  } menuOrder[] = {{2, KeyAction::ConfirmClearCache}, {1, KeyAction::ConfirmClose}, {3, KeyAction::ToggleFullScreen}};
  for (const auto& step : menuOrder) {
    for (const config::MenuItem& m : menus) {
      if (m.type == step.type) bind(m.shortCut, step.action);
    }
  }
  return table;
}

KeyAction FunctionKeyAction(const KeyActionTable& table, int virtualKey) {
  if (virtualKey < ui::key::kF1 || virtualKey > ui::key::kF12) return KeyAction::None;
  // F5 is kF1 + 4 and gives slot 5; the check above keeps the index within 1 to 12.
  const int slot = virtualKey - ui::key::kF1 + 1;
  if (slot == kHotKeySlot) return KeyAction::None;
  return table[static_cast<std::size_t>(slot)];
}

WindowCommand CommandForId(int id) {
  // Id 185 gives 5, the close button. The check box's id 197 gives 17, so it lands on Inert.
  switch (id - kButtonCommandBase) {
    case buttontype::kClose:
      return WindowCommand::CloseButton;
    case buttontype::kMaximise:
      return WindowCommand::Maximise;
    case buttontype::kMinimise:
      return WindowCommand::Minimise;
    case buttontype::kTray:
      return WindowCommand::HideToTray;
    case buttontype::kRestore:
      return WindowCommand::Restore;
    case buttontype::kFullScreen:
      return WindowCommand::ToggleFullScreen;
    case buttontype::kServerList:
      return WindowCommand::ToggleServerList;
    case buttontype::kGmChat:
      return WindowCommand::OpenGmChat;
    case buttontype::kRefresh:
      return WindowCommand::RefreshGame;
    case buttontype::kClearCache:
      return WindowCommand::ConfirmClearCache;
    case buttontype::kInert:
      return WindowCommand::Inert;
    default:
      return WindowCommand::None;
  }
}

WindowCommand CommandForKeyAction(KeyAction action) {
  switch (action) {
    case KeyAction::None:
      return WindowCommand::None;
    case KeyAction::CloseButton:
      return WindowCommand::CloseButton;
    case KeyAction::HideToTray:
      return WindowCommand::HideToTray;
    case KeyAction::ToggleFullScreen:
      return WindowCommand::ToggleFullScreen;
    case KeyAction::Minimise:
      return WindowCommand::Minimise;
    case KeyAction::Maximise:
      return WindowCommand::Maximise;
    case KeyAction::Restore:
      return WindowCommand::Restore;
    case KeyAction::ConfirmClearCache:
      return WindowCommand::ConfirmClearCache;
    case KeyAction::ConfirmClose:
      return WindowCommand::ConfirmClose;
  }
  // Reached only by a value outside the enum; without a default case, compilers can warn about an
  // unhandled new action.
  return WindowCommand::None;
}

}  // namespace game
