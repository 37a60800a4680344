/*
 * Keeps pixels in one padded buffer and reads or writes them by coordinate. The constructor fixes
 * size and stride, on which the pixel accessors rely; callers keep x and y inside the picture.
 * Bgra builds on RawPixel and resolves the palette. The double-size picture hangs on a shared
 * Twin, so copies of a bitmap use one result, made on first demand.
 */
#include "base/Bitmap.h"

#include <cstdint>
#include <mutex>

namespace base {

namespace {

// Bytes of one row padded to 4, and of the whole picture; false when either does not fit a
// buffer (a 32-bit build wraps at 4 GiB) or the depth is not one a DIB has.
bool BufferSize(int width, int height, int bitsPerPixel, std::size_t& stride, std::size_t& total) {
  if (bitsPerPixel <= 0 || bitsPerPixel > 32) return false;
  std::size_t bits = 0;
  if (__builtin_mul_overflow(static_cast<std::size_t>(width), static_cast<std::size_t>(bitsPerPixel), &bits) ||
      __builtin_add_overflow(bits, std::size_t{31}, &bits)) {
    return false;
  }
  // Rounds up to whole 32-bit groups: 5 pixels of 24 bits are 120 bits, 151 / 32 gives 4, so the
  // stride is 16 bytes.
  stride = bits / 32 * 4;
  return !__builtin_mul_overflow(stride, static_cast<std::size_t>(height), &total) &&
         total <= static_cast<std::size_t>(PTRDIFF_MAX);
}

}  // namespace

Bitmap::Bitmap(int width, int height, int bitsPerPixel, bool hasAlpha)
    : bitsPerPixel_(bitsPerPixel), hasAlpha_(hasAlpha) {
  // Negative sizes become 0 before BufferSize casts them to an unsigned type, where -1 would turn
  // into a huge number.
  const int w = width > 0 ? width : 0;
  const int h = height > 0 ? height : 0;
  std::size_t stride = 0, total = 0;
  // A size that cannot be represented leaves the bitmap empty (0 x 0) rather than a short buffer.
  if (!BufferSize(w, h, bitsPerPixel, stride, total)) return;
  pixels_.assign(total, 0);
  width_ = w;
  height_ = h;
  stride_ = stride;
}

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
      // The leftmost pixel sits in the high bits: at 4 bits, x = 2 gives bit 8 and shift 4, the
      // upper half of byte 1.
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
      // Neighbours in the same byte keep their bits, and value bits beyond the depth are masked
      // off.
      byte = static_cast<std::uint8_t>((byte & ~mask) | ((value << shift) & mask));
    }
  }
}

std::uint32_t Bitmap::Bgra(int x, int y) const {
  const std::uint32_t raw = RawPixel(x, y);
  if (bitsPerPixel_ == 32) return hasAlpha_ ? raw : (raw | 0xFF000000u);
  if (bitsPerPixel_ == 24) return raw | 0xFF000000u;
  // An index past the palette's end reads as opaque black.
  if (raw >= palette_.size()) return 0xFF000000u;
  const PaletteEntry& e = palette_[raw];
  return e.blue | (e.green << 8) | (e.red << 16) | 0xFF000000u;
}

struct Bitmap::Twin {
  std::once_flag once;
  DoubledMaker maker;
  std::shared_ptr<const Bitmap> made;

  std::shared_ptr<const Bitmap> Get() {
    // Concurrent callers wait for the one making. A null result is kept too, but a maker that
    // throws leaves the flag unset, so the next call tries again.
    std::call_once(once, [this] {
      if (maker) made = maker();
      maker = nullptr;  // what it captured (the encoded picture) goes
    });
    return made;
  }
};

std::shared_ptr<const Bitmap> Bitmap::Doubled() const { return twin_ ? twin_->Get() : nullptr; }

void Bitmap::SetDoubled(std::shared_ptr<const Bitmap> doubled) {
  if (!doubled) {
    twin_.reset();
    return;
  }
  SetDoubledMaker([doubled = std::move(doubled)] { return doubled; });
}

void Bitmap::SetDoubledMaker(DoubledMaker maker) {
  // A new Twin replaces the old one for this bitmap alone; copies taken earlier keep theirs.
  twin_ = maker ? std::make_shared<Twin>() : nullptr;
  if (twin_) twin_->maker = std::move(maker);
}

Bitmap::DoubledMaker Bitmap::DoubledOf() const {
  if (!twin_) return {};
  // Captures the Twin, not this bitmap, so the maker may outlive it and nothing is decoded until
  // it is called.
  return [twin = twin_] { return twin->Get(); };
}

}  // namespace base
