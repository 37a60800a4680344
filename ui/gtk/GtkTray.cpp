// The notification-area icon on Linux: a GtkStatusIcon (the freedesktop system tray). The
// class is deprecated in GTK 3 but is the one that speaks the X11 tray protocol that tray hosts
// still implement.
#include <gdk/gdkx.h>
#include <X11/Xlib.h>

#include <string>

#include "ui/Messages.h"
#include "ui/TrayIcon.h"
#include "ui/Wnd.h"
#include "ui/gtk/GObjectRef.h"
#include "ui/gtk/GtkPeer.h"
#include "ui/gtk/GtkPixbuf.h"

namespace ui {

struct TrayIcon::Impl {
  gtk::GObjectRef<GtkStatusIcon> icon;
  std::weak_ptr<CWnd*> owner;
  int id = 0;
  unsigned callbackMessage = 0;

  void Send(unsigned mouseMessage) const {
    if (auto window = owner.lock(); window && *window) {
      // A click the window's queue refuses is lost, as the platform's own would be.
      static_cast<void>(
          (*window)->PostMessage(callbackMessage, static_cast<std::uintptr_t>(id), static_cast<std::intptr_t>(mouseMessage)));
    }
  }
};

namespace {

gboolean OnTrayRelease(GtkStatusIcon* /*icon*/, GdkEventButton* event, gpointer data) {
  const auto* impl = static_cast<TrayIcon::Impl*>(data);
  gtk::Guarded([&] {
    if (event->button == 1) impl->Send(msg::kLButtonUp);
    if (event->button == 2) impl->Send(msg::kMButtonUp);
    if (event->button == 3) impl->Send(msg::kRButtonUp);
  });
  return TRUE;
}

// GDK reports a double click as press, release, press, GDK_2BUTTON_PRESS, release, so the owner
// receives kLButtonUp, kLButtonDblClk, kLButtonUp. Plain presses are swallowed.
gboolean OnTrayPress(GtkStatusIcon* /*icon*/, GdkEventButton* event, gpointer data) {
  const auto* impl = static_cast<TrayIcon::Impl*>(data);
  gtk::Guarded([&] {
    if (event->type == GDK_2BUTTON_PRESS && event->button == 1) impl->Send(msg::kLButtonDblClk);
  });
  return TRUE;
}

}  // namespace

TrayIcon::TrayIcon() = default;
TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Add(CWnd& owner, int id, unsigned callbackMessage, const Icon& icon, std::string_view tipCp936) {
  Remove();
  auto impl = std::make_unique<Impl>();
  impl->owner = owner.AliveToken();
  impl->id = id;
  impl->callbackMessage = callbackMessage;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  impl->icon = gtk::GObjectRef<GtkStatusIcon>::Adopt(gtk_status_icon_new());
  if (const Bitmap* pixels = icon.pixels) {
    if (const auto pixbuf = gtk::PixbufFrom(*pixels)) gtk_status_icon_set_from_pixbuf(impl->icon.get(), pixbuf.get());
  }
  gtk_status_icon_set_tooltip_text(impl->icon.get(), gtk::Utf8(tipCp936).c_str());
  gtk_status_icon_set_visible(impl->icon.get(), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_connect(impl->icon.get(), "button-release-event", G_CALLBACK(OnTrayRelease), impl.get());
  g_signal_connect(impl->icon.get(), "button-press-event", G_CALLBACK(OnTrayPress), impl.get());
  impl_ = std::move(impl);
  return true;
}

void TrayIcon::Remove() {
  if (!impl_) return;
  g_signal_handlers_disconnect_by_data(impl_->icon.get(), impl_.get());
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_status_icon_set_visible(impl_->icon.get(), FALSE);
  G_GNUC_END_IGNORE_DEPRECATIONS
  impl_.reset();
}

bool TrayIcon::IsAdded() const { return impl_ != nullptr; }

bool IsTrayAvailable() {
  // A tray host owns the selection _NET_SYSTEM_TRAY_S<screen>; without one, an icon would
  // never be shown and a window hidden to it could not be brought back.
  GdkDisplay* display = gdk_display_get_default();
  // The selection exists only on X11, so under another GDK backend the tray counts as unavailable.
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
  // False creates the atom if no client has named it yet, so the query below gets a valid atom,
  // such as _NET_SYSTEM_TRAY_S0 for screen 0.
  const Atom selection = XInternAtom(x, name.c_str(), False);
  return XGetSelectionOwner(x, selection) != None;
}

}  // namespace ui
