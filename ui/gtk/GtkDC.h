#pragma once
// The GTK drawing surface: cairo for shapes and pictures, Pango for text (code page 936 texts
// become UTF-8 here). It needs no window and no display: `tamsel-pack preview` draws the
// headless windows with it onto image surfaces, so its pictures are what the GTK client shows.
#include <gtk/gtk.h>

#include <string>

#include "ui/DC.h"

namespace ui::gtk {

class GtkDC : public CDC {
 public:
  explicit GtkDC(cairo_t* cr) : cr_(cr) {}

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
  // Device pixels per skin unit of the target (GTK's scale factor for a window's surface).
  double DeviceScale() const;

  cairo_t* cr_;
};

PangoFontDescription* MakeFontDescription(const FontSpec& font);
// The fontconfig family list for a template face (code page 936).
std::string FontFamilies(const std::string& faceCp936);

}  // namespace ui::gtk
