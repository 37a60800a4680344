#include "ui/gtk/Guarded.h"

#include "base/Trace.h"

namespace ui::gtk {

void TraceCallbackException() noexcept {
  g_printerr("tamsel: an exception reached a GTK callback\n");
  try {
    trace::Event("exception").Utf8("boundary", "gtk").Write();
  } catch (...) {  // nothing more can be said
  }
}

}  // namespace ui::gtk
