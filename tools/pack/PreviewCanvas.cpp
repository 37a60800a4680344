#include "tools/pack/PreviewCanvas.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <vector>

#include "ui/DC.h"
#include "ui/WindowPeer.h"
#include "ui/gtk/GtkDC.h"
#include "ui/headless/HeadlessUi.h"

namespace pack::preview {
namespace {

namespace hl = ui::headless;

// The desktop behind the windows and the task bar below the work area: plain colours that no
// skin is likely to use, so the windows' outlines stand out.
constexpr ui::Colour kDesktop = ui::Rgb(58, 110, 165);
constexpr ui::Colour kTaskBar = ui::Rgb(32, 32, 32);
// The page areas' stand-in: a light area with a vivid outline and its address.
constexpr ui::Colour kPageFill = ui::Rgb(245, 245, 245);
constexpr ui::Colour kPageOutline = ui::Rgb(255, 96, 0);
constexpr ui::Colour kPageText = ui::Rgb(32, 32, 32);

// cairo_clip intersects with the clip already in force and can only narrow it, so callers put this
// between cairo_save and cairo_restore.
void Clip(cairo_t* cr, const ui::Rect& rect) {
  cairo_rectangle(cr, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_clip(cr);
}

}  // namespace

Canvas::Canvas(ui::Size screen, const ui::Rect& workArea, int scale)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, screen.cx * scale, screen.cy * scale)) {
  // Skin units on the surface's device pixels: GtkDC picks pictures for this scale.
  cairo_surface_set_device_scale(surface_, scale, scale);
  cr_ = cairo_create(surface_);
  ui::gtk::GtkDC dc(cr_);
  dc.FillSolidRect({0, 0, screen.cx, screen.cy}, kTaskBar);
  dc.FillSolidRect(workArea, kDesktop);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::DrawScreen() {
  std::vector<ui::CWnd*> windows = hl::TopLevelWindows();  // topmost first
  // The list starts with the topmost window, so it is walked backwards and upper windows cover
  // lower ones.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) DrawTree(**it);
}

void Canvas::DrawWindowAlone(ui::CWnd& window) {
  const hl::WindowState& state = hl::State(window);
  if (!state.visible) return;
  // Neither children nor page areas are looked at here, and no parent's clip applies.
  PaintOwn(window, window.GetWindowRect());
}

void Canvas::DrawTree(ui::CWnd& window) {
  const hl::WindowState& state = hl::State(window);
  // Returning before the children are visited hides the whole subtree of a hidden or minimised
  // window.
  if (!state.visible || state.iconic) return;
  const ui::Rect onScreen = window.GetWindowRect();
  if (const auto area = pageAreas_.find(&window); area != pageAreas_.end()) {
    // The browser's own page is not drawn here, whatever its redraw state and size.
    DrawPageArea(window, area->second);
    return;
  }
  cairo_save(cr_);
  Clip(cr_, onScreen);
  PaintOwn(window, onScreen);
  // The window's clip is still set, so a child is cut to the area of every ancestor above it, and
  // it is drawn after its parent's own pixels.
  for (ui::CWnd* child : window.Children()) {
    if (child->IsChild() && child->IsWindow()) DrawTree(*child);
  }
  cairo_restore(cr_);
}

void Canvas::PaintOwn(ui::CWnd& window, const ui::Rect& onScreen) {
  const hl::WindowState& state = hl::State(window);
  cairo_save(cr_);
  Clip(cr_, onScreen);
  if (state.layeredPushes > 0 && !state.layeredPixels.empty()) {
    // The pushed frame is premultiplied blue, green, red, alpha: cairo's ARGB32 on this machine.
    const int stride = state.layeredSize.cx * 4;
    if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, state.layeredSize.cx) == stride) {
      cairo_surface_t* frame = cairo_image_surface_create_for_data(
          const_cast<unsigned char*>(state.layeredPixels.data()), CAIRO_FORMAT_ARGB32, state.layeredSize.cx,
          state.layeredSize.cy, stride);
      cairo_surface_set_device_scale(frame, state.layeredScale, state.layeredScale);  // device pixels
      cairo_set_source_surface(cr_, frame, onScreen.left, onScreen.top);
      cairo_paint(cr_);
      cairo_surface_destroy(frame);
    }
  } else if (state.colourKeyed) {
    // The key-coloured background is shaped away: only the controls are seen.
  } else if (state.kind == ui::WindowKind::StaticBitmap) {
    ui::gtk::GtkDC dc(cr_);
    if (!state.staticBitmap.Empty()) dc.DrawBitmapAt(state.staticBitmap, onScreen.TopLeft());
  } else if (state.redraw) {
    cairo_translate(cr_, onScreen.left, onScreen.top);
    ui::gtk::GtkDC dc(cr_);
    ui::backend::DispatchPaint(window, dc);
  }
  cairo_restore(cr_);
}

void Canvas::DrawPageArea(const ui::CWnd& browser, const PageArea& area) {
  ui::Rect onScreen = browser.GetWindowRect();
  if (area.rect) {
    const ui::CWnd* parent = browser.GetParent();
    // The given rectangle is in the parent's client coordinates and only its corner needs
    // converting; the size is kept. Without a parent it is taken as screen coordinates.
    const ui::Point topLeft = parent ? parent->ClientToScreen(area.rect->TopLeft()) : area.rect->TopLeft();
    onScreen = ui::Rect::FromPointSize(topLeft, area.rect->GetSize());
  }
  ui::gtk::GtkDC dc(cr_);
  dc.FillSolidRect(onScreen, kPageFill);
  // Two rings of one pixel make the outline. Right and bottom edges are exclusive, so across a
  // width of 0 to 100 the first ring fills columns 0 and 99, the second 1 and 98.
  for (int i = 0; i < 2; ++i) {
    const ui::Rect r = onScreen.Deflate(i, i);
    dc.FillSolidRect({r.left, r.top, r.right, r.top + 1}, kPageOutline);
    dc.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, kPageOutline);
    dc.FillSolidRect({r.left, r.top, r.left + 1, r.bottom}, kPageOutline);
    dc.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, kPageOutline);
  }
  ui::FontSpec font = ui::DefaultGuiFont();
  font.pointSize = 10;
  dc.DrawText(area.label, onScreen.Deflate(8, 8), ui::text::kLeft, font, kPageText);
}

std::optional<std::vector<std::uint8_t>> Canvas::Png() const {
  cairo_surface_flush(surface_);
  std::vector<std::uint8_t> bytes;
  const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  };
  if (cairo_surface_write_to_png_stream(surface_, append, &bytes) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  return bytes;
}

void ReleaseFonts() {
  // The font map goes first because it holds on to fontconfig's data, which FcFini frees last.
  // cairo's reset expects that no cairo object is left, so every Canvas must be destroyed before
  // this call.
  pango_cairo_font_map_set_default(nullptr);
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace pack::preview
