// The GTK peer's layered surface: per-pixel alpha through an RGBA visual and an input shape
// that lets clicks on transparent pixels through; colour keys through the shape of the controls.
#include "ui/gtk/GtkPeer.h"

namespace ui::gtk {

backend::LayeredFrame GtkPeer::BeginLayeredFrame(Size size) {
  if (size.cx <= 0 || size.cy <= 0) return {};
  if (frame_ && (cairo_image_surface_get_width(frame_) != size.cx || cairo_image_surface_get_height(frame_) != size.cy)) {
    cairo_surface_destroy(frame_);
    frame_ = nullptr;
  }
  if (!frame_) {
    // An image the X server can take straight from shared memory, when the window has one:
    // the push then copies nothing on this side.
    if (window_) gtk_widget_realize(window_);
    GdkWindow* gdkWindow = window_ ? gtk_widget_get_window(window_) : nullptr;
    frame_ = gdkWindow ? gdk_window_create_similar_image_surface(gdkWindow, CAIRO_FORMAT_ARGB32, size.cx, size.cy, 1)
                       : cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.cx, size.cy);
    if (cairo_surface_status(frame_) != CAIRO_STATUS_SUCCESS || !cairo_image_surface_get_data(frame_)) {
      cairo_surface_destroy(frame_);
      frame_ = nullptr;
      return {};
    }
  }
  cairo_surface_flush(frame_);
  // Cairo's ARGB32 is native-endian premultiplied: blue, green, red, alpha bytes here.
  return {cairo_image_surface_get_data(frame_), size.cx, size.cy,
          static_cast<std::size_t>(cairo_image_surface_get_stride(frame_))};
}

void GtkPeer::EndLayeredFrame(Point screenTopLeft, bool sameAlpha) {
  if (!frame_) return;
  cairo_surface_mark_dirty(frame_);
  const int width = cairo_image_surface_get_width(frame_);
  const int height = cairo_image_surface_get_height(frame_);
  // The shape: runs of pixels that are not fully transparent, so that clicks on transparent
  // pixels go to whatever lies below, as with the platform's per-pixel-alpha windows. The X
  // server is told only when it changed.
  if (sameAlpha && shapeApplied_) {
    const Rect target = Rect::FromPointSize(screenTopLeft, {width, height});
    if (target != rect_) Move(target, false);
    gtk_widget_queue_draw(container_);
    return;
  }
  std::vector<Rect> shape;
  shape.reserve(frameShape_.size());
  const unsigned char* data = cairo_image_surface_get_data(frame_);
  const int stride = cairo_image_surface_get_stride(frame_);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    int x = 0;
    while (x < width) {
      while (x < width && row[4 * x + 3] == 0) ++x;
      const int start = x;
      while (x < width && row[4 * x + 3] != 0) ++x;
      if (x > start) shape.push_back({start, y, x, y + 1});
    }
  }
  if (shape != frameShape_ || !shapeApplied_) {
    frameShape_ = std::move(shape);
    shapeApplied_ = true;
    UpdateShapes();
  }
  const Rect target = Rect::FromPointSize(screenTopLeft, {width, height});
  if (target != rect_) Move(target, false);
  gtk_widget_queue_draw(container_);
}

void GtkPeer::SetColourKey(Colour /*key*/) {
  colourKeyed_ = true;
  UpdateShapes();
  gtk_widget_queue_draw(container_);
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
  gtk_widget_input_shape_combine_region(window_, region);
  // Without a compositor the alpha channel is not honoured: the outline at least is kept.
  const bool composited = gdk_screen_is_composited(gtk_widget_get_screen(window_));
  gtk_widget_shape_combine_region(window_, layered_ && composited ? nullptr : region);
  cairo_region_destroy(region);
}

}  // namespace ui::gtk
