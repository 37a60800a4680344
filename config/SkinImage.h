#pragma once
// Decoding the skin's PNG pictures and cutting frames out of the sprite sheet.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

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

// The most pixels a decoded picture may have (32 megapixels: 128 MiB at 32 bits). Skin pictures
// are window-sized, a few megapixels at most; the limit is checked before any pixel buffer is
// allocated.
inline constexpr std::uint64_t kMaxPicturePixels = 32ull * 1024 * 1024;

// No result for anything that is not a PNG libpng can decode, larger than 16384 pixels on a
// side, or of more than kMaxPicturePixels pixels.
std::optional<base::Bitmap> DecodePng(const std::uint8_t* data, std::size_t size,
                                    PixelFormatRule rule = PixelFormatRule::PlatformBitmap);

// A PNG's size from its header, without decoding it; no result for what is not a PNG.
struct PngSize {
  int width;
  int height;
};
std::optional<PngSize> ReadPngSize(const std::uint8_t* data, std::size_t size);

// The member of a picture's doubled twin, drawn on screens of 150 % and more: "config/main1.png"
// -> "config/main1@2x.png" (the extension, when there is one, stays last).
std::string DoubledPictureName(const std::string& name);
// Whether `twin` may stand for `picture` at twice the size: exactly twice as wide and as high.
bool IsDoubledTwin(const base::Bitmap& picture, const base::Bitmap& twin);

// A new bitmap holding the rectangle (x, y, width, height) of `source`, in the source's format
// (alpha bytes and palette included), cut to the part that lies inside the source: a rectangle
// reaching outside gives a smaller bitmap, one wholly outside an empty one. A source with a
// doubled twin gives a cut with the twin's rectangle at twice the place and size as its twin.
base::Bitmap CutBitmap(const base::Bitmap& source, int x, int y, int width, int height);

}  // namespace config
