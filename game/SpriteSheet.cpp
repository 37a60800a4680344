/*
 * Decodes the sheet lazily into a local, so a failure leaves sheet_ empty and the next call
 * retries.
 */
#include "game/SpriteSheet.h"

#include "session/PackageFailureBox.h"

namespace game {

const base::Bitmap* SpriteSheet::Get() {
  if (!sheet_) {
    base::Bitmap decoded;
    if (!ShowPackageFailure(package_.LoadSkinImage("config/style.png", decoded))) return nullptr;
    sheet_ = std::move(decoded);
  }
  return &*sheet_;
}

}  // namespace game
