#pragma once
// A pixel buffer as a GdkPixbuf (non-premultiplied RGBA): window icons, the tray icon, static
// pictures. Backend files only.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "ui/Bitmap.h"
#include "ui/gtk/GObjectRef.h"

namespace ui::gtk {

// Null for an empty bitmap or when GDK cannot make the buffer.
GObjectRef<GdkPixbuf> PixbufFrom(const Bitmap& bitmap);

}  // namespace ui::gtk
