// A colour-keyed top-level window on GTK, on a real display: the platform has no colour key, so
// the window takes input only where its child windows (the controls) show. Its input shape, as
// the X server holds it, is the union of the visible children's rectangles, following them as
// they show, hide and move; the key colour itself plays no part.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <set>
#include <utility>
#include <vector>

#include "ui/LayeredSurface.h"
#include "ui/UiThread.h"
#include "ui/Wnd.h"
#include "ui/gtk/GtkNative.h"

// Last: Xlib's macros (None, Bool, Status) would otherwise rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <gdk/gdkx.h>

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels Cover(const std::vector<ui::Rect>& rects) {
  Pixels pixels;
  for (const ui::Rect& r : rects) {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) pixels.insert({x, y});
    }
  }
  return pixels;
}

class GtkColourKey : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ui::EstablishUiThread()) << "no display"; }
  static void Pump() {
    gdk_display_sync(gdk_display_get_default());
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }
  // The window's input shape in its own coordinates, as the X server reports it.
  static Pixels InputShape(const ui::CWnd& window) {
    Pump();
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(ui::gtk::NativeToplevel(window)));
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, GDK_WINDOW_XID(gdkWindow), ShapeInput, &count, &ordering);
    std::vector<ui::Rect> found;
    for (int i = 0; i < count; ++i) {
      found.push_back({rects[i].x, rects[i].y, rects[i].x + rects[i].width, rects[i].y + rects[i].height});
    }
    if (rects) XFree(rects);
    return Cover(found);
  }
};

TEST_F(GtkColourKey, TheInputShapeIsTheUnionOfTheVisibleControls) {
  ui::CWnd keyed;
  ASSERT_TRUE(keyed.Create("keyed", ui::style::kPopup | ui::style::kVisible, {100, 100, 400, 300}, nullptr));
  const ui::Rect a{10, 10, 60, 40}, b{50, 30, 150, 80}, c{200, 100, 250, 150};
  ui::CWnd first, second, hidden;
  ASSERT_TRUE(first.Create("", ui::style::kChild | ui::style::kVisible, a, &keyed));
  ASSERT_TRUE(second.Create("", ui::style::kChild | ui::style::kVisible, b, &keyed));
  ASSERT_TRUE(hidden.Create("", ui::style::kChild, c, &keyed));
  keyed.ModifyStyleEx(0, ui::exstyle::kLayered);
  ui::backend::LayeredSurface* surface = keyed.Surface();
  ASSERT_NE(surface, nullptr);
  surface->SetColourKey(0xFF00FF);

  // Overlapping controls count once; the hidden one not at all.
  EXPECT_EQ(InputShape(keyed), Cover({a, b}));

  hidden.ShowWindow(ui::ShowCommand::Show);
  EXPECT_EQ(InputShape(keyed), Cover({a, b, c}));

  const ui::Rect moved{20, 120, 120, 170};
  second.MoveWindow(moved);
  EXPECT_EQ(InputShape(keyed), Cover({a, moved, c}));

  first.ShowWindow(ui::ShowCommand::Hide);
  EXPECT_EQ(InputShape(keyed), Cover({moved, c}));
}

}  // namespace
