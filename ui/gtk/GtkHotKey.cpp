// The global hot key on X11: a passive key grab on the root window. The grab is made for each
// combination of the lock modifiers (Caps Lock, Num Lock), which X treats as distinct
// modifiers, so that the key works whatever their state. The key events reach a GDK filter on
// the root window.
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <vector>

#include "ui/HotKey.h"
#include "ui/Wnd.h"
#include "ui/gtk/GtkPeer.h"

namespace ui {
namespace {

struct Grab {
  std::weak_ptr<CWnd*> window;
  int id;
  unsigned int keycode;
  unsigned int modifiers;  // X modifier mask without the lock modifiers
};

std::vector<Grab> g_grabs;
bool g_filterInstalled = false;

constexpr unsigned int kLockVariants[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

unsigned int XModifiers(unsigned modifiers) {
  unsigned int mask = 0;
  if (modifiers & modifier::kAlt) mask |= Mod1Mask;
  if (modifiers & modifier::kControl) mask |= ControlMask;
  if (modifiers & modifier::kShift) mask |= ShiftMask;
  return mask;
}

GdkFilterReturn RootFilterBody(GdkXEvent* xevent) {
  auto* x = static_cast<XEvent*>(xevent);
  if (x->type != KeyPress) return GDK_FILTER_CONTINUE;
  const unsigned int state = x->xkey.state & ~(LockMask | Mod2Mask);
  for (const Grab& grab : g_grabs) {
    if (grab.keycode != x->xkey.keycode || grab.modifiers != state) continue;
    if (auto window = grab.window.lock(); window && *window) {
      // A key press the window's queue refuses is lost, as the platform's own would be.
      static_cast<void>((*window)->PostMessage(msg::kHotKey, static_cast<std::uintptr_t>(grab.id)));
    }
    return GDK_FILTER_REMOVE;
  }
  return GDK_FILTER_CONTINUE;
}

GdkFilterReturn RootFilter(GdkXEvent* xevent, GdkEvent* /*event*/, gpointer /*data*/) {
  return gtk::GuardedOr(GDK_FILTER_CONTINUE, [&] { return RootFilterBody(xevent); });
}

Display* XDisplay() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
}

}  // namespace

bool RegisterHotKey(CWnd& window, int id, unsigned modifiers, int virtualKey) {
  Display* display = XDisplay();
  if (!display) return false;
  KeySym keysym = NoSymbol;
  if (virtualKey >= 'A' && virtualKey <= 'Z') keysym = XK_a + static_cast<KeySym>(virtualKey - 'A');
  if (virtualKey >= '0' && virtualKey <= '9') keysym = XK_0 + static_cast<KeySym>(virtualKey - '0');
  if (virtualKey >= key::kF1 && virtualKey <= key::kF12) keysym = XK_F1 + static_cast<KeySym>(virtualKey - key::kF1);
  const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
  if (keycode == 0) return false;
  const unsigned int mask = XModifiers(modifiers);
  const Window root = DefaultRootWindow(display);
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  // Another client holding the key makes the grab fail with BadAccess, reported asynchronously.
  gdk_x11_display_error_trap_push(gdkDisplay);
  for (unsigned int lock : kLockVariants) XGrabKey(display, keycode, mask | lock, root, True, GrabModeAsync, GrabModeAsync);
  XSync(display, False);
  if (gdk_x11_display_error_trap_pop(gdkDisplay) != 0) {
    gdk_x11_display_error_trap_push(gdkDisplay);
    for (unsigned int lock : kLockVariants) XUngrabKey(display, keycode, mask | lock, root);
    gdk_x11_display_error_trap_pop_ignored(gdkDisplay);
    return false;
  }
  if (!g_filterInstalled) {
    gdk_window_add_filter(gdk_get_default_root_window(), RootFilter, nullptr);
    g_filterInstalled = true;
  }
  g_grabs.push_back({window.AliveToken(), id, keycode, mask});
  return true;
}

void UnregisterHotKey(CWnd& window, int id) {
  Display* display = XDisplay();
  for (auto it = g_grabs.begin(); it != g_grabs.end();) {
    auto owner = it->window.lock();
    if (it->id == id && owner && *owner == &window) {
      if (display) {
        for (unsigned int lock : kLockVariants) {
          XUngrabKey(display, it->keycode, it->modifiers | lock, DefaultRootWindow(display));
        }
      }
      it = g_grabs.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ui
