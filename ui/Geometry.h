/*
 * Small value types for coordinates and colours: the operations return new values and leave their
 * operands alone. Nothing puts a rectangle's edges in order, so Width and Height can be negative;
 * IsEmpty is the test that catches this, and Intersect relies on it.
 */
#pragma once
// Plain geometry of the window framework: points, sizes and rectangles in pixels, colours.
// Rectangles are half-open like the platform's: right and bottom lie just outside.
#include <algorithm>
#include <cstdint>

namespace ui {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }
  friend bool operator!=(Point a, Point b) { return !(a == b); }
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(Size a, Size b) { return a.cx == b.cx && a.cy == b.cy; }
  friend bool operator!=(Size a, Size b) { return !(a == b); }
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static Rect FromPointSize(Point p, Size s) { return {p.x, p.y, p.x + s.cx, p.y + s.cy}; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  Point TopLeft() const { return {left, top}; }
  Size GetSize() const { return {Width(), Height()}; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  // Too large a margin crosses the edges: left 0 and right 10 deflated by 6 become 6 and 4, which
  // IsEmpty reports. Negative amounts grow the rectangle.
  Rect Deflate(int dx, int dy) const { return {left + dx, top + dy, right - dx, bottom - dy}; }
  Rect Intersect(const Rect& o) const {
    Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
    // Without overlap the result is the all-zero rectangle, not one with crossed edges: spans
    // 0..10 and 20..30 would otherwise leave left 20 and right 10.
    if (r.IsEmpty()) return {};
    return r;
  }
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  }
  friend bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }
};

// A colour as the platform keeps it: 0x00BBGGRR.
using Colour = std::uint32_t;
constexpr Colour Rgb(int r, int g, int b) {
  // The low eight bits of a channel count, so 256 becomes 0. Rgb(255, 128, 0) gives 0x000080FF.
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace ui
