/*
 * Picks the window that gets each pointer or key event and hands the event to the backend's
 * dispatch. The capture window comes first, then the window under the pointer; a press on a
 * self-drawn frame starts the move and size loop instead. While that loop runs, Move and Release
 * serve it alone, until Release ends it. The router keeps plain pointers to windows it does not
 * own, so Forget has to be called when a window goes away.
 */
#include "ui/InputRouter.h"

#include <memory>

#include "ui/UiThread.h"
#include "ui/WindowPeer.h"

namespace ui {
namespace {

// Input for a window whose top-level window is disabled goes nowhere: a modal dialog runs over it.
bool TakesInput(CWnd& window) {
  CWnd* top = window.GetTopLevelParent();
  return (!top || top->IsWindowEnabled()) && window.IsWindowEnabled();
}

bool TopLevelEnabled(CWnd& window) {
  CWnd* top = window.GetTopLevelParent();
  return !top || top->IsWindowEnabled();
}

// A top-level window's own area under the pointer, without capture: where the window's hit test
// decides between its client area and the frame it draws itself.
bool HitTested(const PointerSpot& spot, const CWnd* capture) {
  return spot.window && spot.ownArea && !capture && !spot.window->IsChild();
}

}  // namespace

InputRouter& Router() {
  static InputRouter router;
  return router;
}

InputRouter::Outcome InputRouter::Move(const PointerSpot& spot, std::optional<Cursor>* cursor) {
  TAMSEL_ASSERT_UI_THREAD();
  if (loop_.Active()) {
    CWnd* window = loop_.Window();
    // The window is moved at every step; hover, cursor and mouse messages stay untouched until the
    // loop ends.
    window->MoveWindow(loop_.Step(spot.screen), true);
    return Outcome::Consumed;
  }
  // Hover is updated before the enabled checks, so a window behind a modal dialog still gets its
  // leave notification.
  Hover(spot.window);
  if (HitTested(spot, capture_) && cursor) {
    const HitCode hit = spot.window->OnNcHitTest(spot.screen);
    Cursor chosen = Cursor::Arrow;
    if (!spot.window->OnSetCursor(hit, chosen)) chosen = DefaultCursorFor(hit);
    *cursor = chosen;
  }
  CWnd* target = capture_ ? capture_ : (spot.ownArea ? spot.window : nullptr);
  if (!target) return Outcome::NotOurs;
  if (!TakesInput(*target)) return Outcome::Consumed;
  // The point is relative to the target, not to the window under the pointer: with capture it can
  // lie outside the client area or be negative.
  backend::DispatchMouse(*target, msg::kMouseMove, spot.modifiers, target->ScreenToClient(spot.screen), spot.screen);
  return Outcome::Consumed;
}

InputRouter::Outcome InputRouter::Press(const PointerSpot& spot, bool doubleClick) {
  TAMSEL_ASSERT_UI_THREAD();
  Hover(spot.window);
  CWnd* target = capture_ ? capture_ : spot.window;
  if (!target) return Outcome::NotOurs;
  // This comes before the ownArea test so that a platform control in a blocked top-level window is
  // swallowed too, instead of being handed back to the backend as NotOurs.
  if (!TopLevelEnabled(*target)) return Outcome::Consumed;
  if (!spot.ownArea && !capture_) return Outcome::NotOurs;
  if (HitTested(spot, capture_)) {
    const HitCode hit = spot.window->OnNcHitTest(spot.screen);
    if (hit != HitCode::Client) {
      if (doubleClick) {
        // A loop still running from an earlier press must not go on dragging after the window has
        // handled the double click.
        loop_.End();
        spot.window->OnNcLButtonDblClk(hit, spot.screen);
      } else if (IsMoveHit(hit) || IsSizeHit(hit)) {
        loop_.Begin(*spot.window, hit, spot.screen);
      }
      return Outcome::Consumed;
    }
  }
  if (!target->IsWindowEnabled()) return Outcome::Consumed;
  backend::DispatchMouse(*target, doubleClick ? msg::kLButtonDblClk : msg::kLButtonDown, spot.modifiers,
                         target->ScreenToClient(spot.screen), spot.screen);
  return Outcome::Consumed;
}

InputRouter::Outcome InputRouter::Release(const PointerSpot& spot) {
  TAMSEL_ASSERT_UI_THREAD();
  if (loop_.Active()) {
    loop_.End();
    return Outcome::Consumed;
  }
  CWnd* target = capture_ ? capture_ : (spot.ownArea ? spot.window : nullptr);
  if (!target) return Outcome::NotOurs;
  if (!TakesInput(*target)) return Outcome::Consumed;
  backend::DispatchMouse(*target, msg::kLButtonUp, spot.modifiers, target->ScreenToClient(spot.screen), spot.screen);
  return Outcome::Consumed;
}

InputRouter::Outcome InputRouter::Key(CWnd& target, bool ownArea, bool down, int virtualKey, unsigned modifiers) {
  TAMSEL_ASSERT_UI_THREAD();
  if (!TopLevelEnabled(target)) return Outcome::Consumed;
  if (!ownArea) return Outcome::NotOurs;
  backend::DispatchKey(target, down ? msg::kKeyDown : msg::kKeyUp, virtualKey, modifiers);
  return Outcome::Consumed;
}

void InputRouter::Left(CWnd& window) {
  TAMSEL_ASSERT_UI_THREAD();
  if (hover_ == &window) Hover(nullptr);
}

bool InputRouter::TrackLeave(CWnd& window, bool cancel) {
  TAMSEL_ASSERT_UI_THREAD();
  if (cancel) {
    // Cancelling for a window that is not the tracked one leaves the other window's request in
    // place.
    if (leaveTracked_ != &window) return false;
    leaveTracked_ = nullptr;
    return true;
  }
  leaveTracked_ = &window;
  return true;
}

void InputRouter::BeginMoveDrag(CWnd& window, Point cursor) {
  TAMSEL_ASSERT_UI_THREAD();
  CWnd* top = window.GetTopLevelParent();
  loop_.Begin(top ? *top : window, HitCode::Caption, cursor);
}

void InputRouter::Hover(CWnd* window) {
  if (hover_ == window) return;
  CWnd* old = hover_;
  // The new state is stored before the old window is told, so a handler that calls back into the
  // router sees the current hover. The request is used up first as well, which lets OnMouseLeave
  // ask for tracking again without having it wiped afterwards.
  hover_ = window;
  if (old && old == leaveTracked_) {
    leaveTracked_ = nullptr;
    if (old->IsWindow()) old->OnMouseLeave();
  }
}

void InputRouter::Forget(const CWnd& window) {
  for (CWnd** slot : {&capture_, &hover_, &leaveTracked_}) {
    // The slots are cleared directly, not through Hover, so the departing window gets no
    // OnMouseLeave.
    if (*slot == &window) *slot = nullptr;
  }
  if (loop_.Window() == &window) loop_.End();
}

void InputRouter::Reset() {
  capture_ = hover_ = leaveTracked_ = nullptr;
  loop_.End();
}

}  // namespace ui
