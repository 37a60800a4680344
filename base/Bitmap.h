#pragma once
// A device-independent bitmap in memory, laid out as a Windows DIB so that the Win32 backend can
// hand it to GDI as it stands: rows top-down, each row padded to 4 bytes; 32-bit pixels are
// blue, green, red, alpha (straight, not premultiplied); 24-bit pixels blue, green, red;
// 1-, 4- and 8-bit pixels are palette indices (most significant bits first).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace base {

struct PaletteEntry {
  std::uint8_t blue, green, red, reserved;
};

class Bitmap {
 public:
  Bitmap() = default;
  // Empty (0 x 0) when the buffer's size cannot be represented or the depth is not 1..32 bits.
  Bitmap(int width, int height, int bitsPerPixel, bool hasAlpha);

  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  bool HasAlpha() const { return hasAlpha_; }
  std::size_t Stride() const { return stride_; }

  std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * stride_; }
  std::vector<std::uint8_t>& Pixels() { return pixels_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  std::vector<PaletteEntry>& Palette() { return palette_; }
  const std::vector<PaletteEntry>& Palette() const { return palette_; }

  // The raw value of one pixel: a palette index, or the packed B|G<<8|R<<16|A<<24.
  std::uint32_t RawPixel(int x, int y) const;
  void SetRawPixel(int x, int y, std::uint32_t value);
  // The pixel as straight-alpha BGRA (palette resolved; alpha 255 where the format has none).
  std::uint32_t Bgra(int x, int y) const;

  // The same picture at twice the size (the skin's name@2x.png), for screens of 150 % and more;
  // null when there is none. A twin given by its maker is made at the first call, so that it is
  // decoded only where a screen draws it; copies share it (made once, on any of them). Pixel
  // operations never touch it.
  using DoubledMaker = std::function<std::shared_ptr<const Bitmap>()>;
  std::shared_ptr<const Bitmap> Doubled() const;
  void SetDoubled(std::shared_ptr<const Bitmap> doubled);
  void SetDoubledMaker(DoubledMaker maker);
  // Whether a twin was given (made or not yet): a maker of a derived twin is worth attaching.
  bool MayHaveDoubled() const { return twin_ != nullptr; }
  // A maker that gives this bitmap's twin, for a picture derived from this one.
  DoubledMaker DoubledOf() const;

 private:
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 32;
  bool hasAlpha_ = false;
  std::size_t stride_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::vector<PaletteEntry> palette_;
  struct Twin;
  std::shared_ptr<Twin> twin_;
};

}  // namespace base
