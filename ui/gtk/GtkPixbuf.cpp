/*
 * Copies a bitmap pixel by pixel into a new GdkPixbuf, reordering the channels.
 */
#include "ui/gtk/GtkPixbuf.h"

#include <cstddef>
#include <cstdint>

namespace ui::gtk {

GObjectRef<GdkPixbuf> PixbufFrom(const Bitmap& bitmap) {
  if (bitmap.Empty()) return {};
  auto pixbuf =
      GObjectRef<GdkPixbuf>::Adopt(gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, bitmap.Width(), bitmap.Height()));
  if (!pixbuf) return {};
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  for (int y = 0; y < bitmap.Height(); ++y) {
    // Rows start at multiples of the rowstride, which may exceed 4 * width.
    guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t p = bitmap.Bgra(x, y);
      // The pixel 0x80112233 becomes the bytes 11 22 33 80: red, green, blue, alpha.
      row[4 * x] = (p >> 16) & 0xFF;
      row[4 * x + 1] = (p >> 8) & 0xFF;
      row[4 * x + 2] = p & 0xFF;
      row[4 * x + 3] = p >> 24;
    }
  }
  return pixbuf;
}

}  // namespace ui::gtk
