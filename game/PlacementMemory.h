#pragma once
// Where the game window goes back to, as plain data: the restore rectangle (the normal state's
// place, remembered when the window leaves the normal state, centred the first time) and the
// placement full screen returns to. The window hands it its placement as the platform reports it
// and takes back where to go; the state machine says when.
#include "game/WindowStateMachine.h"
#include "ui/Geometry.h"
#include "ui/Wnd.h"

namespace game {

class PlacementMemory {
 public:
  // Maximising: from the normal state, once a restore rectangle exists, the current placement
  // becomes the one to restore. Returns where the window goes: the work area (a normal window as
  // large as it, not the platform's maximised state).
  ui::Rect Maximise(const ui::WindowPlacement& current, const ui::Rect& workArea);
  // Restoring: to the restore rectangle, or the first time to a minGameWidth x minGameHeight
  // window centred in the work area, which then becomes the restore rectangle.
  ui::Rect Restore(const ui::Rect& workArea, int minGameWidth, int minGameHeight);
  // Entering full screen: the placement is kept for the return, and from the normal state it is
  // also the one to restore (whether a restore rectangle existed or not).
  void EnterFullScreen(const ui::WindowPlacement& current);
  const ui::WindowPlacement& BeforeFullScreen() const { return beforeFullScreen_; }

  // The window has been in its normal state at least once: a restore rectangle exists.
  bool RestoreKnown() const { return restoreKnown_; }
  // The size state the platform's placement shows (full screen and the tray leave it as it was).
  SizeState Placed() const { return placed_; }

 private:
  ui::WindowPlacement restore_;
  bool restoreKnown_ = false;
  ui::WindowPlacement beforeFullScreen_;
  SizeState placed_ = SizeState::Normal;
};

}  // namespace game
