#pragma once
// A drawing surface over a premultiplied 32-bit buffer: what translucent children paint into
// when a per-pixel-alpha window renders. Fills and lines are opaque; bitmaps blend by their
// alpha. It draws no text (no translucent child has any). Its callers speak skin units; the
// buffer is in device pixels, `scale` to a unit (ui/PictureScale.h).
#include <cstddef>
#include <cstdint>

#include "ui/DC.h"

namespace ui {

class FrameDC : public CDC {
 public:
  FrameDC(std::uint8_t* pixels, int width, int height, std::size_t stride, double scale = 1.0);

  void FillSolidRect(const Rect& rect, Colour colour) override;
  void DrawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) override;
  void Line(Point from, Point to, Colour colour, int width) override;
  void DrawText(std::string_view cp936, const Rect& rect, unsigned format, const FontSpec& font,
                Colour colour) override;
  void DrawIcon(const Icon& icon, Point at) override;
  void DrawFocusRect(const Rect& rect) override;
  void DrawEdge(const Rect& rect, Edge edge) override;
  int MaxCharWidth(const FontSpec& font) override;

 private:
  std::uint8_t* pixels_;
  int width_;
  int height_;
  std::size_t stride_;
  double scale_;

  void FillDevice(const Rect& device, Colour colour);
};

}  // namespace ui
