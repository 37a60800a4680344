#pragma once
// The skin's sprite sheet (config/style.png), decoded once for the game window and the windows
// it makes: the frame pieces, the title buttons and their blinking, the GM chat window's close
// button and the server list panel's change button are all cut from it.
#include <optional>

#include "base/Bitmap.h"
#include "config/CSkinPackage.h"

namespace game {

class SpriteSheet {
 public:
  // `package` must outlive the sheet.
  explicit SpriteSheet(const config::CSkinPackage& package) : package_(package) {}
  SpriteSheet(const SpriteSheet&) = delete;
  SpriteSheet& operator=(const SpriteSheet&) = delete;

  // The decoded sheet, kept from the first call that could decode it. Null when the package
  // cannot give it: the asking window then tells the player ("读取图片失败"), and a later call
  // tries again.
  const base::Bitmap* Get();

 private:
  const config::CSkinPackage& package_;
  std::optional<base::Bitmap> sheet_;
};

}  // namespace game
