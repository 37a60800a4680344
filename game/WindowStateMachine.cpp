#include "game/WindowStateMachine.h"

namespace game {

Mode WindowState::Shown() const {
  switch (away) {
    case Away::Tray:
      return Mode::Tray;
    case Away::TrayMinimised:
    case Away::Minimised:
      return Mode::Minimised;
    case Away::None:
      break;
  }
  if (IsFullScreen()) return Mode::FullScreen;
  return IsMaximised() ? Mode::Maximised : Mode::Normal;
}

namespace {

// A size command. On screen it moves the window (again, also when it is in that state already: a
// work area may have changed); under full screen, the tray or a minimise it only changes the
// size state the window returns to, so nothing jumps out from under the layer on top.
Step Size(WindowState s, SizeState size) {
  const bool covered = s.IsFullScreen() || s.away != Away::None;
  s.size = size;
  if (covered) return {s, Effect::RememberSize};
  return {s, size == SizeState::Maximised ? Effect::ShowMaximised : Effect::ShowNormal};
}

Step EnterFullScreen(WindowState s, FullScreenSource source) {
  s.fullScreen = source;
  return {s, Effect::EnterFullScreen};
}

Step LeaveFullScreen(WindowState s, bool pageMustLeave) {
  s.fullScreen = FullScreenSource::None;
  return {s, Effect::LeaveFullScreen, pageMustLeave};
}

Step ShowFromTray(WindowState s) {
  s.away = Away::None;
  return {s, Effect::ShowFromTray};
}

}  // namespace

// One case per input; each answer is a row of tests/unit/GameWindowStateTest.cpp.
Step Next(const WindowState& state, const Input& input) {
  WindowState s = state;
  const bool onScreen = s.away == Away::None;
  switch (input.kind) {
    case InputKind::Maximise:
      return Size(s, SizeState::Maximised);
    case InputKind::Restore:
      return Size(s, SizeState::Normal);
    case InputKind::BandDoubleClick:
      // The band of a full-screen window is the page's: it toggles nothing.
      if (!onScreen || s.IsFullScreen()) return {s};
      return Size(s, s.IsMaximised() ? SizeState::Normal : SizeState::Maximised);
    case InputKind::ToggleFullScreen:
      if (!onScreen) return {s};
      // The player's word ends any full screen, the page's own too (which the page is then told).
      if (s.IsFullScreen()) return LeaveFullScreen(s, s.fullScreen == FullScreenSource::Page);
      return EnterFullScreen(s, input.source);
    case InputKind::PageFullScreen:
      if (input.on) {
        // Already full screen (by the player): it stays the player's, to be left by the player.
        if (!onScreen || s.IsFullScreen()) return {s};
        return EnterFullScreen(s, FullScreenSource::Page);
      }
      // The page leaves only the full screen it asked for. Away (the tray, a minimise), nothing
      // moves: a placement now would bring the window back on screen. The window follows the
      // page once it is back (CGameDialog asks again then).
      if (s.fullScreen != FullScreenSource::Page || !onScreen) return {s};
      return LeaveFullScreen(s, false);
    case InputKind::HideToTray:
      // From the screen, or from a minimise (Alt+D bound to the tray on a minimised window).
      if (s.away == Away::Tray || s.away == Away::TrayMinimised) return {s};
      s.away = input.on ? Away::Tray : Away::TrayMinimised;
      return {s, input.on ? Effect::HideToTray : Effect::MinimiseForTray};
    case InputKind::TrayRefused:
      if (s.away != Away::Tray) return {s};
      s.away = Away::TrayMinimised;
      return {s, Effect::MinimiseForTray};
    case InputKind::TrayClick:
      return ShowFromTray(s);
    case InputKind::HotKey:
      // Hidden (in the tray, or by anything else), or minimised in the tray's place: back. A
      // window on screen, or one the player minimised himself, runs the hot key's action.
      if (!input.on || (s.away == Away::TrayMinimised && input.iconic)) return ShowFromTray(s);
      // Not hidden and not iconic: whatever lay over it, the platform has taken away.
      if (!input.iconic) s.away = Away::None;
      return {s, Effect::RunHotKeySlot};
    case InputKind::Minimise:
      if (!onScreen) return {s};
      s.away = Away::Minimised;
      return {s, Effect::Minimise};
    case InputKind::PlatformRestored:
      if (s.away == Away::Minimised || s.away == Away::TrayMinimised) s.away = Away::None;
      return {s};
  }
  return {s};
}

std::string_view ModeName(Mode mode) {
  switch (mode) {
    case Mode::Normal:
      return "normal";
    case Mode::Maximised:
      return "maximised";
    case Mode::FullScreen:
      return "full screen";
    case Mode::Tray:
      return "tray";
    case Mode::Minimised:
      return "minimised";
  }
  return "?";
}

std::string_view SourceName(FullScreenSource source) {
  switch (source) {
    case FullScreenSource::None:
      return "none";
    case FullScreenSource::Command:
      return "command";
    case FullScreenSource::Key:
      return "key";
    case FullScreenSource::Page:
      return "page";
  }
  return "?";
}

}  // namespace game
