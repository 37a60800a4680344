// Input a test injects, delivered as the platform would: activation and the platform controls'
// own press-and-click here; everything else through the framework's input routing.
#include "ui/headless/HeadlessPeer.h"

namespace ui::headless {
namespace {

// Raises the top-level window only when another one is active, so repeated clicks in one window
// leave the z-order alone.
void Activate(CWnd* target) {
  CWnd* top = target->GetTopLevelParent();
  if (top && top->IsWindow() && The().active != top) PeerOf(*top)->BringToForeground();
}

PointerSpot SpotAt(Point screen) {
  CWnd* under = WindowFromPoint(screen);
  // The flag is true only for a window whose area the framework handles itself; it is false over a
  // platform control and where there is no window at all.
  return {under, under && !IsPlatformControl(PeerOf(*under)->state_.kind), screen, 0};
}

void SendDown(Point screen, bool doubleClick) {
  Backend& b = The();
  b.cursor = screen;
  const PointerSpot spot = SpotAt(screen);
  // A window holding the capture gets the press wherever the pointer is, even outside every
  // window.
  CWnd* target = Router().Capture() ? Router().Capture() : spot.window;
  if (!target) return;
  Activate(target);
  if (Router().Press(spot, doubleClick) == InputRouter::Outcome::Consumed) return;
  // A platform control: it takes the focus and is pressed; the click comes with the release.
  if (!target->IsWindowEnabled()) return;
  // Remembered until the release, which makes a click only if it lands on the same control. The
  // peer's destructor clears it if the control goes away in between.
  b.pressedControl = target;
  if (target->GetStyle() & style::kTabStop) target->SetFocus();
  backend::DispatchMouse(*target, doubleClick ? msg::kLButtonDblClk : msg::kLButtonDown, 0,
                         target->ScreenToClient(screen), screen);
}

}  // namespace

Point CenterOf(const CWnd& window) {
  const Rect r = window.GetWindowRect();
  // Integer division: edges at 10 and 21 give 15.
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

void MouseMove(Point screen) {
  The().cursor = screen;
  Router().Move(SpotAt(screen));
}

void MouseDown(Point screen) { SendDown(screen, false); }

void MouseUp(Point screen) {
  Backend& b = The();
  b.cursor = screen;
  const PointerSpot spot = SpotAt(screen);
  CWnd* pressed = b.pressedControl;
  // Cleared before the router sees the release, so a release it consumes cannot leave an old press
  // behind to pair with a later one.
  b.pressedControl = nullptr;
  if (Router().Release(spot) == InputRouter::Outcome::Consumed) return;
  CWnd* target = spot.window;
  if (!target || !target->IsWindowEnabled()) return;
  // The button-up handler may destroy the window. The token is taken beforehand and checked before
  // the target is touched again.
  std::weak_ptr<CWnd*> alive = target->AliveToken();
  backend::DispatchMouse(*target, msg::kLButtonUp, 0, target->ScreenToClient(screen), screen);
  if (!alive.expired() && pressed == target) ClickControl(*target);
}

// Both releases can complete a click, so an automatic check box is toggled twice and ends as it
// began. Only the second press is sent as a double click.
void DoubleClick(Point screen) {
  MouseDown(screen);
  MouseUp(screen);
  SendDown(screen, true);
  MouseUp(screen);
}

void Click(Point screen) {
  MouseDown(screen);
  MouseUp(screen);
}

namespace {

void SendKey(CWnd* target, bool down, int virtualKey, unsigned modifiers) {
  CWnd* window = target ? target : The().focus;
  if (!window || !window->IsWindow()) return;
  // Tells the router whether the framework handles this window's keys itself; a platform control's
  // keys may come back unconsumed and are dispatched below.
  const bool ownArea = !IsPlatformControl(PeerOf(*window)->state_.kind);
  if (Router().Key(*window, ownArea, down, virtualKey, modifiers) == InputRouter::Outcome::Consumed) return;
  // A platform control: the application's pre-translation, then the control's own handling.
  backend::DispatchKey(*window, down ? msg::kKeyDown : msg::kKeyUp, virtualKey, modifiers);
}

}  // namespace

void KeyDown(int virtualKey, unsigned modifiers, CWnd* target) { SendKey(target, true, virtualKey, modifiers); }
void KeyUp(int virtualKey, unsigned modifiers, CWnd* target) { SendKey(target, false, virtualKey, modifiers); }

void PressKey(int virtualKey, unsigned modifiers, CWnd* target) {
  // The window is settled once, so the key-up goes where the key-down went even if handling the
  // key moves the focus. If the key closed the window, no key-up is sent.
  CWnd* window = target ? target : The().focus;
  if (!window) return;
  std::weak_ptr<CWnd*> alive = window->AliveToken();
  KeyDown(virtualKey, modifiers, window);
  if (!alive.expired() && window->IsWindow()) KeyUp(virtualKey, modifiers, window);
}

}  // namespace ui::headless
