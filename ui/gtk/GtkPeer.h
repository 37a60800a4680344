#pragma once
// The GTK window backend's peer: one native widget tree per window object. Backend files only.
//
// A top-level window is a GtkWindow holding a GtkLayout (the client area: its own GdkWindow,
// no size request of its own, children placed at pixel positions). A child window of the
// framework's own drawing is a GtkLayout placed in its parent's layout; a platform control is
// its GTK widget (in an event box where it needs one) placed the same way.
#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/InputRouter.h"
#include "ui/WindowPeer.h"
#include "ui/gtk/GObjectRef.h"
#include "ui/gtk/Guarded.h"

namespace ui::gtk {

// One class wears the three faces of the contract; each face is defined in its own file
// (GtkWindow.cpp, GtkControls.cpp, GtkLayered.cpp).
class GtkPeer : public backend::WindowPeer, public backend::ControlPeer, public backend::LayeredSurface {
 public:
  GtkPeer(CWnd& owner, const backend::CreateRequest& request);
  ~GtkPeer() override;

  [[nodiscard]] bool Build(const backend::CreateRequest& request);

  CWnd& Owner() const { return owner_; }
  WindowKind Kind() const { return kind_; }
  GtkWidget* Container() const { return container_.get(); }  // layout (own drawing) or the control's outer widget
  GtkWindow* Window() const { return window_ ? GTK_WINDOW(window_.get()) : nullptr; }
  bool DrawsItself() const { return kind_ == WindowKind::Generic || kind_ == WindowKind::Dialog; }
  void EmbedForeign(GtkWidget* child);
  void ChildGeometryChanged();  // a child moved, showed or hid: colour-key shape follows
  void CompositingChanged();    // a compositor came or went: a layered window's visual follows
  void Paint(cairo_t* cr);
  void OnConfigure(const GdkEventConfigure* event);
  void VerifyGeometry();
  void ScheduleGeometryCheck(unsigned delayMs);
  void OnWindowState(const GdkEventWindowState* event);
  void ApplyPendingShape();
  GdkWindow* EventWindow() const;  // where the window's own mouse input arrives
  // Device pixels per logical pixel (GTK's scale factor, GDK_SCALE): logical pixels are skin units.
  int ScaleFactor() const;

  // WindowPeer
  void* NativeHandle() const override { return container_.get(); }
  void SetText(std::string_view cp936) override;
  std::string Text() const override { return text_; }
  Rect WindowRect() const override;
  Size ClientSize() const override;
  Point ClientOriginOnScreen() const override;
  void Move(const Rect& rect, bool repaint) override;
  WindowPlacement Placement() const override;
  void SetPlacement(const WindowPlacement& placement) override;
  void ApplyStyle(std::uint32_t oldStyle, std::uint32_t oldExStyle) override;
  void Show(ShowCommand command) override;
  bool IsVisible() const override;
  bool IsIconic() const override { return iconic_; }
  void Enable(bool enable) override;
  bool IsEnabled() const override { return enabled_; }
  void Focus() override;
  [[nodiscard]] bool BringToForeground() override;
  void RaiseAmongSiblings() override;
  void SetRedraw(bool on) override;
  void Invalidate(bool erase) override;
  void UpdateNow() override;
  void Capture() override;
  bool TrackMouseLeave(bool cancel) override;
  void SetRegion(const Region* region, bool redraw) override;
  void SetIcon(const Icon& icon) override;
  void BeginMoveDrag() override;
  void SetToolTip(std::string_view cp936) override;
  void Reparent(CWnd* newParent) override;
  [[nodiscard]] bool Post(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) override;
  Rect MapDialogRect(const Rect& units) const override;
  HitCode DefaultHitTest(Point /*screen*/) override { return HitCode::Client; }
  backend::ControlPeer* Control() override { return control_ ? this : nullptr; }
  backend::LayeredSurface* Layered() override { return window_ ? this : nullptr; }

  // LayeredSurface (GtkLayered.cpp)
  backend::LayeredFrame BeginLayeredFrame(Size size) override;
  void EndLayeredFrame(Point screenTopLeft, bool sameAlpha) override;
  void ReleaseFrameBuffer() override;
  void SetColourKey(Colour key) override;

  // ControlPeer (GtkControls.cpp)
  void SetCheck(int state) override;
  int GetCheck() const override;
  void SetStaticBitmap(const Bitmap& bitmap) override;
  int ComboInsert(int index, std::string_view cp936) override;
  int ComboCount() const override;
  int ComboSelection() const override;
  void ComboSelect(int index) override;
  std::string ComboText(int index) const override;
  void ComboClear() override;

 private:
  GtkTreeModel* ComboModel() const;
  void DetachComboModel();
  void AttachComboModel();
  void BuildTopLevel(const backend::CreateRequest& request);
  void BuildChild(const backend::CreateRequest& request);
  GtkWidget* ParentLayout() const;
  void ApplyControlLook();
  void ChooseLayeredVisual();
  void UpdateShapes();
  // Puts the layered frame on the screen; `moved`: the window was just moved or resized.
  void PushFrame(bool moved);
  void ShowForeign(bool on);
  void ConnectCommon(GtkWidget* widget);
  // What becomes of the client layout when the top-level window goes.
  enum class ClientArea { GoesWithWindow, Stays };
  // Lets go of the top-level GtkWindow, if there is one: out of the top-level list, no signal of
  // it or of its screen reaches this peer any more, destroyed, and our reference dropped.
  void DropWindow(ClientArea clientArea);

  CWnd& owner_;
  WindowKind kind_;
  GObjectRef<GtkWidget> window_;     // top-level only
  GObjectRef<GtkWidget> container_;
  GtkWidget* control_ = nullptr;    // the GTK control inside container_ (controls only)
  GtkWidget* foreign_ = nullptr;    // an embedded widget of another backend (browser view)
  std::string text_;
  Rect rect_;  // screen for top-level, parent client for children
  Rect normal_;
  bool visible_ = false;
  bool iconic_ = false;
  bool enabled_ = true;
  bool redraw_ = true;
  bool layered_ = false;
  bool colourKeyed_ = false;
  bool compositedWatch_ = false;  // connected to the screen's composited-changed
  Size baseUnits_{6, 13};
  FontSpec font_;
  bool hasFont_ = false;
  std::optional<Region> region_;
  bool regionPending_ = false;
  GObjectRef<cairo_surface_t> frame_;  // layered content
  std::vector<Rect> frameShape_;
  bool shapeApplied_ = false;
  GObjectRef<GtkCssProvider> css_;
  std::string cssText_;
  bool updatingCombo_ = false;
  // Rows go into a combo box's list while the list is detached from the box: the box does work
  // over all its rows for every row added, which made ten thousand rows take minutes. The list
  // is attached again (with the selection asked for meanwhile) once the UI thread runs its queue.
  // Seen with GTK 3.24.38 (Debian 12); can go once the GTK the client runs on adds a row to an
  // attached list in time independent of the rows it holds (game.serverlist.gtk fills a list of
  // 12,000 servers).
  GObjectRef<GtkTreeModel> detachedComboModel_;
  int detachedComboActive_ = -1;
  bool verifyPending_ = false;
  std::optional<Rect> lastReading_;
};

GtkPeer* PeerOf(const CWnd& window);
cairo_region_t* MakeRegion(const std::vector<Rect>& rects);  // a new region the caller destroys
// The controls' signal handlers (GtkControls.cpp).
void OnButtonClicked(GtkButton* button, gpointer data);
void OnComboChanged(GtkComboBox* combo, gpointer data);
gboolean OnStaticRelease(GtkWidget* widget, GdkEventButton* event, gpointer data);
GtkPeer* PeerFromWidget(GtkWidget* widget);  // the nearest window object's peer at or above it

// Backend-wide state the peers and the event handler share.
struct State {
  std::vector<GtkPeer*> toplevels;
  bool lastActivationByClick = false;
};
State& TheState();

std::string Utf8(std::string_view cp936);

}  // namespace ui::gtk
