/*
 * Paints into a premultiplied pixel buffer that the caller owns. Rectangles and points arrive in
 * skin units and are turned into device pixels once, by ToDevice; solid shapes then end in
 * FillDevice, which clips to the buffer. Pictures go through PictureFor and are either blended
 * pixel by pixel or resampled to the destination size first.
 */
#include "ui/FrameDC.h"

#include <algorithm>
#include <cstdlib>

#include "ui/PictureScale.h"
#include "ui/PixelOps.h"

namespace ui {

FrameDC::FrameDC(std::uint8_t* pixels, int width, int height, std::size_t stride, double scale)
    : pixels_(pixels), width_(width), height_(height), stride_(stride), scale_(scale) {}

void FrameDC::FillSolidRect(const Rect& rect, Colour colour) { FillDevice(ToDevice(rect, scale_), colour); }

// Takes device pixels, already scaled, so that Line can place its brush without scaling twice.
// Alpha 255 makes the plain colour its own premultiplied form.
void FrameDC::FillDevice(const Rect& device, Colour colour) {
  const Rect area = device.Intersect({0, 0, width_, height_});
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* p = pixels_ + static_cast<std::size_t>(y) * stride_ + 4 * static_cast<std::size_t>(area.left);
    for (int x = area.left; x < area.right; ++x, p += 4) {
      p[0] = static_cast<std::uint8_t>(BlueOf(colour));
      p[1] = static_cast<std::uint8_t>(GreenOf(colour));
      p[2] = static_cast<std::uint8_t>(RedOf(colour));
      p[3] = 255;
    }
  }
}

void FrameDC::DrawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  const PictureChoice choice = PictureFor(bitmap, scale_);
  // Scaled by the picture's own factor, not the window's: with a twin at scale 1.5, a 10 x 10
  // source at the origin is 20 x 20 and its destination 15 x 15, so it is resampled; at scale 2
  // both are 20 x 20.
  const Rect from = ToDevice(source, choice.pictureScale);
  const Rect to = ToDevice(dest, scale_);
  if (from.GetSize() == to.GetSize() || scale_ == 1.0) {
    // One to one, or the platform's own stretch at 96 DPI (nearest pixel).
    BlendBitmapInto(choice.picture, from, to, pixels_, stride_, width_, height_, {0, 0, width_, height_});
    return;
  }
  const std::vector<std::uint32_t> scaled = ResamplePremultiplied(choice.picture, from, to.GetSize());
  if (!scaled.empty()) BlendPremultipliedInto(scaled.data(), to.GetSize(), to.TopLeft(), pixels_, stride_, width_, height_);
}

void FrameDC::Line(Point start, Point end, Colour colour, int units) {
  // A square brush of `width` along the line, as a geometric pen without end caps.
  const Point from{ToDevice(start.x, scale_), ToDevice(start.y, scale_)};
  const Point to{ToDevice(end.x, scale_), ToDevice(end.y, scale_)};
  const int width = std::max(1, ToDevice(units, scale_));
  const int half = width / 2;
  const int dx = std::abs(to.x - from.x);
  const int dy = -std::abs(to.y - from.y);
  const int sx = from.x < to.x ? 1 : -1;
  const int sy = from.y < to.y ? 1 : -1;
  // Bresenham's error term, with dy held negative. From (0,0) to (3,1) it starts at 2 and the
  // brush visits (0,0), (1,0), (2,1), (3,1). The end test follows the fill, so a line of no length
  // still leaves one square.
  int error = dx + dy;
  Point p = from;
  for (;;) {
    FillDevice({p.x - half, p.y - half, p.x - half + width, p.y - half + width}, colour);
    if (p == to) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      p.x += sx;
    }
    if (twice <= dx) {
      error += dx;
      p.y += sy;
    }
  }
}

void FrameDC::DrawText(std::string_view /*cp936*/, const Rect& /*rect*/, unsigned /*format*/,
                       const FontSpec& /*font*/, Colour /*colour*/) {}

void FrameDC::DrawIcon(const Icon& icon, Point at) {
  if (const Bitmap* pixels = icon.pixels) DrawBitmapAt(*pixels, at);
}

void FrameDC::DrawFocusRect(const Rect& rect) {
  for (int x = rect.left; x < rect.right; x += 2) {
    FillSolidRect({x, rect.top, x + 1, rect.top + 1}, 0);
    FillSolidRect({x, rect.bottom - 1, x + 1, rect.bottom}, 0);
  }
  for (int y = rect.top; y < rect.bottom; y += 2) {
    FillSolidRect({rect.left, y, rect.left + 1, y + 1}, 0);
    FillSolidRect({rect.right - 1, y, rect.right, y + 1}, 0);
  }
}

void FrameDC::DrawEdge(const Rect& rect, Edge edge) { DrawFrameEdge(*this, rect, edge); }

// Nothing is measured: the font's pixel height at 96 DPI stands for the width, in skin units.
// Adding 36 rounds to the nearest, so 8 points give 804 / 72 = 11.
int FrameDC::MaxCharWidth(const FontSpec& font) { return (font.pointSize * 96 + 36) / 72; }

}  // namespace ui
