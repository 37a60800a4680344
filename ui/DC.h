#pragma once
// The drawing surface a window paints with (the platform's device context). Texts are code
// page 936; each backend converts at its boundary (UTF-16 for GDI, UTF-8 for Pango).
#include <string>
#include <string_view>

#include "ui/Bitmap.h"
#include "ui/Geometry.h"

namespace ui {

// A font by description; backends make (and cache) the native font.
struct FontSpec {
  std::string face;  // code page 936, e.g. the dialog font of a template
  int pointSize = 9;
  int weight = 400;  // 700 = bold
  friend bool operator==(const FontSpec& a, const FontSpec& b) {
    return a.face == b.face && a.pointSize == b.pointSize && a.weight == b.weight;
  }
};

// The platform's menu font (captions of picture buttons) and default GUI font (titles).
FontSpec MenuFont();
FontSpec DefaultGuiFont();

enum class SysColour { ButtonFace, ButtonText, ButtonHighlight, GrayText, Window, WindowText };
Colour GetSysColour(SysColour which);

// Text layout flags (the platform's DT_* values).
namespace text {
inline constexpr unsigned kLeft = 0x0;
inline constexpr unsigned kCenter = 0x1;
inline constexpr unsigned kVCenter = 0x4;
inline constexpr unsigned kSingleLine = 0x20;
inline constexpr unsigned kNoClip = 0x100;
}  // namespace text

enum class Edge { Raised, Sunken };

// An icon resource of the executable (128 is the program's icon).
// An icon of the executable: its resource id (the Win32 backend loads it from the executable's
// resources) and its pixels (32-bit with alpha) for backends that draw icons themselves.
struct Icon {
  int resourceId = 0;
  const Bitmap* pixels = nullptr;
};

class CDC {
 public:
  CDC() = default;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;
  virtual ~CDC() = default;

  virtual void FillSolidRect(const Rect& rect, Colour colour) = 0;
  // Copies `source` of the bitmap into `dest` (skin units), stretched when the sizes differ
  // (nearest pixel, no smoothing, on a surface of scale 1); pixels with alpha are blended over
  // what is there. On a surface of another scale the picture is drawn one to one in device
  // pixels, from its doubled twin from scale 1.5 on, any other size resampled smoothly
  // (ui/PictureScale.h).
  virtual void DrawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) = 0;
  // A line of the given width in pixels, centred on the points like a cosmetic pen.
  virtual void Line(Point from, Point to, Colour colour, int width) = 0;
  // Text with a transparent background, laid out by the text:: flags inside `rect`.
  virtual void DrawText(std::string_view cp936, const Rect& rect, unsigned format, const FontSpec& font,
                        Colour colour) = 0;
  virtual void DrawIcon(const Icon& icon, Point at) = 0;
  virtual void DrawFocusRect(const Rect& rect) = 0;
  virtual void DrawEdge(const Rect& rect, Edge edge) = 0;
  // Widest character of the font (the platform's tmMaxCharWidth).
  virtual int MaxCharWidth(const FontSpec& font) = 0;

  // Unstretched at `at`, cut to `clip` when given.
  void DrawBitmapAt(const Bitmap& bitmap, Point at) {
    DrawBitmap(bitmap, Rect::FromPointSize(at, {bitmap.Width(), bitmap.Height()}),
               {0, 0, bitmap.Width(), bitmap.Height()});
  }
  void StretchBitmap(const Bitmap& bitmap, const Rect& dest) {
    DrawBitmap(bitmap, dest, {0, 0, bitmap.Width(), bitmap.Height()});
  }
};

// A one-pixel raised or sunken frame edge in the platform's standard look (button highlight and
// the 3-D dark shadow), filled through `dc`: how the surfaces without a native edge draw it.
void DrawFrameEdge(CDC& dc, const Rect& rect, Edge edge);

}  // namespace ui
