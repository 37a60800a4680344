// The GTK backend's message loop: every GDK event passes here before GTK sees it. Pointer and key
// events go to the framework's input routing (hit tests, the move and size loop, capture, hover,
// the disabled-owner rule) and the application's pre-translation first; what they leave goes on
// to GTK.
#include <gdk/gdkkeysyms.h>

#include <optional>

#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/gtk/GtkNative.h"
#include "ui/gtk/GtkPeer.h"
#include "ui/Screen.h"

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

// The pointer's spot: the framework window under it and whether it is the window's own drawing
// area (a platform control or a foreign widget, such as the browser view, handles its own input).
PointerSpot SpotOf(GdkWindow* eventWindow, GtkWidget* widget, double xRoot, double yRoot, guint state) {
  PointerSpot spot;
  spot.screen = Root(xRoot, yRoot);
  spot.modifiers = Modifiers(state);
  if (GtkPeer* own = OwnAreaPeer(eventWindow)) {
    spot.window = &own->Owner();
    spot.ownArea = true;
  } else if (GtkPeer* peer = widget ? PeerFromWidget(widget) : nullptr) {
    spot.window = &peer->Owner();
  }
  return spot;
}

bool OnMotion(GdkEventMotion* event) {
  const PointerSpot spot = SpotOf(event->window, gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event)),
                                  event->x_root, event->y_root, event->state);
  std::optional<Cursor> cursor;
  const InputRouter::Outcome outcome = Router().Move(spot, &cursor);
  if (cursor) gdk_window_set_cursor(event->window, CursorFor(*cursor));
  return outcome == InputRouter::Outcome::Consumed;
}

bool OnPress(GdkEventButton* event) {
  if (event->button != 1 || event->type == GDK_3BUTTON_PRESS) return event->button == 1;
  TheState().lastActivationByClick = true;
  const bool doubleClick = event->type == GDK_2BUTTON_PRESS;
  const PointerSpot spot = SpotOf(event->window, gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event)),
                                  event->x_root, event->y_root, event->state);
  if (!spot.window) return false;
  if (Router().Press(spot, doubleClick) == InputRouter::Outcome::Consumed) return true;
  // A platform control or a foreign widget: the application sees the press, then GTK acts.
  Message message;
  message.target = spot.window;
  message.id = doubleClick ? msg::kLButtonDblClk : msg::kLButtonDown;
  message.lParam = PackPoint(spot.window->ScreenToClient(spot.screen));
  message.screenPoint = spot.screen;
  message.modifiers = spot.modifiers;
  return PreTranslate(message);
}

bool OnRelease(GdkEventButton* event) {
  if (event->button != 1) return false;
  const PointerSpot spot = SpotOf(event->window, gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event)),
                                  event->x_root, event->y_root, event->state);
  return Router().Release(spot) == InputRouter::Outcome::Consumed;
}

void OnLeave(GdkEventCrossing* event) {
  GtkPeer* own = OwnAreaPeer(event->window);
  if (own && event->detail != GDK_NOTIFY_INFERIOR) Router().Left(own->Owner());
}

bool OnKey(GdkEventKey* event) {
  TheState().lastActivationByClick = false;
  GtkWidget* widget = gtk_get_event_widget(reinterpret_cast<GdkEvent*>(event));
  GtkWidget* focus = widget && GTK_IS_WINDOW(widget) ? gtk_window_get_focus(GTK_WINDOW(widget)) : nullptr;
  GtkPeer* peer = PeerFromWidget(focus ? focus : widget);
  if (!peer) return false;
  CWnd& target = peer->Owner();
  const int virtualKey = VirtualKey(event->keyval);
  const bool down = event->type == GDK_KEY_PRESS;
  const bool ownArea = peer->DrawsItself() && (!focus || focus == peer->Container());
  // A key without a code of ours goes to GTK as it is (unless a modal dialog runs over the window).
  const bool routed = ownArea && virtualKey != 0;
  if (Router().Key(target, routed, down, virtualKey, Modifiers(event->state)) == InputRouter::Outcome::Consumed) {
    return true;
  }
  // A platform control or a foreign widget: the application sees the key down, then GTK acts.
  if (virtualKey == 0 || !down) return false;
  Message message;
  message.target = &target;
  message.id = msg::kKeyDown;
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
// the window is shown: a captioned style gets the standard caption frame, as on the other
// backends, so that windows placed by their framed size land where they do there.
Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t /*exStyle*/) {
  return AddCaptionFrame(client, style, kStandardCaptionFrame);
}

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

CWnd* CaptureWindow() { return Router().Capture(); }
void ReleaseCaptureNow() { Router().ReleaseCapture(); }

bool DialogMessage(CDialog& dialog, Message& message) {
  return message.id == msg::kKeyDown && dialog.HandleDialogKey(static_cast<int>(message.wParam));
}

}  // namespace ui::backend
