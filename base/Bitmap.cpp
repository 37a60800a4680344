/*
 * Sizes a zero-filled pixel buffer and reads or writes single pixels in it at any supported depth.
 * RawPixel and SetRawPixel use the same byte order and bit arithmetic, so a stored value reads
 * back unchanged if it fits the depth. Bgra builds on RawPixel and adds the palette and opacity.
 * Callers must keep x and y inside the bitmap.
 */
#include "base/Bitmap.h"

namespace base {

// The stride rounds the row's bits up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72
// + 31) / 32 = 3 units, 12 bytes. Each initializer uses members declared before it, so the
// declaration order matters.
Bitmap::Bitmap(int width, int height, int bitsPerPixel, bool hasAlpha)
    : width_(width > 0 ? width : 0),
      height_(height > 0 ? height : 0),
      bitsPerPixel_(bitsPerPixel),
      hasAlpha_(hasAlpha),
      stride_(((static_cast<std::size_t>(width_) * static_cast<std::size_t>(bitsPerPixel) + 31) / 32) * 4),
      pixels_(stride_ * static_cast<std::size_t>(height_), 0) {}

std::uint32_t Bitmap::RawPixel(int x, int y) const {
  const std::uint8_t* row = Row(y);
  switch (bitsPerPixel_) {
    case 32: {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
      return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    case 24: {
      const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
      return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    default: {
      const int bit = x * bitsPerPixel_;
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 gives bit 12, so byte 1 and
      // shift 0, its low half.
      const int shift = 8 - bitsPerPixel_ - (bit % 8);
      return (row[bit / 8] >> shift) & ((1u << bitsPerPixel_) - 1);
    }
  }
}

void Bitmap::SetRawPixel(int x, int y, std::uint32_t value) {
  std::uint8_t* row = Row(y);
  switch (bitsPerPixel_) {
    case 32: {
      std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
      p[0] = value & 0xFF; p[1] = (value >> 8) & 0xFF; p[2] = (value >> 16) & 0xFF; p[3] = value >> 24;
      return;
    }
    case 24: {
      std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
      p[0] = value & 0xFF; p[1] = (value >> 8) & 0xFF; p[2] = (value >> 16) & 0xFF;
      return;
    }
    default: {
      const int bit = x * bitsPerPixel_;
      const int shift = 8 - bitsPerPixel_ - (bit % 8);
      const std::uint8_t mask = static_cast<std::uint8_t>(((1u << bitsPerPixel_) - 1) << shift);
      std::uint8_t& byte = row[bit / 8];
      // Only this pixel's bits change; its neighbours in the byte stay, and excess high bits of
      // value are dropped.
      byte = static_cast<std::uint8_t>((byte & ~mask) | ((value << shift) & mask));
    }
  }
}

std::uint32_t Bitmap::Bgra(int x, int y) const {
  const std::uint32_t raw = RawPixel(x, y);
  if (bitsPerPixel_ == 32) return hasAlpha_ ? raw : (raw | 0xFF000000u);
  if (bitsPerPixel_ == 24) return raw | 0xFF000000u;
  // An index beyond the palette reads as opaque black.
  if (raw >= palette_.size()) return 0xFF000000u;
  const PaletteEntry& e = palette_[raw];
  return e.blue | (e.green << 8) | (e.red << 16) | 0xFF000000u;
}

}  // namespace base
