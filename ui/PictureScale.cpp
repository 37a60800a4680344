/*
 * Chooses the picture for a window's scale, converts skin units to device pixels and resizes
 * pictures. The resample first copies the wanted area into premultiplied pixels, then works out
 * the source pixels and weights for each axis once, and lastly mixes up to four source pixels into
 * each destination pixel. FillFrameFrom applies this to a whole picture and overwrites the target
 * buffer instead of blending.
 */
#include "ui/PictureScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/PixelOps.h"

namespace ui {
namespace {

// One axis of the resample: for each destination pixel the two source pixels around its centre
// and the weight (0..16) of the second. Sixteenths keep the four weights' products within 8 bits
// (they add up to 256), so that a pixel's four channels are weighed at once in one 64-bit word.
struct Taps {
  // Parallel arrays indexed by destination pixel. The positions count from the start of the copied
  // area, not of the picture.
  std::vector<int> first, second, weight;
};

// Both lengths must be above zero: the ratio divides by one and the clamp needs a last index of at
// least 0. ResamplePremultiplied returns early otherwise.
Taps TapsFor(int sourceLength, int destLength) {
  Taps taps;
  taps.first.resize(static_cast<std::size_t>(destLength));
  taps.second.resize(static_cast<std::size_t>(destLength));
  taps.weight.resize(static_cast<std::size_t>(destLength));
  const double ratio = static_cast<double>(sourceLength) / destLength;
  for (int i = 0; i < destLength; ++i) {
    // Maps pixel centre to pixel centre. For 2 source pixels on 4, the positions are -0.25, 0.25,
    // 0.75 and 1.25: the outer two clamp to a single source pixel, the inner two mix pixels 0 and
    // 1 with weights 4 and 12.
    const double at = (i + 0.5) * ratio - 0.5;
    const double floor = std::floor(at);
    const int a = std::clamp(static_cast<int>(floor), 0, sourceLength - 1);
    const int b = std::clamp(static_cast<int>(floor) + 1, 0, sourceLength - 1);
    // Can round up to 16, which gives the second pixel everything; 16 - w is then 0 and still fits
    // the unsigned arithmetic below.
    const int w = static_cast<int>(std::lround((at - floor) * 16));
    const auto k = static_cast<std::size_t>(i);
    taps.first[k] = a;
    taps.second[k] = b;
    taps.weight[k] = a == b ? 0 : w;
  }
  return taps;
}

// A premultiplied pixel's four channels in the four 16-bit lanes of a word, and back.
inline std::uint64_t Spread(std::uint32_t p) {
  // Moves 0xAARRGGBB to 0x00AA00RR00GG00BB, leaving eight spare bits above each channel for the
  // weighted sums.
  return (p & 0xFFull) | ((p & 0xFF00ull) << 8) | ((p & 0xFF0000ull) << 16) | ((p & 0xFF000000ull) << 24);
}
inline std::uint32_t Gather(std::uint64_t v) {
  return static_cast<std::uint32_t>((v & 0xFF) | ((v >> 8) & 0xFF00) | ((v >> 16) & 0xFF0000) | ((v >> 24) & 0xFF000000));
}

// Must give the same values as Premultiply in ui/PixelOps.cpp, or a picture would change colour
// between its copied and its resampled size.
inline std::uint32_t Premultiplied(std::uint32_t bgra) {
  const unsigned a = bgra >> 24;
  if (a == 255) return bgra;
  if (a == 0) return 0;
  return MulDiv255(bgra & 0xFF, a) | (MulDiv255((bgra >> 8) & 0xFF, a) << 8) |
         (MulDiv255((bgra >> 16) & 0xFF, a) << 16) | (a << 24);
}

}  // namespace

PictureChoice PictureFor(const Bitmap& bitmap, double scale) {
  // A missing or empty twin falls back to the plain picture, which the caller then enlarges.
  if (scale >= kDoubledPictureFromScale && bitmap.Doubled() && !bitmap.Doubled()->Empty()) {
    return {*bitmap.Doubled(), 2};
  }
  return {bitmap, 1};
}

int ToDevice(int units, double scale) { return static_cast<int>(std::lround(units * scale)); }

// Edges are rounded, not widths, so rectangles of equal width can differ by a pixel: at scale
// 1.25, 1 to 3 becomes 1 to 4, while 3 to 5 becomes 4 to 6.
Rect ToDevice(const Rect& units, double scale) {
  return {ToDevice(units.left, scale), ToDevice(units.top, scale), ToDevice(units.right, scale),
          ToDevice(units.bottom, scale)};
}

std::vector<std::uint32_t> ResamplePremultiplied(const Bitmap& source, const Rect& sourceRect, Size size) {
  const Rect area = sourceRect.Intersect({0, 0, source.Width(), source.Height()});
  if (area.IsEmpty() || size.cx <= 0 || size.cy <= 0) return {};
  const int sw = area.Width();
  const int sh = area.Height();
  std::vector<std::uint32_t> in(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh));
  const bool direct = source.BitsPerPixel() == 32;  // the common case, read straight from the rows
  // Without alpha the fourth byte carries no meaning; forcing it to 255 keeps Premultiplied from
  // darkening or clearing the pixel.
  const std::uint32_t opaque = source.HasAlpha() ? 0 : 0xFF000000u;
  for (int y = 0; y < sh; ++y) {
    std::uint32_t* row = in.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(sw);
    const std::uint8_t* pixels = direct ? source.Row(area.top + y) + 4 * static_cast<std::size_t>(area.left) : nullptr;
    for (int x = 0; x < sw; ++x) {
      std::uint32_t bgra = 0;
      if (direct) {
        std::memcpy(&bgra, pixels + 4 * static_cast<std::size_t>(x), 4);
        bgra |= opaque;
      } else {
        bgra = source.Bgra(area.left + x, area.top + y);
      }
      row[x] = Premultiplied(bgra);
    }
  }
  if (sw == size.cx && sh == size.cy) return in;
  std::vector<std::uint64_t> spread(in.size());
  // Spread ahead of the loop because enlarging reads the same source pixel for several destination
  // pixels.
  for (std::size_t i = 0; i < in.size(); ++i) spread[i] = Spread(in[i]);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy));
  const Taps columns = TapsFor(sw, size.cx);
  const Taps rows = TapsFor(sh, size.cy);
  constexpr std::uint64_t kHalf = 0x0080008000800080ull;  // rounding of each lane's >> 8
  for (int y = 0; y < size.cy; ++y) {
    const auto ky = static_cast<std::size_t>(y);
    const std::size_t top = static_cast<std::size_t>(rows.first[ky]) * static_cast<std::size_t>(sw);
    const std::size_t bottom = static_cast<std::size_t>(rows.second[ky]) * static_cast<std::size_t>(sw);
    const std::uint64_t wy = static_cast<std::uint64_t>(rows.weight[ky]);
    std::uint32_t* line = out.data() + ky * static_cast<std::size_t>(size.cx);
    for (int x = 0; x < size.cx; ++x) {
      const auto kx = static_cast<std::size_t>(x);
      const auto a = static_cast<std::size_t>(columns.first[kx]);
      const auto b = static_cast<std::size_t>(columns.second[kx]);
      const std::uint32_t p00 = in[top + a];
      // The four weights add up to 256, so equal pixels would come out unchanged from the full sum
      // too; the shortcut only saves time.
      if (p00 == in[top + b] && p00 == in[bottom + a] && p00 == in[bottom + b]) {
        line[kx] = p00;  // flat areas (most of a picture) stay exact and cost little
        continue;
      }
      const std::uint64_t wx = static_cast<std::uint64_t>(columns.weight[kx]);
      // Each lane: at most 255 x 256, below 2^16: no lane runs into the next.
      const std::uint64_t sum = spread[top + a] * ((16 - wx) * (16 - wy)) + spread[top + b] * (wx * (16 - wy)) +
                                spread[bottom + a] * ((16 - wx) * wy) + spread[bottom + b] * (wx * wy);
      // With wx = 4 and wy = 0, the upper pixels weigh 192 and 64: channel values 100 and 200 sum
      // to 32000, plus 128, shifted by 8, is 125. The mask removes the bits that the shift brings
      // down from the lane above.
      line[kx] = Gather(((sum + kHalf) >> 8) & 0x00FF00FF00FF00FFull);
    }
  }
  return out;
}

void FillFrameFrom(const Bitmap& source, std::uint8_t* pixels, std::size_t stride, int width, int height) {
  if (source.Width() == width && source.Height() == height) {
    PremultiplyInto(source, pixels, stride, width, height);
    return;
  }
  const std::vector<std::uint32_t> scaled =
      ResamplePremultiplied(source, {0, 0, source.Width(), source.Height()}, {width, height});
  // Nothing to read or no size to fill: the buffer keeps what it held.
  if (scaled.empty()) return;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
    const std::uint32_t* line = scaled.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = line[x];
      // Written byte by byte, so the order in memory is blue, green, red, alpha whatever the
      // buffer's alignment. Padding after the row's last pixel is not touched.
      row[4 * x] = p & 0xFF;
      row[4 * x + 1] = (p >> 8) & 0xFF;
      row[4 * x + 2] = (p >> 16) & 0xFF;
      row[4 * x + 3] = static_cast<std::uint8_t>(p >> 24);
    }
  }
}

}  // namespace ui
