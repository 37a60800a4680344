#include "web/EngineKeys.h"

#include "ui/Messages.h"

namespace web {
namespace {

// The platform's virtual key codes the rule names beyond those of ui/Messages.h.
namespace vk {
constexpr int kHome = 0x24;
constexpr int kNumpad0 = 0x60;
constexpr int kAdd = 0x6B;
constexpr int kSubtract = 0x6D;
constexpr int kBrowserBack = 0xA6;
constexpr int kBrowserHome = 0xAC;  // back, forward, refresh, stop, search, favourites, home
constexpr int kOemPlus = 0xBB;
constexpr int kOemMinus = 0xBD;
}  // namespace vk

// Ctrl with these letters: new window, print, find, open (two keys), save, reload, and the
// engine's panes and lists (search, history, favourites, feeds, add and organise favourites),
// and close, which would end the page's window.
bool IsEngineControlLetter(int key) {
  switch (key) {
    case 'N': case 'P': case 'F': case 'O': case 'L': case 'S': case 'R':
    case 'E': case 'H': case 'I': case 'J': case 'D': case 'B': case 'W':
      return true;
    default:
      return false;
  }
}

bool IsZoomKey(int key) {
  return key == vk::kOemPlus || key == vk::kAdd || key == vk::kOemMinus || key == vk::kSubtract || key == '0' ||
         key == vk::kNumpad0;
}

}  // namespace

bool IsEngineKey(int virtualKey, unsigned modifiers, bool inEditableField) {
  const bool control = (modifiers & ui::modifier::kControl) != 0;
  const bool alt = (modifiers & ui::modifier::kAlt) != 0;
  // The keyboard's own browser keys.
  if (virtualKey >= vk::kBrowserBack && virtualKey <= vk::kBrowserHome) return true;
  // Find next, reload (any modifiers: Ctrl+F5 too), caret browsing.
  if (virtualKey == ui::key::F(3) || virtualKey == ui::key::F(5) || virtualKey == ui::key::F(7)) return true;
  // Back and forward; Alt+Home goes to the engine's home page.
  if (alt && (virtualKey == ui::key::kLeft || virtualKey == ui::key::kRight || virtualKey == vk::kHome)) return true;
  if (virtualKey == ui::key::kBack) return !inEditableField;
  if (control && !alt) return IsEngineControlLetter(virtualKey) || IsZoomKey(virtualKey);
  return false;
}

bool IsEngineWheel(unsigned modifiers) { return (modifiers & ui::modifier::kControl) != 0; }

}  // namespace web
