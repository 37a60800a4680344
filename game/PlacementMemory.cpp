/*
 * Tracks the size state and the placements to go back to; it moves no window itself, and the
 * caller applies the returned rectangle.
 */
#include "game/PlacementMemory.h"

#include "game/GameLayout.h"

namespace game {

ui::Rect PlacementMemory::Maximise(const ui::WindowPlacement& current, const ui::Rect& workArea) {
  // Maximising twice must not store the work-area-sized placement, or Restore would return the
  // maximised rectangle instead of the normal one.
  if (restoreKnown_ && placed_ != SizeState::Maximised) restore_ = current;
  placed_ = SizeState::Maximised;
  return workArea;
}

ui::Rect PlacementMemory::Restore(const ui::Rect& workArea, int minGameWidth, int minGameHeight) {
  placed_ = SizeState::Normal;
  if (!restoreKnown_) {
    // The configured minimum, not the track minimum (which the work area may have cut).
    restore_ = {ui::ShowCommand::ShowNormal, CentredRestoreRect(workArea, minGameWidth, minGameHeight)};
    restoreKnown_ = true;
  }
  return restore_.normalPosition;
}

void PlacementMemory::EnterFullScreen(const ui::WindowPlacement& current) {
  beforeFullScreen_ = current;
  if (placed_ != SizeState::Maximised) restore_ = current;
}

}  // namespace game
