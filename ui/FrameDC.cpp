/*
 * Draws in software into a pixel buffer that the caller owns and must keep alive. Lines, focus
 * rectangles and edges are all built from FillSolidRect, which cuts to the frame, so their callers
 * may pass coordinates outside it. Bitmaps and icons go through BlendBitmapInto instead.
 */
#include "ui/FrameDC.h"

#include <algorithm>
#include <cstdlib>

#include "ui/PixelOps.h"

namespace ui {

FrameDC::FrameDC(std::uint8_t* pixels, int width, int height, std::size_t stride)
    : pixels_(pixels), width_(width), height_(height), stride_(stride) {}

void FrameDC::FillSolidRect(const Rect& rect, Colour colour) {
  // Cutting to the frame keeps the writes inside the buffer and the offsets below from going
  // negative.
  const Rect area = rect.Intersect({0, 0, width_, height_});
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint8_t* p = pixels_ + static_cast<std::size_t>(y) * stride_ + 4 * static_cast<std::size_t>(area.left);
    for (int x = area.left; x < area.right; ++x, p += 4) {
      p[0] = static_cast<std::uint8_t>(BlueOf(colour));
      p[1] = static_cast<std::uint8_t>(GreenOf(colour));
      p[2] = static_cast<std::uint8_t>(RedOf(colour));
      // With full alpha the premultiplied colour equals the plain one, so the channels need no
      // scaling.
      p[3] = 255;
    }
  }
}

void FrameDC::DrawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  BlendBitmapInto(bitmap, source, dest, pixels_, stride_, width_, height_, {0, 0, width_, height_});
}

void FrameDC::Line(Point from, Point to, Colour colour, int width) {
  // A square brush of `width` along the line, as a geometric pen without end caps.
  const int half = width / 2;
  const int dx = std::abs(to.x - from.x);
  const int dy = -std::abs(to.y - from.y);
  const int sx = from.x < to.x ? 1 : -1;
  const int sy = from.y < to.y ? 1 : -1;
  // Bresenham's method, with dy held negative so one error term serves all directions. From (0,0)
  // to (3,1) it starts at 2 and visits (0,0), (1,0), (2,1) and (3,1); both ends are painted.
  int error = dx + dy;
  Point p = from;
  for (;;) {
    // A width of 3 covers one pixel either side of the point; 0 is drawn as 1.
    FillSolidRect({p.x - half, p.y - half, p.x - half + std::max(width, 1), p.y - half + std::max(width, 1)}, colour);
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

// Paints every second pixel in solid black. Unlike the platform's inverting version, drawing it
// again does not erase it.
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

void FrameDC::DrawEdge(const Rect& rect, Edge edge) {
  const Colour light = GetSysColour(SysColour::ButtonHighlight);
  const Colour dark = Rgb(64, 64, 64);
  const Colour topLeft = edge == Edge::Raised ? light : dark;
  const Colour bottomRight = edge == Edge::Raised ? dark : light;
  FillSolidRect({rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
  FillSolidRect({rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
  // Painted last, so the top-right and bottom-left corners take this colour.
  FillSolidRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
  FillSolidRect({rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

// Takes the font's height in pixels at 96 dots per inch as the width, rounded: 8 points give 804 /
// 72 = 11.
int FrameDC::MaxCharWidth(const FontSpec& font) { return (font.pointSize * 96 + 36) / 72; }

}  // namespace ui
