#pragma once
// Decoding the skin's PNG pictures and cutting frames out of the sprite sheet.
#include <cstddef>
#include <cstdint>
#include <map>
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

// The most pixels the pictures of one package may have together (64 megapixels: 256 MiB at 32
// bits): a skin's pictures are a few megapixels, four times that with @2x pictures, and this
// leaves room for several times more. Without it, a package of small files, each a picture
// just under kMaxPicturePixels, made the client hold gigabytes.
inline constexpr std::uint64_t kMaxPackagePixels = 64ull * 1024 * 1024;

// No result for anything that is not a PNG libpng can decode, larger than 16384 pixels on a
// side, or of more than `maxPixels` pixels (at most kMaxPicturePixels).
[[nodiscard]] std::optional<base::Bitmap> DecodePng(const std::uint8_t* data, std::size_t size,
                                    PixelFormatRule rule = PixelFormatRule::PlatformBitmap,
                                    std::uint64_t maxPixels = kMaxPicturePixels);

// The width and height a PNG file's header states, without decoding it; nothing when the bytes
// do not start like a PNG file.
struct PictureSize {
  std::uint32_t width, height;
  std::uint64_t Pixels() const { return std::uint64_t{width} * height; }
};
[[nodiscard]] std::optional<PictureSize> PngHeaderSize(const std::uint8_t* data, std::size_t size);

// The pixels decoded from one package so far, against kMaxPackagePixels. A picture is charged
// once: decoding it again (each window set decodes its own copy) costs nothing more.
class PixelBudget {
 public:
  // The most pixels picture `member` may have now.
  std::uint64_t Allowance(const std::string& member) const;
  void Charge(const std::string& member, std::uint64_t pixels);
  std::uint64_t Used() const { return used_; }

 private:
  std::map<std::string, std::uint64_t> charged_;
  std::uint64_t used_ = 0;
};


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
