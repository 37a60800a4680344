/*
 * Converts pictures to premultiplied pixels and composites them onto premultiplied buffers owned
 * by the caller, whose rows lie `stride` bytes apart. PremultiplyInto overwrites its target. The
 * two blend functions instead read each target pixel, combine it through Over and write it back;
 * one premultiplies and stretches a Bitmap as it goes, the other takes a block that is already
 * premultiplied and at its final size.
 */
#include "ui/PixelOps.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ui {
namespace {

inline std::uint32_t Premultiply(std::uint32_t bgra) {
  const unsigned a = bgra >> 24;
  if (a == 255) return bgra;
  if (a == 0) return 0;
  return MulDiv255(bgra & 0xFF, a) | (MulDiv255((bgra >> 8) & 0xFF, a) << 8) |
         (MulDiv255((bgra >> 16) & 0xFF, a) << 16) | (a << 24);
}

// Source-over of one premultiplied pixel onto another.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
  // Computes src + dst x (255 - alpha) / 255 for each channel, alpha included. With source alpha
  // 204 and channel 40 over an opaque 100, 51 parts remain: 40 + 20 = 60, and alpha 204 + 51 stays
  // 255.
  const unsigned sa = src >> 24;
  if (sa == 255) return src;
  if (sa == 0) return dst;
  const unsigned inv = 255 - sa;
  const unsigned b = (src & 0xFF) + MulDiv255(dst & 0xFF, inv);
  const unsigned g = ((src >> 8) & 0xFF) + MulDiv255((dst >> 8) & 0xFF, inv);
  const unsigned r = ((src >> 16) & 0xFF) + MulDiv255((dst >> 16) & 0xFF, inv);
  const unsigned a = sa + MulDiv255(dst >> 24, inv);
  // The caps matter when a source channel is larger than its alpha: a sum above 255 would
  // otherwise carry into the neighbouring channel.
  return std::min(b, 255u) | (std::min(g, 255u) << 8) | (std::min(r, 255u) << 16) | (std::min(a, 255u) << 24);
}

}  // namespace


// Copies without scaling, from the top-left corner. Where the picture is smaller than the buffer,
// the remaining pixels keep their old content.
void PremultiplyInto(const Bitmap& source, std::uint8_t* pixels, std::size_t stride, int width, int height) {
  const int w = std::min(width, source.Width());
  const int h = std::min(height, source.Height());
  if (w <= 0 || h <= 0) return;
  if (source.BitsPerPixel() == 32) {
    const bool hasAlpha = source.HasAlpha();
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* in = source.Row(y);
      std::uint8_t* out = pixels + static_cast<std::size_t>(y) * stride;
      if (!hasAlpha) {
        for (int x = 0; x < w; ++x) {
          out[4 * x] = in[4 * x];
          out[4 * x + 1] = in[4 * x + 1];
          out[4 * x + 2] = in[4 * x + 2];
          out[4 * x + 3] = 255;
        }
        continue;
      }
      for (int x = 0; x < w; ++x) {
        const unsigned a = in[4 * x + 3];
        if (a == 255) {
          std::memcpy(out + 4 * x, in + 4 * x, 4);
        } else if (a == 0) {
          // The colour under zero alpha is dropped, since a premultiplied channel may not exceed
          // its alpha.
          std::memset(out + 4 * x, 0, 4);
        } else {
          out[4 * x] = MulDiv255(in[4 * x], a);
          out[4 * x + 1] = MulDiv255(in[4 * x + 1], a);
          out[4 * x + 2] = MulDiv255(in[4 * x + 2], a);
          out[4 * x + 3] = static_cast<std::uint8_t>(a);
        }
      }
    }
    return;
  }
  // Other depths are read pixel by pixel through Bgra, as their rows do not hold four bytes to a
  // pixel.
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = pixels + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = Premultiply(source.Bgra(x, y));
      out[4 * x] = p & 0xFF;
      out[4 * x + 1] = (p >> 8) & 0xFF;
      out[4 * x + 2] = (p >> 16) & 0xFF;
      out[4 * x + 3] = p >> 24;
    }
  }
}

// The result must not go to BlendBitmapInto, which premultiplies what it reads and would darken
// translucent pixels a second time. An empty picture gives an empty result, and no row is asked of
// it.
Bitmap ToPremultiplied(const Bitmap& source) {
  Bitmap out(source.Width(), source.Height(), 32, true);
  if (!out.Empty()) PremultiplyInto(source, out.Row(0), out.Stride(), out.Width(), out.Height());
  return out;
}

void BlendBitmapInto(const Bitmap& source, const Rect& sourceRect, const Rect& dest, std::uint8_t* pixels,
                     std::size_t stride, int width, int height, const Rect& clip) {
  // Past this check the destination's width and height are above zero, which the divisions below
  // rely on.
  if (source.Empty() || sourceRect.IsEmpty() || dest.IsEmpty()) return;
  const Rect area = dest.Intersect(clip).Intersect({0, 0, width, height});
  if (area.IsEmpty()) return;
  const int sw = sourceRect.Width();
  const int sh = sourceRect.Height();
  const int dw = dest.Width();
  const int dh = dest.Height();
  std::vector<int> columns(static_cast<std::size_t>(area.Width()));
  for (int x = area.left; x < area.right; ++x) {
    // Measured from the unclipped destination, so clipping hides pixels without shifting the
    // picture. Two source pixels on four give offsets 0, 0, 1, 1; equal sizes give one to one. The
    // product is taken in 64 bits so that large sizes do not overflow.
    const int sx = sourceRect.left + static_cast<int>(static_cast<long long>(x - dest.left) * sw / dw);
    columns[static_cast<std::size_t>(x - area.left)] = sx;
  }
  for (int y = area.top; y < area.bottom; ++y) {
    const int sy = sourceRect.top + static_cast<int>(static_cast<long long>(y - dest.top) * sh / dh);
    // The source rectangle is not clipped beforehand: the parts of it outside the picture leave
    // the target as it was, and the rest keeps its scale.
    if (sy < 0 || sy >= source.Height()) continue;
    std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
    for (int x = area.left; x < area.right; ++x) {
      const int sx = columns[static_cast<std::size_t>(x - area.left)];
      if (sx < 0 || sx >= source.Width()) continue;
      std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
      // Alpha is widened to unsigned before the shift, because a byte promotes to int and 255 <<
      // 24 does not fit there.
      const std::uint32_t dst = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
      const std::uint32_t out = Over(Premultiply(source.Bgra(sx, sy)), dst);
      p[0] = out & 0xFF;
      p[1] = (out >> 8) & 0xFF;
      p[2] = (out >> 16) & 0xFF;
      p[3] = out >> 24;
    }
  }
}

// The block holds size.cx x size.cy pixels with no padding between rows, as ResamplePremultiplied
// returns them.
void BlendPremultipliedInto(const std::uint32_t* block, Size size, Point at, std::uint8_t* pixels, std::size_t stride,
                            int width, int height) {
  const Rect area = Rect::FromPointSize(at, size).Intersect({0, 0, width, height});
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* row = pixels + static_cast<std::size_t>(y) * stride;
    // Rows and columns are counted from `at`, which may be negative: with at.x = -3 the buffer's
    // column 0 takes the block's column 3.
    const std::uint32_t* line = block + static_cast<std::size_t>(y - at.y) * static_cast<std::size_t>(size.cx);
    for (int x = area.left; x < area.right; ++x) {
      std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
      const std::uint32_t dst = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
      const std::uint32_t out = Over(line[x - at.x], dst);
      p[0] = out & 0xFF;
      p[1] = (out >> 8) & 0xFF;
      p[2] = (out >> 16) & 0xFF;
      p[3] = out >> 24;
    }
  }
}

}  // namespace ui
