// The GTK peer: native widgets for the window objects, their geometry, state and painting. The
// platform controls' operations are in GtkControls.cpp, the layered surface in GtkLayered.cpp.
#include <gdk/gdkx.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>

#include "sys/CodePage.h"
#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/DialogTemplate.h"
#include "ui/gtk/GtkDC.h"
#include "ui/gtk/GtkNative.h"
#include "ui/gtk/GtkPeer.h"
#include "ui/gtk/GtkPixbuf.h"

namespace ui::gtk {

cairo_region_t* MakeRegion(const std::vector<Rect>& rects) {
  std::vector<cairo_rectangle_int_t> boxes;
  boxes.reserve(rects.size());
  for (const Rect& r : rects) boxes.push_back({r.left, r.top, r.Width(), r.Height()});
  return cairo_region_create_rectangles(boxes.data(), static_cast<int>(boxes.size()));
}

namespace {

constexpr const char* kPeerKey = "tamsel-peer";

bool HasCaption(std::uint32_t style) { return (style & style::kCaption) == style::kCaption; }

std::string CssColour(Colour c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
  return text;
}

// ---- signal handlers (no exception leaves them)

gboolean OnLayoutDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  GdkWindow* bin = gtk_layout_get_bin_window(GTK_LAYOUT(widget));
  if (!gtk_cairo_should_draw_window(cr, bin)) return FALSE;
  cairo_save(cr);
  gtk_cairo_transform_to_window(cr, widget, bin);
  Guarded([&] { peer->Paint(cr); });
  cairo_restore(cr);
  return FALSE;
}

gboolean OnToplevelDraw(GtkWidget* /*widget*/, cairo_t* cr, gpointer /*data*/) {
  // Per-pixel-alpha windows start fully transparent; their layout paints the content.
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

gboolean OnDelete(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { peer->Owner().OnClose(); });
  return TRUE;  // the window object decides; GTK never destroys it on its own
}

gboolean OnConfigureEvent(GtkWidget* /*widget*/, GdkEventConfigure* event, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { peer->OnConfigure(event); });
  return FALSE;
}

gboolean OnWindowStateEvent(GtkWidget* /*widget*/, GdkEventWindowState* event, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { peer->OnWindowState(event); });
  return FALSE;
}

void OnActiveChanged(GObject* object, GParamSpec* /*spec*/, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  const bool active = gtk_window_is_active(GTK_WINDOW(object));
  Guarded([&] { peer->Owner().OnActivate(active, TheState().lastActivationByClick); });
}

gboolean OnFocusIn(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { peer->Owner().OnSetFocus(); });
  return FALSE;
}

gboolean OnFocusOut(GtkWidget* /*widget*/, GdkEvent* /*event*/, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { peer->Owner().OnKillFocus(); });
  return FALSE;
}

void OnCompositedChanged(GdkScreen* /*screen*/, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { peer->CompositingChanged(); });
}

void OnRealize(GtkWidget* /*widget*/, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { peer->ApplyPendingShape(); });
}

gboolean OnControlDraw(GtkWidget* /*widget*/, cairo_t* /*cr*/, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { peer->ChildGeometryChanged(); });
  return FALSE;
}

void OnContainerSizeAllocate(GtkWidget* /*widget*/, GdkRectangle* /*allocation*/, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { peer->ApplyPendingShape(); });
}

}  // namespace

// ---- construction

GtkPeer::GtkPeer(CWnd& owner, const backend::CreateRequest& request)
    : owner_(owner), kind_(request.kind), text_(request.create.text), rect_(request.create.rect), normal_(rect_) {
  enabled_ = !(request.create.style & style::kDisabled);
  if (request.dialogTemplate) {
    baseUnits_ = DialogBaseUnits(request.dialogTemplate->fontFace, request.dialogTemplate->pointSize);
    font_ = {request.dialogTemplate->fontFace, request.dialogTemplate->pointSize, 400};
    hasFont_ = true;
  } else if (request.create.parent) {
    // Controls take their dialog's font, as the platform's dialog manager gives it to them.
    if (GtkPeer* parent = PeerOf(*request.create.parent); parent && parent->hasFont_) {
      font_ = parent->font_;
      hasFont_ = true;
    }
  }
}

bool GtkPeer::Build(const backend::CreateRequest& request) {
  if (request.create.style & style::kChild) {
    if (!ParentLayout()) return false;
    BuildChild(request);
  } else {
    BuildTopLevel(request);
  }
  g_object_set_data(G_OBJECT(container_.get()), kPeerKey, this);
  if (control_) g_object_set_data(G_OBJECT(control_), kPeerKey, this);
  if (window_) g_object_set_data(G_OBJECT(window_.get()), kPeerKey, this);
  return true;
}

void GtkPeer::ConnectCommon(GtkWidget* widget) {
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                    GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_KEY_PRESS_MASK |
                                    GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
  gtk_widget_set_can_focus(widget, TRUE);
  g_signal_connect(widget, "draw", G_CALLBACK(OnLayoutDraw), this);
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  g_signal_connect(widget, "focus-out-event", G_CALLBACK(OnFocusOut), this);
  g_signal_connect(widget, "realize", G_CALLBACK(OnRealize), this);
  g_signal_connect(widget, "size-allocate", G_CALLBACK(OnContainerSizeAllocate), this);
}

void GtkPeer::BuildTopLevel(const backend::CreateRequest& request) {
  const CreateStruct& create = request.create;
  // Ours, besides GTK's own reference on its top-level list.
  window_ = GObjectRef<GtkWidget>::Ref(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWidget* window = window_.get();
  gtk_window_set_decorated(GTK_WINDOW(window), HasCaption(create.style));
  gtk_window_set_title(GTK_WINDOW(window), Utf8(text_).c_str());
  gtk_widget_set_app_paintable(window, TRUE);
  if (create.exStyle & exstyle::kLayered) {
    layered_ = true;
    ChooseLayeredVisual();
    // Its content is replaced whole at each push: painting straight into the window spares the
    // server a copy of the whole frame through a back buffer.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_set_double_buffered(window, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  if (create.parent) {
    if (GtkWindow* owner = NativeToplevel(*create.parent)) {
      gtk_window_set_transient_for(GTK_WINDOW(window), owner);
      gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), !(create.exStyle & exstyle::kAppWindow));
    }
  }
  container_ = GObjectRef<GtkWidget>::Sink(gtk_layout_new(nullptr, nullptr));
  GtkWidget* layout = container_.get();
  gtk_widget_set_app_paintable(layout, TRUE);
  ConnectCommon(layout);
  gtk_container_add(GTK_CONTAINER(window), layout);
  gtk_widget_show(layout);
  gtk_window_move(GTK_WINDOW(window), rect_.left, rect_.top);
  gtk_window_set_default_size(GTK_WINDOW(window), std::max(1, rect_.Width()), std::max(1, rect_.Height()));
  gtk_window_resize(GTK_WINDOW(window), std::max(1, rect_.Width()), std::max(1, rect_.Height()));
  g_signal_connect(window, "draw", G_CALLBACK(OnToplevelDraw), this);
  g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window, "configure-event", G_CALLBACK(OnConfigureEvent), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(OnWindowStateEvent), this);
  g_signal_connect(window, "notify::is-active", G_CALLBACK(OnActiveChanged), this);
  gtk_widget_add_events(window, GDK_STRUCTURE_MASK);
  TheState().toplevels.push_back(this);
}

GtkWidget* GtkPeer::ParentLayout() const {
  CWnd* parent = owner_.GetParent();
  GtkPeer* peer = parent ? PeerOf(*parent) : nullptr;
  return peer && peer->DrawsItself() ? peer->container_.get() : nullptr;
}

void GtkPeer::BuildChild(const backend::CreateRequest& request) {
  const CreateStruct& create = request.create;
  const std::string label = Utf8(text_);
  GtkWidget* outer = nullptr;  // what is placed in the parent's layout
  switch (kind_) {
    case WindowKind::PushButton:
      control_ = gtk_button_new_with_label(label.c_str());
      outer = control_;
      g_signal_connect(control_, "clicked", G_CALLBACK(OnButtonClicked), this);
      break;
    case WindowKind::CheckBox:
      control_ = gtk_check_button_new_with_label(label.c_str());
      outer = control_;
      g_signal_connect(control_, "clicked", G_CALLBACK(OnButtonClicked), this);
      break;
    case WindowKind::RadioButton:
      control_ = gtk_radio_button_new_with_label(nullptr, label.c_str());
      outer = control_;
      g_signal_connect(control_, "clicked", G_CALLBACK(OnButtonClicked), this);
      break;
    case WindowKind::StaticText:
    case WindowKind::StaticBitmap:
      control_ = kind_ == WindowKind::StaticText ? gtk_label_new(label.c_str()) : gtk_image_new();
      if (kind_ == WindowKind::StaticText) {
        const bool centred = (create.style & style::kStaticTypeMask) == style::kStaticCenter;
        gtk_label_set_xalign(GTK_LABEL(control_), centred ? 0.5f : 0.0f);
        gtk_label_set_yalign(GTK_LABEL(control_), 0.0f);
      } else {
        gtk_widget_set_halign(control_, GTK_ALIGN_START);
        gtk_widget_set_valign(control_, GTK_ALIGN_START);
      }
      outer = gtk_event_box_new();
      gtk_event_box_set_visible_window(GTK_EVENT_BOX(outer), TRUE);
      gtk_container_add(GTK_CONTAINER(outer), control_);
      gtk_widget_add_events(outer, GDK_BUTTON_RELEASE_MASK);
      g_signal_connect(outer, "button-release-event", G_CALLBACK(OnStaticRelease), this);
      break;
    case WindowKind::ComboBox:
      control_ = gtk_combo_box_text_new_with_entry();
      outer = control_;
      // The entry asks for about twenty characters by default, which would widen the combo box
      // past the width its template gives it (over its neighbours, hiding its own arrow).
      if (GtkWidget* entry = gtk_bin_get_child(GTK_BIN(control_))) gtk_entry_set_width_chars(GTK_ENTRY(entry), 1);
      g_signal_connect(control_, "changed", G_CALLBACK(OnComboChanged), this);
      break;
    case WindowKind::Generic:
    case WindowKind::Dialog:
      outer = gtk_layout_new(nullptr, nullptr);
      gtk_widget_set_app_paintable(outer, TRUE);
      ConnectCommon(outer);
      break;
  }
  container_ = GObjectRef<GtkWidget>::Sink(outer);
  if (control_) {
    g_signal_connect(control_, "draw", G_CALLBACK(OnControlDraw), this);
    ApplyControlLook();
  }
  gtk_widget_set_size_request(container_.get(), std::max(1, rect_.Width()),
                              kind_ == WindowKind::ComboBox ? -1 : std::max(1, rect_.Height()));
  gtk_layout_put(GTK_LAYOUT(ParentLayout()), container_.get(), rect_.left, rect_.top);
  if (control_ && control_ != container_.get()) gtk_widget_show(control_);
  gtk_widget_set_sensitive(container_.get(), enabled_);
}

GtkPeer::~GtkPeer() {
  Router().Forget(owner_);
  for (GtkWidget* widget : {container_.get(), control_}) {
    if (!widget) continue;
    g_signal_handlers_disconnect_by_data(widget, this);
    g_object_set_data(G_OBJECT(widget), kPeerKey, nullptr);
  }
  const bool child = !window_;
  if (window_) {
    DropWindow(ClientArea::GoesWithWindow);
  } else if (container_) {
    gtk_widget_destroy(container_.get());
  }
  container_.Reset();
  frame_.Reset();
  if (child) {
    if (CWnd* parent = owner_.GetParent()) {
      if (GtkPeer* peer = PeerOf(*parent)) peer->ChildGeometryChanged();
    }
  }
}

void GtkPeer::DropWindow(ClientArea clientArea) {
  if (!window_) return;
  State& state = TheState();
  state.toplevels.erase(std::remove(state.toplevels.begin(), state.toplevels.end(), this), state.toplevels.end());
  GtkWidget* window = window_.get();
  if (compositedWatch_) {
    g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(window), this);
    compositedWatch_ = false;
  }
  g_signal_handlers_disconnect_by_data(window, this);
  g_object_set_data(G_OBJECT(window), kPeerKey, nullptr);
  if (clientArea == ClientArea::Stays) gtk_container_remove(GTK_CONTAINER(window), container_.get());
  gtk_widget_destroy(window);
  window_.Reset();
}

void GtkPeer::ChooseLayeredVisual() {
  GdkScreen* screen = gtk_widget_get_screen(window_.get());
  // An RGBA visual while a compositor runs. Without one the X server puts a window with alpha
  // onto the screen ignoring its alpha, through a pixmap of the window's size that it keeps and
  // a pass over the whole window at every change: the screen's own visual shows the same pixels
  // (the shape cuts the transparent ones away) without either. The visual follows the
  // compositor's coming and going.
  GdkVisual* visual =
      gdk_screen_is_composited(screen) ? gdk_screen_get_rgba_visual(screen) : gdk_screen_get_system_visual(screen);
  if (!compositedWatch_) {
    compositedWatch_ = true;
    g_signal_connect(screen, "composited-changed", G_CALLBACK(OnCompositedChanged), this);
  }
  if (!visual || visual == gtk_widget_get_visual(window_.get())) return;
  if (gtk_widget_get_realized(window_.get())) {
    // The visual is fixed when the X window is made: make it again.
    const bool shown = gtk_widget_get_visible(window_.get());
    gtk_widget_hide(window_.get());
    gtk_widget_unrealize(window_.get());
    gtk_widget_set_visual(window_.get(), visual);
    if (shown) {
      gtk_widget_show(window_.get());
      gtk_window_move(GTK_WINDOW(window_.get()), rect_.left, rect_.top);
    }
    return;
  }
  gtk_widget_set_visual(window_.get(), visual);
}

// ---- looks of platform controls: colour requests and the dialog font

namespace {

void AddProviderToDescendants(GtkWidget* widget, GtkCssProvider* provider) {
  if (!GTK_IS_CONTAINER(widget)) return;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        auto* css = static_cast<GtkCssProvider*>(data);
        gtk_style_context_add_provider(gtk_widget_get_style_context(child), GTK_STYLE_PROVIDER(css),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        AddProviderToDescendants(child, css);
      },
      provider);
}

}  // namespace

void GtkPeer::ApplyControlLook() {
  if (!control_) return;
  std::string css = "* {";
  if (hasFont_) {
    css += " font-family: " + FontFamilies(font_.face) + "; font-size: " + std::to_string(font_.pointSize) + "pt;";
  }
  if (CWnd* parent = owner_.GetParent()) {
    CtlColorKind kind = CtlColorKind::Static;
    if (kind_ == WindowKind::PushButton || kind_ == WindowKind::CheckBox || kind_ == WindowKind::RadioButton) {
      kind = CtlColorKind::Button;
    } else if (kind_ == WindowKind::ComboBox) {
      kind = CtlColorKind::Edit;
    }
    if (const auto answer = parent->OnCtlColor(&owner_, kind)) {
      if (answer->textColour) css += " color: " + CssColour(*answer->textColour) + ";";
      if (answer->background) {
        css += " background-color: " + CssColour(*answer->background) + "; background-image: none;";
      } else if (answer->transparentText) {
        css += " background-color: transparent; background-image: none;";
      }
    }
  }
  // The theme's entries and buttons are about 34 pixels high; the platform's closed combo box
  // is as high as its font needs, which is what the dialog templates leave room for.
  if (kind_ == WindowKind::ComboBox) css += " min-height: 0; padding-top: 1px; padding-bottom: 1px;";
  // The list drops down as a list, as the platform's does. The menu GTK shows otherwise makes a
  // widget per item on every insertion: ten thousand servers would hold the UI for minutes.
  if (kind_ == WindowKind::ComboBox) css += " -GtkComboBox-appears-as-list: 1;";
  css += " }";
  if (css == cssText_) return;
  cssText_ = css;
  if (!css_) {
    css_ = GObjectRef<GtkCssProvider>::Adopt(gtk_css_provider_new());
    for (GtkWidget* widget : {container_.get(), control_}) {
      if (!widget) continue;
      gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(css_.get()),
                                     GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    if (kind_ == WindowKind::ComboBox) {
      // Its entry and its arrow button are internal children: the look reaches them all.
      AddProviderToDescendants(control_, css_.get());
    }
    if (kind_ == WindowKind::PushButton || kind_ == WindowKind::CheckBox) {
      if (GtkWidget* label = gtk_bin_get_child(GTK_BIN(control_))) {
        gtk_style_context_add_provider(gtk_widget_get_style_context(label), GTK_STYLE_PROVIDER(css_.get()),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
      }
    }
  }
  gtk_css_provider_load_from_data(css_.get(), css.c_str(), -1, nullptr);
}

// ---- painting

void GtkPeer::Paint(cairo_t* cr) {
  if (!redraw_) return;
  if (layered_ && frame_) {
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, frame_.get(), 0, 0);
    cairo_paint(cr);
    return;
  }
  if (colourKeyed_) return;  // the key-coloured background is shaped away
  GtkDC dc(cr);
  backend::DispatchPaint(owner_, dc);
}

// ---- geometry

Rect GtkPeer::WindowRect() const {
  if (window_) return rect_;
  if (CWnd* parent = owner_.GetParent()) {
    return Rect::FromPointSize(parent->ClientToScreen(rect_.TopLeft()), rect_.GetSize());
  }
  return rect_;
}

Size GtkPeer::ClientSize() const { return rect_.GetSize(); }

Point GtkPeer::ClientOriginOnScreen() const { return WindowRect().TopLeft(); }

void GtkPeer::Move(const Rect& rect, bool repaint) {
  lastReading_.reset();
  const Rect old = rect_;
  rect_ = rect;
  if (!iconic_) normal_ = rect;
  if (window_) {
    gtk_window_move(GTK_WINDOW(window_.get()), rect.left, rect.top);
    if (rect.GetSize() != old.GetSize()) {
      gtk_window_resize(GTK_WINDOW(window_.get()), std::max(1, rect.Width()), std::max(1, rect.Height()));
    }
  } else if (GtkWidget* layout = ParentLayout()) {
    gtk_layout_move(GTK_LAYOUT(layout), container_.get(), rect.left, rect.top);
    gtk_widget_set_size_request(container_.get(), std::max(1, rect.Width()),
                                kind_ == WindowKind::ComboBox ? -1 : std::max(1, rect.Height()));
  }
  if (foreign_) gtk_widget_set_size_request(foreign_, std::max(1, rect.Width()), std::max(1, rect.Height()));
  if (repaint) gtk_widget_queue_draw(container_.get());
  std::weak_ptr<CWnd*> alive = owner_.AliveToken();
  if (rect.TopLeft() != old.TopLeft()) backend::NotifyMoved(owner_, rect.TopLeft());
  if (!alive.expired() && rect.GetSize() != old.GetSize()) backend::NotifySized(owner_, rect.GetSize());
  if (!alive.expired() && !window_.get()) {
    if (CWnd* parent = owner_.GetParent()) {
      if (GtkPeer* peer = PeerOf(*parent)) peer->ChildGeometryChanged();
    }
  }
}

void GtkPeer::OnConfigure(const GdkEventConfigure* /*event*/) {
  // A configure event may describe a state older than the geometry asked for since (GTK sends
  // resizes at its next frame): the server's geometry is read once GTK's requests are out, and
  // taken only when two readings agree. Seen with GTK 3.24.38 (Debian 12) under Xvfb and under
  // a window manager. Can go once the GTK the client runs on reports only geometry it has
  // applied (GTK 4 has no configure events: a port there replaces this check whole).
  ScheduleGeometryCheck(0);
}

void GtkPeer::ScheduleGeometryCheck(unsigned delayMs) {
  if (!window_ || verifyPending_) return;
  verifyPending_ = true;
  auto* alive = new std::weak_ptr<CWnd*>(owner_.AliveToken());
  auto check = [](gpointer data) -> gboolean {
    auto* token = static_cast<std::weak_ptr<CWnd*>*>(data);
    if (auto window = token->lock(); window && *window) {
      if (GtkPeer* peer = PeerOf(**window)) Guarded([&] { peer->VerifyGeometry(); });
    }
    return G_SOURCE_REMOVE;
  };
  auto release = [](gpointer data) { delete static_cast<std::weak_ptr<CWnd*>*>(data); };
  if (delayMs == 0) {
    g_idle_add_full(G_PRIORITY_LOW, check, alive, release);
  } else {
    g_timeout_add_full(G_PRIORITY_LOW, delayMs, check, alive, release);
  }
}

void GtkPeer::VerifyGeometry() {
  verifyPending_ = false;
  if (!window_ || !gtk_widget_get_realized(window_.get())) return;
  GdkWindow* gdkWindow = gtk_widget_get_window(window_.get());
  Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
  const ::Window xid = GDK_WINDOW_XID(gdkWindow);
  XSync(display, False);
  ::Window root = 0, child = 0;
  int x = 0, y = 0, rootX = 0, rootY = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, xid, &root, &x, &y, &width, &height, &border, &depth)) return;
  if (!XTranslateCoordinates(display, xid, root, 0, 0, &rootX, &rootY, &child)) return;
  // The X server speaks device pixels; the window object, as GTK, logical ones.
  const int scale = ScaleFactor();
  const Rect now{rootX / scale, rootY / scale, (rootX + static_cast<int>(width)) / scale,
                 (rootY + static_cast<int>(height)) / scale};
  if (now == rect_) {
    lastReading_.reset();
    return;
  }
  if (!lastReading_ || *lastReading_ != now) {
    lastReading_ = now;
    ScheduleGeometryCheck(60);
    return;
  }
  lastReading_.reset();
  // Moved or sized by someone else (the window manager): the window object follows.
  const Rect old = rect_;
  rect_ = now;
  if (!iconic_) normal_ = now;
  std::weak_ptr<CWnd*> alive = owner_.AliveToken();
  if (now.TopLeft() != old.TopLeft()) backend::NotifyMoved(owner_, now.TopLeft());
  if (!alive.expired() && now.GetSize() != old.GetSize()) backend::NotifySized(owner_, now.GetSize());
}

void GtkPeer::OnWindowState(const GdkEventWindowState* event) {
  iconic_ = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

WindowPlacement GtkPeer::Placement() const {
  WindowPlacement placement;
  placement.show = iconic_ ? ShowCommand::Minimize : (visible_ ? ShowCommand::ShowNormal : ShowCommand::Hide);
  placement.normalPosition = normal_;
  return placement;
}

void GtkPeer::SetPlacement(const WindowPlacement& placement) {
  Move(placement.normalPosition, true);
  Show(placement.show);
}

void GtkPeer::ApplyStyle(std::uint32_t oldStyle, std::uint32_t oldExStyle) {
  if (!window_) return;
  const std::uint32_t style = owner_.GetStyle();
  if (HasCaption(style) != HasCaption(oldStyle)) gtk_window_set_decorated(GTK_WINDOW(window_.get()), HasCaption(style));
  const bool wantsLayered = (owner_.GetExStyle() & exstyle::kLayered) != 0;
  if (wantsLayered && !(oldExStyle & exstyle::kLayered) && !layered_) {
    layered_ = true;
    ChooseLayeredVisual();
  }
}

// ---- state

void GtkPeer::Show(ShowCommand command) {
  const bool wasVisible = visible_;
  GtkWidget* widget = window_ ? window_.get() : container_.get();
  switch (command) {
    case ShowCommand::Hide:
      visible_ = false;
      gtk_widget_hide(widget);
      break;
    case ShowCommand::Minimize:
      visible_ = true;
      gtk_widget_show(widget);
      if (window_) gtk_window_iconify(GTK_WINDOW(window_.get()));
      break;
    case ShowCommand::Show:
    case ShowCommand::ShowNoActivate:
      visible_ = true;
      gtk_widget_show(widget);
      break;
    case ShowCommand::ShowNormal:
    case ShowCommand::Restore:
      visible_ = true;
      if (window_ && iconic_) gtk_window_deiconify(GTK_WINDOW(window_.get()));
      gtk_widget_show(widget);
      break;
  }
  if (window_ && visible_ && !wasVisible) {
    // GTK places a window anew when it maps it; the window keeps the place it was given. Seen
    // with GTK 3.24.38 (Debian 12); can go once GTK keeps the place a window was moved to before
    // it was mapped (the GTK real-window tests place windows and read their geometry back).
    gtk_window_move(GTK_WINDOW(window_.get()), rect_.left, rect_.top);
    // Windows owned by this one may have been shown first; a window manager reads the owner
    // link when it takes a window on, so it is given again now that the owner is there.
    for (GtkPeer* other : TheState().toplevels) {
      if (other != this && other->window_ && other->owner_.GetParent() == &owner_) {
        gtk_window_set_transient_for(GTK_WINDOW(other->window_.get()), nullptr);
        gtk_window_set_transient_for(GTK_WINDOW(other->window_.get()), GTK_WINDOW(window_.get()));
      }
    }
    if (command != ShowCommand::ShowNoActivate) BringToForeground();
  }
  if (!window_) {
    if (CWnd* parent = owner_.GetParent()) {
      if (GtkPeer* peer = PeerOf(*parent)) peer->ChildGeometryChanged();
    }
  }
  if (wasVisible != visible_) backend::NotifyShown(owner_, visible_);
}

bool GtkPeer::IsVisible() const {
  if (!visible_) return false;
  if (window_) return true;
  CWnd* parent = owner_.GetParent();
  return !parent || parent->IsWindowVisible();
}

void GtkPeer::Enable(bool enable) {
  enabled_ = enable;
  if (!DrawsItself()) gtk_widget_set_sensitive(container_.get(), enable);
  owner_.OnEnable(enable);
}

void GtkPeer::Focus() {
  if (window_) gtk_window_present(GTK_WINDOW(window_.get()));
  gtk_widget_grab_focus(control_ ? control_ : container_.get());
}

bool GtkPeer::BringToForeground() {
  if (!window_) return false;
  // A window manager refuses an activation whose time is older than the user's last action
  // elsewhere (focus stealing prevention): the request carries the server's current time.
  if (gtk_widget_get_realized(window_.get())) {
    GdkWindow* gdkWindow = gtk_widget_get_window(window_.get());
    gtk_window_present_with_time(GTK_WINDOW(window_.get()), gdk_x11_get_server_time(gdkWindow));
    gdk_window_raise(gdkWindow);
  } else {
    gtk_window_present(GTK_WINDOW(window_.get()));
  }
  // Owned windows stay above their owner (the platform keeps them so).
  for (GtkPeer* other : TheState().toplevels) {
    if (other != this && other->owner_.GetParent() == &owner_ && other->visible_ && other->window_ &&
        gtk_widget_get_realized(other->window_.get())) {
      gdk_window_raise(gtk_widget_get_window(other->window_.get()));
    }
  }
  return true;
}

void GtkPeer::RaiseAmongSiblings() {
  GtkWidget* widget = window_ ? window_.get() : container_.get();
  if (gtk_widget_get_realized(widget)) gdk_window_raise(gtk_widget_get_window(widget));
}

void GtkPeer::SetRedraw(bool on) {
  redraw_ = on;
  if (foreign_) ShowForeign(on);
  if (on) gtk_widget_queue_draw(container_.get());
}

void GtkPeer::Invalidate(bool /*erase*/) { gtk_widget_queue_draw(container_.get()); }

void GtkPeer::UpdateNow() {
  GtkWidget* widget = window_ ? window_.get() : container_.get();
  if (!gtk_widget_get_realized(widget)) return;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  // The platform paints at once here; GTK would wait for its next frame.
  gdk_window_process_updates(gtk_widget_get_window(widget), TRUE);
  G_GNUC_END_IGNORE_DEPRECATIONS
}

void GtkPeer::Capture() { Router().SetCapture(owner_); }

bool GtkPeer::TrackMouseLeave(bool cancel) { return Router().TrackLeave(owner_, cancel); }

void GtkPeer::SetRegion(const Region* region, bool redraw) {
  if (region) {
    region_ = *region;
  } else {
    region_.reset();
  }
  regionPending_ = true;
  ApplyPendingShape();
  if (redraw) gtk_widget_queue_draw(container_.get());
}

void GtkPeer::ApplyPendingShape() {
  if (!regionPending_ || !gtk_widget_get_realized(container_.get())) return;
  GdkWindow* window = gtk_widget_get_window(window_ ? window_.get() : container_.get());
  if (!window) return;
  regionPending_ = false;
  cairo_region_t* region = region_ ? MakeRegion(region_->rects) : nullptr;
  gdk_window_shape_combine_region(window, region, 0, 0);
  gdk_window_input_shape_combine_region(window, region, 0, 0);
  if (region) cairo_region_destroy(region);
}

void GtkPeer::SetIcon(const Icon& icon) {
  if (!window_) return;
  const Bitmap* pixels = icon.pixels;
  if (!pixels) return;
  if (const auto pixbuf = PixbufFrom(*pixels)) gtk_window_set_icon(GTK_WINDOW(window_.get()), pixbuf.get());
}

void GtkPeer::BeginMoveDrag() { Router().BeginMoveDrag(owner_, backend::CursorPosition()); }

void GtkPeer::SetToolTip(std::string_view cp936) {
  gtk_widget_set_tooltip_text(container_.get(), cp936.empty() ? nullptr : Utf8(cp936).c_str());
}

void GtkPeer::SetText(std::string_view cp936) {
  text_ = std::string(cp936);
  const std::string utf8 = Utf8(text_);
  if (window_) gtk_window_set_title(GTK_WINDOW(window_.get()), utf8.c_str());
  switch (kind_) {
    case WindowKind::PushButton:
    case WindowKind::CheckBox:
    case WindowKind::RadioButton:
      gtk_button_set_label(GTK_BUTTON(control_), utf8.c_str());
      break;
    case WindowKind::StaticText:
      gtk_label_set_text(GTK_LABEL(control_), utf8.c_str());
      break;
    case WindowKind::ComboBox:
      if (GtkWidget* entry = gtk_bin_get_child(GTK_BIN(control_))) gtk_entry_set_text(GTK_ENTRY(entry), utf8.c_str());
      break;
    default:
      gtk_widget_queue_draw(container_.get());
      break;
  }
}

void GtkPeer::Reparent(CWnd* newParent) {
  if (!window_ || !newParent || !(owner_.GetStyle() & style::kChild)) return;
  GtkPeer* parent = PeerOf(*newParent);
  if (!parent || !parent->DrawsItself()) return;
  // The client layout moves into the new parent; the GtkWindow that held it goes.
  DropWindow(ClientArea::Stays);
  gtk_widget_set_size_request(container_.get(), std::max(1, rect_.Width()), std::max(1, rect_.Height()));
  gtk_layout_put(GTK_LAYOUT(parent->container_.get()), container_.get(), rect_.left, rect_.top);
  if (visible_) gtk_widget_show(container_.get());
}

bool GtkPeer::Post(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  return owner_.PostMessage(id, wParam, lParam);
}

Rect GtkPeer::MapDialogRect(const Rect& units) const { return DialogUnitsToPixels(units, baseUnits_); }

void GtkPeer::EmbedForeign(GtkWidget* child) {
  if (!DrawsItself() || !child) return;
  foreign_ = child;
  gtk_widget_set_size_request(child, std::max(1, rect_.Width()), std::max(1, rect_.Height()));
  gtk_layout_put(GTK_LAYOUT(container_.get()), child, 0, 0);
  gtk_widget_show(child);
  ShowForeign(redraw_);
}

// Undrawn, the widget stays shown, mapped and as large as the window, so that a page lays out
// at the size it is shown at (a hidden widget gets no size, and its page would load in a 0x0
// view), but it lies outside the container's area: nothing of it is drawn and no pointer
// reaches it. The platform's WM_SETREDRAW leaves a control its size in the same way.
void GtkPeer::ShowForeign(bool on) {
  constexpr int kOffPlace = -20000;  // left of any screen, inside X11's 16-bit coordinates
  gtk_layout_move(GTK_LAYOUT(container_.get()), foreign_, on ? 0 : kOffPlace, 0);
}

GdkWindow* GtkPeer::EventWindow() const {
  return DrawsItself() && gtk_widget_get_realized(container_.get()) ? gtk_layout_get_bin_window(GTK_LAYOUT(container_.get()))
                                                               : nullptr;
}

// ---- lookups

GtkPeer* PeerOf(const CWnd& window) { return static_cast<GtkPeer*>(window.Peer()); }

GtkPeer* PeerFromWidget(GtkWidget* widget) {
  for (GtkWidget* w = widget; w; w = gtk_widget_get_parent(w)) {
    if (auto* peer = static_cast<GtkPeer*>(g_object_get_data(G_OBJECT(w), kPeerKey))) return peer;
  }
  return nullptr;
}

GtkWidget* NativeWidget(const CWnd& window) {
  GtkPeer* peer = PeerOf(window);
  return peer ? peer->Container() : nullptr;
}

GtkWidget* NativeWidget(const CWnd* window) { return window ? NativeWidget(*window) : nullptr; }

GtkWindow* NativeToplevel(const CWnd& window) {
  const CWnd* w = &window;
  while (w->IsChild() && w->GetParent()) w = w->GetParent();
  GtkPeer* peer = PeerOf(*w);
  return peer ? peer->Window() : nullptr;
}

void EmbedChildWidget(CWnd& window, GtkWidget* child) {
  if (GtkPeer* peer = PeerOf(window)) peer->EmbedForeign(child);
}

std::string Utf8(std::string_view cp936) { return sys::Cp936ToUtf8(cp936); }

}  // namespace ui::gtk

namespace ui::backend {

bool CreatePeer(CWnd& owner, const CreateRequest& request) {
  // Without a display GTK was never initialised, and building a widget would abort the process:
  // the window is refused instead, and its creator ends as on any failed creation.
  if (!gdk_display_get_default()) {
    static bool told = false;
    if (!told) std::fprintf(stderr, "Tamsel: no display to show windows on (is DISPLAY set?)\n");
    told = true;
    return false;
  }
  auto peer = std::make_unique<gtk::GtkPeer>(owner, request);
  gtk::GtkPeer* raw = peer.get();
  if (!raw->Build(request)) return false;
  owner.AttachPeer(std::move(peer));
  return owner.RunCreateSequence(request);
}

}  // namespace ui::backend
