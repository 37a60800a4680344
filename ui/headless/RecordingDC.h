#pragma once
// The headless drawing surface: every call is recorded for the test to read.
#include <cstdint>
#include <string>
#include <vector>

#include "ui/DC.h"

namespace ui::headless {

struct DrawOp {
  enum class Kind { Fill, Bitmap, Line, Text, Icon, FocusRect, Edge };
  Kind kind = Kind::Fill;
  Rect rect;          // fill, bitmap destination, text, focus rectangle, edge
  Rect source;        // bitmap source
  Colour colour = 0;  // fill, line, text
  std::uint32_t firstPixel = 0;  // bitmap: straight BGRA of its top-left pixel
  int bitmapWidth = 0, bitmapHeight = 0;
  const Bitmap* bitmap = nullptr;  // valid while the drawn bitmap lives
  Point from, to;     // line
  int width = 0;      // line
  std::string text;   // code page 936
  unsigned format = 0;
  FontSpec font;
  Edge edge = Edge::Raised;
};

class RecordingDC : public CDC {
 public:
  void FillSolidRect(const Rect& rect, Colour colour) override;
  void DrawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) override;
  void Line(Point from, Point to, Colour colour, int width) override;
  void DrawText(std::string_view cp936, const Rect& rect, unsigned format, const FontSpec& font,
                Colour colour) override;
  void DrawIcon(const Icon& icon, Point at) override;
  void DrawFocusRect(const Rect& rect) override;
  void DrawEdge(const Rect& rect, Edge edge) override;
  int MaxCharWidth(const FontSpec& font) override;

  std::vector<DrawOp> ops;
};

}  // namespace ui::headless
