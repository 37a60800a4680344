// The GTK peer's layered surface: per-pixel alpha through an RGBA visual (the screen's own
// without a compositor, the transparent pixels then shaped away) and an input shape that lets
// clicks on transparent pixels through; colour keys through the shape of the controls.
#include <cairo-xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>

#include "ui/gtk/GtkPeer.h"

namespace ui::gtk {

int GtkPeer::ScaleFactor() const {
  GtkWidget* widget = window_ ? window_.get() : container_.get();
  return widget ? std::max(1, gtk_widget_get_scale_factor(widget)) : 1;
}

backend::LayeredFrame GtkPeer::BeginLayeredFrame(Size size) {
  if (size.cx <= 0 || size.cy <= 0) return {};
  // GTK's geometry is in logical pixels, the skin's units; the frame is in device pixels, with
  // the device scale set so that GTK's paint of the window draws it one to one.
  const int scale = ScaleFactor();
  if (frame_ && (cairo_image_surface_get_width(frame_.get()) != size.cx * scale ||
                 cairo_image_surface_get_height(frame_.get()) != size.cy * scale)) {
    frame_.Reset();
  }
  if (!frame_) {
    // An image the X server can take straight from shared memory, when the window has one:
    // the push then copies nothing on this side. (Its size is in device pixels; the last
    // argument only sets its device scale.)
    if (window_) gtk_widget_realize(window_.get());
    GdkWindow* gdkWindow = window_ ? gtk_widget_get_window(window_.get()) : nullptr;
    frame_ = GObjectRef<cairo_surface_t>::Adopt(
        gdkWindow ? gdk_window_create_similar_image_surface(gdkWindow, CAIRO_FORMAT_ARGB32, size.cx * scale,
                                                            size.cy * scale, scale)
                  : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.cx * scale, size.cy * scale));
    if (cairo_surface_status(frame_.get()) != CAIRO_STATUS_SUCCESS || !cairo_image_surface_get_data(frame_.get()) ||
        cairo_image_surface_get_width(frame_.get()) != size.cx * scale) {
      frame_.Reset();
      return {};
    }
    cairo_surface_set_device_scale(frame_.get(), scale, scale);
  }
  cairo_surface_flush(frame_.get());
  // Cairo's ARGB32 is native-endian premultiplied: blue, green, red, alpha bytes here.
  return {cairo_image_surface_get_data(frame_.get()), size.cx * scale, size.cy * scale,
          static_cast<std::size_t>(cairo_image_surface_get_stride(frame_.get())), static_cast<double>(scale)};
}

void GtkPeer::EndLayeredFrame(Point screenTopLeft, bool sameAlpha) {
  if (!frame_) return;
  cairo_surface_mark_dirty(frame_.get());
  const int scale = ScaleFactor();
  const int width = cairo_image_surface_get_width(frame_.get());
  const int height = cairo_image_surface_get_height(frame_.get());
  const Rect target = Rect::FromPointSize(screenTopLeft, {width / scale, height / scale});
  // The shape: runs of pixels that are not fully transparent, so that clicks on transparent
  // pixels go to whatever lies below, as with the platform's per-pixel-alpha windows. It is in
  // logical pixels: one is in the shape when any of the device pixels it covers is not fully
  // transparent. The X server is told only when it changed.
  if (sameAlpha && shapeApplied_) {
    const bool moved = target != rect_;
    if (moved) Move(target, false);
    PushFrame(moved);
    return;
  }
  std::vector<Rect> shape;
  shape.reserve(frameShape_.size());
  const unsigned char* data = cairo_image_surface_get_data(frame_.get());
  const int stride = cairo_image_surface_get_stride(frame_.get());
  std::vector<unsigned char> covered(static_cast<std::size_t>(width / scale));
  for (int y = 0; y < height / scale; ++y) {
    std::fill(covered.begin(), covered.end(), 0);
    for (int dy = 0; dy < scale; ++dy) {
      const unsigned char* row = data + static_cast<std::ptrdiff_t>(y * scale + dy) * stride;
      for (int x = 0; x < width; ++x) covered[static_cast<std::size_t>(x / scale)] |= row[4 * x + 3];
    }
    const int units = width / scale;
    int x = 0;
    while (x < units) {
      while (x < units && covered[static_cast<std::size_t>(x)] == 0) ++x;
      const int start = x;
      while (x < units && covered[static_cast<std::size_t>(x)] != 0) ++x;
      if (x > start) shape.push_back({start, y, x, y + 1});
    }
  }
  if (shape != frameShape_ || !shapeApplied_) {
    frameShape_ = std::move(shape);
    shapeApplied_ = true;
    UpdateShapes();
  }
  const bool moved = target != rect_;
  if (moved) Move(target, false);
  PushFrame(moved);
}

void GtkPeer::PushFrame(bool moved) {
  // GTK's own paint of the window clears a back buffer, draws the frame into it and copies that
  // into the window: three passes over the whole frame in the X server. The frame replaces the
  // window's whole content, so it goes straight into the window instead: one copy. Exposures
  // still repaint through Paint, and a window not yet shown, moved or resized takes GTK's way.
  GdkWindow* gdkWindow = gtk_widget_get_mapped(window_.get()) ? gtk_widget_get_window(window_.get()) : nullptr;
  if (moved || !gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow) || !redraw_) {
    gtk_widget_queue_draw(container_.get());
    return;
  }
  // The X window is in device pixels, as the frame's buffer is: the target gets the frame's
  // device scale, so the copy is one to one.
  const int width = cairo_image_surface_get_width(frame_.get());
  const int height = cairo_image_surface_get_height(frame_.get());
  double scaleX = 1, scaleY = 1;
  cairo_surface_get_device_scale(frame_.get(), &scaleX, &scaleY);
  cairo_surface_t* target =
      cairo_xlib_surface_create(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow),
                                GDK_VISUAL_XVISUAL(gdk_window_get_visual(gdkWindow)), width, height);
  cairo_surface_set_device_scale(target, scaleX, scaleY);
  cairo_t* cr = cairo_create(target);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, frame_.get(), 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  gdk_display_flush(gdk_window_get_display(gdkWindow));
  // Child widgets are drawn over the frame, as GTK's paint of the window would.
  gtk_container_foreach(
      GTK_CONTAINER(container_.get()),
      [](GtkWidget* child, gpointer) {
        if (gtk_widget_get_visible(child)) gtk_widget_queue_draw(child);
      },
      nullptr);
}

void GtkPeer::ReleaseFrameBuffer() {
  // The image stays: the window's exposures (after a minimise, say) are painted from it, and
  // nothing else keeps these pixels. Moving them into a pixmap of the X server was tried: the
  // client's shared memory went down by 3.7 MB and the X server grew by as much.
}

void GtkPeer::SetColourKey(Colour /*key*/) {
  colourKeyed_ = true;
  UpdateShapes();
  gtk_widget_queue_draw(container_.get());
}

void GtkPeer::CompositingChanged() {
  if (!layered_ || !window_.get()) return;
  ChooseLayeredVisual();
  UpdateShapes();
  gtk_widget_queue_draw(container_.get());
}

void GtkPeer::ChildGeometryChanged() {
  if (colourKeyed_) UpdateShapes();
  if (control_) ApplyControlLook();
}

void GtkPeer::UpdateShapes() {
  if (!window_) return;
  std::vector<Rect> rects;
  if (layered_ && frame_) {
    rects = frameShape_;
  } else if (colourKeyed_) {
    // Only the controls are seen: the dialog's background is the key colour, which the
    // platform makes invisible and click-through.
    for (CWnd* child : owner_.Children()) {
      if (child->IsChild() && child->IsWindow()) {
        GtkPeer* peer = PeerOf(*child);
        if (peer && peer->visible_) rects.push_back(peer->rect_);
      }
    }
  } else {
    return;
  }
  cairo_region_t* region = MakeRegion(rects);
  gtk_widget_input_shape_combine_region(window_.get(), region);
  // Without a compositor the alpha channel is not honoured: the outline at least is kept.
  const bool composited = gdk_screen_is_composited(gtk_widget_get_screen(window_.get()));
  gtk_widget_shape_combine_region(window_.get(), layered_ && composited ? nullptr : region);
  cairo_region_destroy(region);
}

}  // namespace ui::gtk
