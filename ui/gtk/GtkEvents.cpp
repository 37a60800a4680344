// The GTK backend's message loop: every GDK event passes here before GTK sees it, so that the
// application's pre-translation and the framework's own windows (hit tests, the move and size
// loop, capture) get it first.
#include <gdk/gdkkeysyms.h>

#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/gtk/GtkNative.h"
#include "ui/gtk/GtkPeer.h"

namespace ui::gtk {

State& TheState() {
  static State state;
  return state;
}

namespace {

unsigned Modifiers(guint state) {
  unsigned m = 0;
  if (state & GDK_SHIFT_MASK) m |= modifier::kShift;
  if (state & GDK_CONTROL_MASK) m |= modifier::kControl;
  if (state & GDK_MOD1_MASK) m |= modifier::kAlt;
  return m;
}

int VirtualKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return key::kReturn;
    case GDK_KEY_Escape:
      return key::kEscape;
    case GDK_KEY_space:
      return key::kSpace;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
      return key::kTab;
    case GDK_KEY_BackSpace:
      return key::kBack;
    case GDK_KEY_Left:
      return key::kLeft;
    case GDK_KEY_Right:
      return key::kRight;
    case GDK_KEY_Up:
      return key::kUp;
    case GDK_KEY_Down:
      return key::kDown;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return key::kShift;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return key::kControl;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
      return key::kMenu;
    default:
      break;
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return key::kF1 + static_cast<int>(keyval - GDK_KEY_F1);
  const guint32 ch = gdk_keyval_to_unicode(keyval);
  if (ch >= 'a' && ch <= 'z') return static_cast<int>(ch - 'a' + 'A');
  if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return static_cast<int>(ch);
  return 0;
}

bool TopLevelEnabled(CWnd& window) { return window.GetTopLevelParent()->IsWindowEnabled(); }

GtkPeer* PeerOfEventWindow(GdkWindow* window) {
  if (!window) return nullptr;
  gpointer data = nullptr;
  gdk_window_get_user_data(window, &data);
  return data ? PeerFromWidget(GTK_WIDGET(data)) : nullptr;
}

// The peer whose own drawing area received the event (not a control or foreign widget in it).
GtkPeer* OwnAreaPeer(GdkWindow* window) {
  GtkPeer* peer = PeerOfEventWindow(window);
  return peer && peer->DrawsItself() && peer->EventWindow() == window ? peer : nullptr;
}

GdkCursor* CursorFor(Cursor cursor) {
  static GdkCursor* cache[6] = {};
  const int index = static_cast<int>(cursor);
  if (!cache[index]) {
    static const char* const names[] = {"default", "ew-resize", "ns-resize", "nwse-resize", "nesw-resize", "pointer"};
    cache[index] = gdk_cursor_new_from_name(gdk_display_get_default(), names[index]);
  }
  return cache[index];
}

Point Root(double x, double y) { return {static_cast<int>(x), static_cast<int>(y)}; }

bool OnMotion(GdkEventMotion* event) {
  State& state = TheState();
  const Point screen = Root(event->x_root, event->y_root);
  if (state.loop.Active()) {
    CWnd* window = state.loop.Window();
    window->MoveWindow(state.loop.Step(screen), true);
    return true;
  }
  GtkPeer* own = OwnAreaPeer(event->window);
  CWnd* target = state.capture ? state.capture : (own ? &own->Owner() : nullptr);
  if (!target) return false;
  if (own && !state.capture && !own->Owner().IsChild()) {
    const HitCode hit = own->Owner().OnNcHitTest(screen);
    Cursor cursor = Cursor::Arrow;
    if (!own->Owner().OnSetCursor(hit, cursor)) cursor = DefaultCursorFor(hit);
    gdk_window_set_cursor(event->window, CursorFor(cursor));
  }
  if (!TopLevelEnabled(*target) || !target->IsWindowEnabled()) return true;
  backend::DispatchMouse(*target, msg::kMouseMove, Modifiers(event->state), target->ScreenToClient(screen), screen);
  return true;
}

bool OnPress(GdkEventButton* event) {
  State& state = TheState();
  if (event->button != 1) return false;
  state.lastActivationByClick = true;
  const Point screen = Root(event->x_root, event->y_root);
  GtkPeer* peer = PeerFromWidget(gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event)));
  if (!peer) return false;
  CWnd* target = state.capture ? state.capture : &peer->Owner();
  if (!TopLevelEnabled(*target)) return true;  // a modal dialog runs over it
  const unsigned id = event->type == GDK_2BUTTON_PRESS ? msg::kLButtonDblClk : msg::kLButtonDown;
  if (event->type == GDK_3BUTTON_PRESS) return true;
  GtkPeer* own = OwnAreaPeer(event->window);
  if (own || state.capture) {
    if (own && !state.capture && !own->Owner().IsChild()) {
      const HitCode hit = own->Owner().OnNcHitTest(screen);
      if (hit != HitCode::Client) {
        if (id == msg::kLButtonDblClk) {
          state.loop.End();
          own->Owner().OnNcLButtonDblClk(hit, screen);
        } else if (IsMoveHit(hit) || IsSizeHit(hit)) {
          state.loop.Begin(own->Owner(), hit, screen);
        }
        return true;
      }
    }
    if (!target->IsWindowEnabled()) return true;
    backend::DispatchMouse(*target, id, Modifiers(event->state), target->ScreenToClient(screen), screen);
    return true;
  }
  // A platform control or a foreign widget: the application sees the press, then GTK acts.
  Message message;
  message.target = target;
  message.id = id;
  message.lParam = PackPoint(target->ScreenToClient(screen));
  message.screenPoint = screen;
  message.modifiers = Modifiers(event->state);
  return PreTranslate(message);
}

bool OnRelease(GdkEventButton* event) {
  State& state = TheState();
  if (event->button != 1) return false;
  if (state.loop.Active()) {
    state.loop.End();
    return true;
  }
  GtkPeer* own = OwnAreaPeer(event->window);
  CWnd* target = state.capture ? state.capture : (own ? &own->Owner() : nullptr);
  if (!target) return false;
  if (!TopLevelEnabled(*target) || !target->IsWindowEnabled()) return true;
  const Point screen = Root(event->x_root, event->y_root);
  backend::DispatchMouse(*target, msg::kLButtonUp, Modifiers(event->state), target->ScreenToClient(screen), screen);
  return true;
}

void OnLeave(GdkEventCrossing* event) {
  GtkPeer* own = OwnAreaPeer(event->window);
  if (!own || event->detail == GDK_NOTIFY_INFERIOR || !own->LeaveTracked()) return;
  own->ClearLeaveTracked();
  own->Owner().OnMouseLeave();
}

bool OnKey(GdkEventKey* event) {
  State& state = TheState();
  state.lastActivationByClick = false;
  GtkWidget* widget = gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event));
  GtkWidget* focus = widget && GTK_IS_WINDOW(widget) ? gtk_window_get_focus(GTK_WINDOW(widget)) : nullptr;
  GtkPeer* peer = PeerFromWidget(focus ? focus : widget);
  if (!peer) return false;
  CWnd& target = peer->Owner();
  if (!TopLevelEnabled(target)) return true;
  const int virtualKey = VirtualKey(event->keyval);
  if (virtualKey == 0) return false;
  const unsigned id = event->type == GDK_KEY_PRESS ? msg::kKeyDown : msg::kKeyUp;
  if (peer->DrawsItself() && (!focus || focus == peer->Container())) {
    backend::DispatchKey(target, id, virtualKey, Modifiers(event->state));
    return true;
  }
  if (id != msg::kKeyDown) return false;
  Message message;
  message.target = &target;
  message.id = id;
  message.wParam = static_cast<std::uintptr_t>(virtualKey);
  message.modifiers = Modifiers(event->state);
  return PreTranslate(message);
}

bool Intercept(GdkEvent* event) {
  switch (event->type) {
    case GDK_MOTION_NOTIFY:
      return OnMotion(&event->motion);
    case GDK_BUTTON_PRESS:
    case GDK_2BUTTON_PRESS:
    case GDK_3BUTTON_PRESS:
      return OnPress(&event->button);
    case GDK_BUTTON_RELEASE:
      return OnRelease(&event->button);
    case GDK_LEAVE_NOTIFY:
      OnLeave(&event->crossing);
      return false;
    case GDK_KEY_PRESS:
    case GDK_KEY_RELEASE:
      return OnKey(&event->key);
    default:
      return false;
  }
}

void HandleEvent(GdkEvent* event, gpointer /*data*/) {
  bool consumed = false;
  Guarded([&] { consumed = Intercept(event); });
  if (!consumed) gtk_main_do_event(event);
}

gboolean RunTask(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  Guarded([&] { (*task)(); });
  return G_SOURCE_REMOVE;
}

void DeleteTask(gpointer data) { delete static_cast<std::function<void()>*>(data); }

GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return nullptr;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

}  // namespace
}  // namespace ui::gtk

namespace ui::backend {

bool InitializeUi() {
  if (!gtk_init_check(nullptr, nullptr)) return false;
  gdk_event_handler_set(gtk::HandleEvent, nullptr, nullptr);
  return true;
}

bool PumpMessages(bool wait) { return g_main_context_iteration(nullptr, wait ? TRUE : FALSE) != FALSE; }

void PostTask(std::function<void()> task) {
  // g_idle_add_full may be called from any thread; the default main context runs it on the UI thread.
  g_idle_add_full(G_PRIORITY_DEFAULT, gtk::RunTask, new std::function<void()>(std::move(task)), gtk::DeleteTask);
}

Rect WorkArea() {
  GdkMonitor* monitor = gtk::PrimaryMonitor();
  if (!monitor) return {0, 0, 1024, 768};
  GdkRectangle r;
  gdk_monitor_get_workarea(monitor, &r);
  return {r.x, r.y, r.x + r.width, r.y + r.height};
}

Size ScreenSize() {
  GdkMonitor* monitor = gtk::PrimaryMonitor();
  if (!monitor) return {1024, 768};
  GdkRectangle r;
  gdk_monitor_get_geometry(monitor, &r);
  return {r.width, r.height};
}

Point CursorPosition() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return {};
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  gint x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return {x, y};
}

// The window manager draws the frames of decorated windows and tells their size only after
// the window is shown; the client's windows are borderless, so no frame is added here.
Rect AdjustWindowRect(const Rect& client, std::uint32_t /*style*/, std::uint32_t /*exStyle*/) { return client; }

CWnd* ActiveWindow() {
  for (gtk::GtkPeer* peer : gtk::TheState().toplevels) {
    if (peer->Window() && gtk_window_is_active(peer->Window())) return &peer->Owner();
  }
  return nullptr;
}

CWnd* FocusWindow() {
  for (gtk::GtkPeer* peer : gtk::TheState().toplevels) {
    if (!peer->Window() || !gtk_window_is_active(peer->Window())) continue;
    GtkWidget* focus = gtk_window_get_focus(peer->Window());
    gtk::GtkPeer* focused = focus ? gtk::PeerFromWidget(focus) : peer;
    return focused ? &focused->Owner() : &peer->Owner();
  }
  return nullptr;
}

CWnd* CaptureWindow() { return gtk::TheState().capture; }
void ReleaseCaptureNow() { gtk::TheState().capture = nullptr; }

bool DialogMessage(CDialog& dialog, Message& message) {
  return message.id == msg::kKeyDown && dialog.HandleDialogKey(static_cast<int>(message.wParam));
}

}  // namespace ui::backend
