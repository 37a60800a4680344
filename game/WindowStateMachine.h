#pragma once
// The game window's states and the ways between them, as one plain unit: normal, maximised over
// the work area, full screen (entered from the command, a function key or the page itself),
// hidden to the tray, minimised. Each state lies on top of another and remembers it: full screen
// returns to the size state it was entered from, the tray and minimising return to whatever was
// shown before (full screen included).
//
// The window feeds it inputs (what the player, the page or the platform asked for) and carries
// out the one effect each answer names with the platform's placement operations; the machine
// itself never touches a window. A new way into a state (a page's request, a DPI change) is a new
// input and a new row of its table, not a new branch in the window class.
#include <cstdint>
#include <string_view>

namespace game {

// The size state below everything else.
enum class SizeState : std::uint8_t { Normal, Maximised };

// Who put the window into full screen; None while it is not.
enum class FullScreenSource : std::uint8_t { None, Command, Key, Page };

// What lies over the shown window: nothing, the tray (hidden, an icon in the notification area),
// the tray's stand-in where there is no notification area (minimised in its place), or the
// player's own minimise.
enum class Away : std::uint8_t { None, Tray, TrayMinimised, Minimised };

// What the player sees, from the top layer down.
enum class Mode : std::uint8_t { Normal, Maximised, FullScreen, Tray, Minimised };

struct WindowState {
  SizeState size = SizeState::Normal;
  FullScreenSource fullScreen = FullScreenSource::None;
  Away away = Away::None;

  bool IsMaximised() const { return size == SizeState::Maximised; }
  bool IsFullScreen() const { return fullScreen != FullScreenSource::None; }
  Mode Shown() const;
  friend bool operator==(const WindowState& a, const WindowState& b) {
    return a.size == b.size && a.fullScreen == b.fullScreen && a.away == b.away;
  }
  friend bool operator!=(const WindowState& a, const WindowState& b) { return !(a == b); }
};

enum class InputKind : std::uint8_t {
  Maximise,          // the maximise command (button, key)
  Restore,           // the restore command (button, key)
  BandDoubleClick,   // a double-click on the title band: toggles the size state
  ToggleFullScreen,  // the full-screen command; `source` says whether from the button or a key
  PageFullScreen,    // the page entered (`on`) or left its own full screen
  HideToTray,        // the tray command; `on`: the system has a notification area
  TrayClick,         // a show click on the tray icon
  TrayRefused,       // the notification area refused the icon the tray command added
  HotKey,            // Alt+D; `on`: the window is visible, `iconic`: it is minimised
  Minimise,          // the minimise command
  PlatformRestored,  // the platform brought a minimised window back (the task bar)
};

struct Input {
  InputKind kind;
  FullScreenSource source = FullScreenSource::Command;
  bool on = false;
  bool iconic = false;

  static Input Of(InputKind kind) { return {kind}; }
  static Input FullScreenBy(FullScreenSource source) { return {InputKind::ToggleFullScreen, source}; }
  static Input PageFullScreen(bool entered) { return {InputKind::PageFullScreen, FullScreenSource::Page, entered}; }
  static Input HideToTray(bool trayAvailable) { return {InputKind::HideToTray, FullScreenSource::Command, trayAvailable}; }
  static Input HotKey(bool visible, bool iconic) { return {InputKind::HotKey, FullScreenSource::Command, visible, iconic}; }
};

// The one thing the window does for an input, with the platform's operations.
enum class Effect : std::uint8_t {
  None,             // nothing to do (the input does not apply in this state)
  ShowMaximised,    // as large as the work area, then a layout
  ShowNormal,       // back to the restore rectangle (the first time: centred), then a layout
  EnterFullScreen,  // the page over the whole screen, no buttons, no logo
  LeaveFullScreen,  // back to the placement before full screen, in the size state to return to
  HideToTray,       // an icon in the notification area, the window hidden
  MinimiseForTray,  // no notification area: minimised, so it can always be brought back
  Minimise,
  ShowFromTray,     // shown again (restored when it was minimised for the tray), icon removed
  RunHotKeySlot,    // the window is on screen: Alt+D runs the action bound to slot 9
  RememberSize,     // a size command while something lies over the size state: nothing moves
                    // now; the state to return to is the new size
};

struct Step {
  WindowState state;  // the state after the input
  Effect effect = Effect::None;
  // The window left a full screen the page had asked for, on the player's word: the page must be
  // told to leave its own full screen too.
  bool pageMustLeaveFullScreen = false;
};

// The answer for `input` in `state`: the table of the unit (WindowStateMachine.cpp).
Step Next(const WindowState& state, const Input& input);

// The window's current state and its moves. Starts in the normal size state, shown: set-up's
// closing Maximise is its first move.
class WindowStateMachine {
 public:
  const WindowState& State() const { return state_; }
  // Moves on and says what the window has to do.
  Step Apply(const Input& input) {
    const Step step = Next(state_, input);
    state_ = step.state;
    return step;
  }

 private:
  WindowState state_;
};

// Names for the trace and test messages.
std::string_view ModeName(Mode mode);
std::string_view SourceName(FullScreenSource source);

}  // namespace game
