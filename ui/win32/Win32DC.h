#pragma once
// The Win32 drawing surface: GDI on a device context the caller owns (a paint or window DC).
// Texts go to the W functions as UTF-16; pictures with alpha are blended with AlphaBlend. Its
// callers speak skin units: at a scale other than 1 a world transform maps them to the window's
// device pixels (text and shapes are drawn at the device's resolution), and pictures are drawn
// one to one in device pixels, from their doubled twin or resampled smoothly by us.
#include <windows.h>

#include "ui/DC.h"

namespace ui::win32 {

class Win32DC : public CDC {
 public:
  explicit Win32DC(HDC dc, double scale = 1.0);
  ~Win32DC() override;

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
  void DrawScaledBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source);

  HDC dc_;
  double scale_;
  int saved_ = 0;
};

}  // namespace ui::win32
