#pragma once
// The screen of `tamsel-pack preview`: a cairo image the size of the player's screen onto which
// the client's own windows, made on the headless backend, are painted by the GTK drawing
// surface (ui/gtk/GtkDC) exactly as the GTK backend paints them: per-pixel-alpha windows from
// the frame they pushed, colour-keyed windows as their controls only, every other window
// through its own erase and paint handlers, children clipped to their parent. A browser is not
// a page here: its area is outlined and labelled with the address it would show.
#include <cairo.h>

#include <map>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Wnd.h"

namespace pack::preview {

class Canvas {
 public:
  // A desktop of `screen` with the work area's remainder drawn as a task bar; at `scale` device
  // pixels per skin unit (a screen of 200 %: 2), as the GTK backend draws at GDK_SCALE.
  Canvas(ui::Size screen, const ui::Rect& workArea, int scale = 1);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Every visible top-level window of the headless backend, the lowest first.
  void DrawScreen();
  // One window on its own (a button in another look), at its place, over what is there.
  void DrawWindowAlone(ui::CWnd& window);
  // A browser drawn as its page area: `label` ("what: address") inside an outline, over `rect`
  // (the parent's client coordinates) when given, else over the browser's own rectangle (a
  // browser waiting for its first document may have no size yet).
  struct PageArea {
    std::string label;
    std::optional<ui::Rect> rect;
  };
  void SetPageArea(const ui::CWnd& browser, PageArea area) { pageAreas_[&browser] = std::move(area); }

  // The canvas encoded as a PNG file's bytes; nothing when it cannot be encoded.
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> Png() const;

 private:
  void DrawTree(ui::CWnd& window);
  void PaintOwn(ui::CWnd& window, const ui::Rect& onScreen);
  void DrawPageArea(const ui::CWnd& browser, const PageArea& area);

  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  std::map<const ui::CWnd*, PageArea> pageAreas_;
};

// Lets go of the fonts text drawing loaded (Pango's font map and fontconfig's configuration),
// which the libraries otherwise keep until the process ends. Call it last.
void ReleaseFonts();

}  // namespace pack::preview
