#include "ui/gtk/GtkDC.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "sys/CodePage.h"
#include "ui/PictureScale.h"
#include "ui/PixelOps.h"
#include "ui/gtk/GObjectRef.h"

namespace ui::gtk {
namespace {

// Cairo takes channels from 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2.
void SetColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, RedOf(c) / 255.0, GreenOf(c) / 255.0, BlueOf(c) / 255.0); }

}  // namespace

std::string FontFamilies(const std::string& faceCp936) {
  // The template fonts are Windows faces; fontconfig picks the machine's nearest, and the
  // Chinese face falls back to a CJK font that has the glyphs.
  const std::string face = sys::Cp936ToUtf8(faceCp936);
  if (face == "\xE5\xAE\x8B\xE4\xBD\x93" || face == "SimSun") return "\"SimSun\", \"WenQuanYi Micro Hei\", sans-serif";
  // The test is for a prefix, so "MS Shell Dlg 2" matches as well; an empty face gets the same
  // list.
  if (face.empty() || face.rfind("MS Shell Dlg", 0) == 0) return "\"Tahoma\", \"DejaVu Sans\", \"WenQuanYi Micro Hei\", sans-serif";
  return "\"" + face + "\", \"WenQuanYi Micro Hei\", sans-serif";
}

// The caller owns the result and frees it with pango_font_description_free. The quotes of the
// family list are removed because Pango takes plain names separated by commas. A 9 point font
// gives 9 * 96 / 72 = 12 pixels, passed as 12 * PANGO_SCALE.
PangoFontDescription* MakeFontDescription(const FontSpec& font) {
  std::string families = FontFamilies(font.face);
  families.erase(std::remove(families.begin(), families.end(), '"'), families.end());
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, families.c_str());
  // Points at 96 dots per inch, as the platform's fonts are sized: pixels, so that the screen
  // resolution GTK assumes does not change the layout.
  pango_font_description_set_absolute_size(description, (font.pointSize * 96.0 / 72.0) * PANGO_SCALE);
  // Weights are reduced to two: 400 gives normal, 600 and 700 give bold.
  pango_font_description_set_weight(description, font.weight >= 600 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return description;
}

void GtkDC::FillSolidRect(const Rect& rect, Colour colour) {
  cairo_save(cr_);
  SetColour(cr_, colour);
  cairo_rectangle(cr_, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(cr_);
  cairo_restore(cr_);
}

double GtkDC::DeviceScale() const {
  double x = 1, y = 1;
  cairo_surface_get_device_scale(cairo_get_target(cr_), &x, &y);
  return x;
}

void GtkDC::DrawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  if (bitmap.Empty() || dest.IsEmpty() || source.IsEmpty()) return;
  // Skin units here; the target's device scale is the window's (GTK sets it). From 150 % on the
  // picture's doubled twin is drawn where there is one.
  const double scale = DeviceScale();
  const PictureChoice choice = PictureFor(bitmap, scale);
  const Rect from = ToDevice(source, choice.pictureScale).Intersect({0, 0, choice.picture.Width(), choice.picture.Height()});
  if (from.IsEmpty()) return;
  const Bitmap premultiplied = ToPremultiplied(choice.picture);
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, premultiplied.Width());
  if (stride != static_cast<int>(premultiplied.Stride())) return;
  // Only the source rectangle is the pattern, its edges padded: a smooth filter never reads the
  // neighbouring frames of a sprite sheet.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      const_cast<unsigned char*>(premultiplied.Row(from.top)) + 4 * static_cast<std::ptrdiff_t>(from.left),
      CAIRO_FORMAT_ARGB32, from.Width(), from.Height(), stride);
  const double toX = static_cast<double>(dest.Width()) / from.Width();
  const double toY = static_cast<double>(dest.Height()) / from.Height();
  cairo_save(cr_);
  cairo_rectangle(cr_, dest.left, dest.top, dest.Width(), dest.Height());
  cairo_clip(cr_);
  cairo_translate(cr_, dest.left, dest.top);
  cairo_scale(cr_, toX, toY);
  cairo_set_source_surface(cr_, surface, 0, 0);
  // One picture pixel to one device pixel is copied exactly, and so is the platform's own
  // stretch at 96 DPI (nearest pixel, no smoothing); any other size is filtered smoothly.
  const bool oneToOne = std::abs(toX * scale - 1) < 1e-9 && std::abs(toY * scale - 1) < 1e-9;
  cairo_pattern_t* pattern = cairo_get_source(cr_);
  if (oneToOne || scale == 1.0) {
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  } else {
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  }
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(surface);
}

void GtkDC::Line(Point from, Point to, Colour colour, int width) {
  cairo_save(cr_);
  SetColour(cr_, colour);
  cairo_set_line_width(cr_, std::max(1, width));
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  // Cairo centres a stroke on its path. A line of width 1 at y = 10 runs along 10.5 and fills row
  // 10 exactly; without the offset it would smear over rows 9 and 10.
  const double offset = (width % 2) ? 0.5 : 0.0;
  cairo_move_to(cr_, from.x + offset, from.y + offset);
  cairo_line_to(cr_, to.x + offset, to.y + offset);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void GtkDC::DrawText(std::string_view cp936, const Rect& rect, unsigned format, const FontSpec& font, Colour colour) {
  const std::string utf8 = sys::Cp936ToUtf8(cp936);
  const auto owner = GObjectRef<PangoLayout>::Adopt(pango_cairo_create_layout(cr_));
  PangoLayout* layout = owner.get();
  PangoFontDescription* description = MakeFontDescription(font);
  pango_layout_set_font_description(layout, description);
  // The layout keeps its own copy of the description.
  pango_font_description_free(description);
  pango_layout_set_text(layout, utf8.c_str(), -1);
  if (format & text::kSingleLine) pango_layout_set_single_paragraph_mode(layout, TRUE);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  int x = rect.left;
  int y = rect.top;
  // No layout width is set, so lines do not wrap. In a 100 pixel rectangle, text 60 wide starts 20
  // in, and text 120 wide starts 10 before the left edge.
  if (format & text::kCenter) x = rect.left + (rect.Width() - width) / 2;
  // Vertical centring applies only together with the single-line flag; other text starts at the
  // top.
  if ((format & text::kVCenter) && (format & text::kSingleLine)) y = rect.top + (rect.Height() - height) / 2;
  cairo_save(cr_);
  if (!(format & text::kNoClip)) {
    cairo_rectangle(cr_, rect.left, rect.top, rect.Width(), rect.Height());
    cairo_clip(cr_);
  }
  SetColour(cr_, colour);
  cairo_move_to(cr_, x, y);
  pango_cairo_show_layout(cr_, layout);
  cairo_restore(cr_);
}

void GtkDC::DrawIcon(const Icon& icon, Point at) {
  // An icon without pixels draws nothing.
  if (const Bitmap* pixels = icon.pixels) DrawBitmapAt(*pixels, at);
}

void GtkDC::DrawFocusRect(const Rect& rect) {
  cairo_save(cr_);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  cairo_set_line_width(cr_, 1);
  const double dashes[] = {1.0, 1.0};
  cairo_set_dash(cr_, dashes, 2, 0);
  // The half-pixel inset keeps the stroke inside the rectangle: for left 10 and width 10 the path
  // runs from 10.5 to 19.5, covering columns 10 to 19.
  cairo_rectangle(cr_, rect.left + 0.5, rect.top + 0.5, rect.Width() - 1, rect.Height() - 1);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void GtkDC::DrawEdge(const Rect& rect, Edge edge) { DrawFrameEdge(*this, rect, edge); }

// The widest character of the platform's fonts for Chinese text is a full-width ideograph,
// one em wide: the font's pixel size.
int GtkDC::MaxCharWidth(const FontSpec& font) { return (font.pointSize * 96 + 36) / 72; }

}  // namespace ui::gtk

