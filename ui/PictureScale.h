#pragma once
// Pictures on screens of more than 96 DPI. The skin draws its pictures in 96-DPI units; a window
// at scale s (device pixels per skin unit) shows a picture of w x h units on w*s x h*s device
// pixels. From scale 1.5 on the picture's doubled twin (name@2x.png) is drawn where the skin
// has one; any other size is reached by a smooth resample of our own, never by a blocky or
// blurred stretch of the system's.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/Bitmap.h"
#include "ui/Geometry.h"

namespace ui {

// From this scale on the doubled twin is drawn.
inline constexpr double kDoubledPictureFromScale = 1.5;

// The picture to draw at `scale` and its own scale (device pixels per skin unit of it: 2 for a
// twin, else 1). The reference stays valid as long as `bitmap` is.
struct PictureChoice {
  const Bitmap& picture;
  int pictureScale;
};
PictureChoice PictureFor(const Bitmap& bitmap, double scale);

// A length of skin units in device pixels at `scale`, and a rectangle (edges rounded to the
// nearest, so that neighbouring rectangles still meet).
int ToDevice(int units, double scale);
Rect ToDevice(const Rect& units, double scale);

// `sourceRect` of `source` resampled smoothly to `size` as premultiplied 32-bit pixels
// (bilinear over premultiplied values: no colour of a transparent pixel bleeds in; the edges of
// the rectangle are clamped, nothing outside it is read). The same size copies exactly.
std::vector<std::uint32_t> ResamplePremultiplied(const Bitmap& source, const Rect& sourceRect, Size size);

// Writes `source` into a width x height premultiplied buffer, covering it whole: copied when the
// sizes agree, else resampled smoothly.
void FillFrameFrom(const Bitmap& source, std::uint8_t* pixels, std::size_t stride, int width, int height);

}  // namespace ui
