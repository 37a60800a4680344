#pragma once
// Pixel work of the per-pixel-alpha windows and of the software drawing surface: straight to
// premultiplied alpha, and source-over blending into a premultiplied 32-bit buffer.
#include <cstddef>
#include <cstdint>

#include "ui/Bitmap.h"
#include "ui/Geometry.h"

namespace ui {

// x * a / 255, rounded, for 0 <= x, a <= 255.
inline std::uint8_t MulDiv255(unsigned x, unsigned a) {
  const unsigned t = x * a + 128;
  return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

// Writes `source` premultiplied into a width x height 32-bit buffer (rows top-down) at (0, 0);
// parts of the buffer the source does not cover are left alone.
void PremultiplyInto(const Bitmap& source, std::uint8_t* pixels, std::size_t stride, int width, int height);

// The whole bitmap as premultiplied 32-bit BGRA.
Bitmap ToPremultiplied(const Bitmap& source);

// Blends `sourceRect` of `source` stretched (nearest pixel) onto `dest` of a premultiplied
// buffer, clipped to the buffer and to `clip`.
void BlendBitmapInto(const Bitmap& source, const Rect& sourceRect, const Rect& dest, std::uint8_t* pixels,
                     std::size_t stride, int width, int height, const Rect& clip);

// Blends a w x h block of premultiplied pixels (rows of w) onto a premultiplied buffer at
// `at`, clipped to the buffer.
void BlendPremultipliedInto(const std::uint32_t* block, Size size, Point at, std::uint8_t* pixels, std::size_t stride,
                            int width, int height);

}  // namespace ui
