#pragma once
// For other backend files (the browser engine, tray, hot key): the GTK widgets behind a window
// object. Includes <gtk/gtk.h>; backend files only.
//
// Every window object has a container widget (a GtkLayout with its own GdkWindow) that holds its
// child windows; for a top-level window it sits inside the GtkWindow. A foreign widget (a web
// view) is embedded with EmbedChildWidget: it then fills the window object's area and follows
// its size.
#include <gtk/gtk.h>

namespace ui {
class CWnd;
}

namespace ui::gtk {

// The container widget of the window, or null when it has none.
GtkWidget* NativeWidget(const CWnd& window);
GtkWidget* NativeWidget(const CWnd* window);
// The GtkWindow of a top-level window object (or of the top-level window holding a child).
GtkWindow* NativeToplevel(const CWnd& window);
// Puts `child` inside the window object, filling it; the container keeps a reference.
void EmbedChildWidget(CWnd& window, GtkWidget* child);

}  // namespace ui::gtk
