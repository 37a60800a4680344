#pragma once
// Decoding the skin's PNG pictures and cutting frames out of the sprite sheet.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/Bitmap.h"

namespace config {

enum class PixelFormatRule {
  // The platform bitmap rule the drawing code relies on: a picture with alpha (an alpha channel
  // or a transparency chunk) becomes 32-bit BGRA with straight alpha; palette pictures of 1, 4 or
  // 8 bits keep their indices and bit depth (palette entries with a 0 fourth byte); 8-bit RGB
  // stays 24-bit; anything else becomes 32-bit without alpha.
  PlatformBitmap,
  // Always 32-bit BGRA with alpha (opaque pictures get alpha 255): the launcher background,
  // which is blended per pixel.
  AlwaysBgra32,
};

// No result for anything that is not a PNG libpng can decode, or larger than 16384 pixels on a side.
std::optional<base::Bitmap> DecodePng(const std::uint8_t* data, std::size_t size,
                                    PixelFormatRule rule = PixelFormatRule::PlatformBitmap);

// A new bitmap of width x height holding the rectangle at (x, y) of `source`, in the source's
// format (alpha bytes and palette included). Parts of the rectangle outside the source are zero.
base::Bitmap CutBitmap(const base::Bitmap& source, int x, int y, int width, int height);

}  // namespace config
