#include "ui/PictureScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/PixelOps.h"

namespace ui {
namespace {

// One axis of the resample: for each destination pixel the two source pixels around its centre
// and the weight (0..256) of the second.
struct Taps {
  std::vector<int> first, second, weight;
};

Taps TapsFor(int sourceLength, int destLength) {
  Taps taps;
  taps.first.resize(static_cast<std::size_t>(destLength));
  taps.second.resize(static_cast<std::size_t>(destLength));
  taps.weight.resize(static_cast<std::size_t>(destLength));
  const double ratio = static_cast<double>(sourceLength) / destLength;
  for (int i = 0; i < destLength; ++i) {
    const double at = (i + 0.5) * ratio - 0.5;
    const double floor = std::floor(at);
    const int a = std::clamp(static_cast<int>(floor), 0, sourceLength - 1);
    const int b = std::clamp(static_cast<int>(floor) + 1, 0, sourceLength - 1);
    const int w = static_cast<int>(std::lround((at - floor) * 256));
    const auto k = static_cast<std::size_t>(i);
    taps.first[k] = a;
    taps.second[k] = b;
    taps.weight[k] = a == b ? 0 : w;
  }
  return taps;
}

inline std::uint32_t Premultiplied(std::uint32_t bgra) {
  const unsigned a = bgra >> 24;
  if (a == 255) return bgra;
  if (a == 0) return 0;
  return MulDiv255(bgra & 0xFF, a) | (MulDiv255((bgra >> 8) & 0xFF, a) << 8) |
         (MulDiv255((bgra >> 16) & 0xFF, a) << 16) | (a << 24);
}

}  // namespace

PictureChoice PictureFor(const Bitmap& bitmap, double scale) {
  if (scale >= kDoubledPictureFromScale && bitmap.Doubled() && !bitmap.Doubled()->Empty()) {
    return {*bitmap.Doubled(), 2};
  }
  return {bitmap, 1};
}

int ToDevice(int units, double scale) { return static_cast<int>(std::lround(units * scale)); }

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
  for (int y = 0; y < sh; ++y) {
    for (int x = 0; x < sw; ++x) {
      in[static_cast<std::size_t>(y) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(x)] =
          Premultiplied(source.Bgra(area.left + x, area.top + y));
    }
  }
  if (sw == size.cx && sh == size.cy) return in;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy));
  const Taps columns = TapsFor(sw, size.cx);
  const Taps rows = TapsFor(sh, size.cy);
  for (int y = 0; y < size.cy; ++y) {
    const auto ky = static_cast<std::size_t>(y);
    const std::uint32_t* top = in.data() + static_cast<std::size_t>(rows.first[ky]) * static_cast<std::size_t>(sw);
    const std::uint32_t* bottom = in.data() + static_cast<std::size_t>(rows.second[ky]) * static_cast<std::size_t>(sw);
    const unsigned wy = static_cast<unsigned>(rows.weight[ky]);
    std::uint32_t* line = out.data() + ky * static_cast<std::size_t>(size.cx);
    for (int x = 0; x < size.cx; ++x) {
      const auto kx = static_cast<std::size_t>(x);
      const unsigned wx = static_cast<unsigned>(columns.weight[kx]);
      const auto a = static_cast<std::size_t>(columns.first[kx]);
      const auto b = static_cast<std::size_t>(columns.second[kx]);
      const std::uint32_t p00 = top[a], p10 = top[b], p01 = bottom[a], p11 = bottom[b];
      if (p00 == p10 && p00 == p01 && p00 == p11) {
        line[kx] = p00;  // flat areas (most of a picture) stay exact and cost little
        continue;
      }
      const unsigned w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy), w01 = (256 - wx) * wy, w11 = wx * wy;
      std::uint32_t pixel = 0;
      for (unsigned shift = 0; shift < 32; shift += 8) {
        const unsigned v = (((p00 >> shift) & 0xFF) * w00 + ((p10 >> shift) & 0xFF) * w10 +
                            ((p01 >> shift) & 0xFF) * w01 + ((p11 >> shift) & 0xFF) * w11 + 32768) >>
                           16;
        pixel |= std::min(v, 255u) << shift;
      }
      line[kx] = pixel;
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
  if (scaled.empty()) return;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
    const std::uint32_t* line = scaled.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = line[x];
      row[4 * x] = p & 0xFF;
      row[4 * x + 1] = (p >> 8) & 0xFF;
      row[4 * x + 2] = (p >> 16) & 0xFF;
      row[4 * x + 3] = static_cast<std::uint8_t>(p >> 24);
    }
  }
}

}  // namespace ui
