/*
 * Simulates a window system in memory: a peer keeps one window's geometry, visibility and enabled
 * flag as plain values, while stacking order, focus and activation sit in the Backend that peers
 * share through The(). Move, Show, Enable and Focus store the new state before they notify the
 * owning CWnd, so its handlers already see it. Repainting is deferred: changes set an invalid
 * flag, and UpdateNow paints later if the window can be seen. Mouse capture, leave tracking and
 * move drags are handed to the Router.
 */
#pragma once
// The headless backend's own parts, shared by its files: the backend-wide state and the peer.
// Backend files only.
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ui/App.h"
#include "ui/DialogTemplate.h"
#include "ui/InputRouter.h"
#include "ui/Screen.h"
#include "ui/TrayIcon.h"
#include "ui/WindowPeer.h"
#include "ui/headless/HeadlessUi.h"

namespace ui::headless {

// The weak token lets an entry outlast its window without a dangling pointer: once it has expired,
// the window is gone.
struct HotKeyEntry {
  std::weak_ptr<CWnd*> window;
  int id;
  unsigned modifiers;
  int virtualKey;
};

// The CWnd pointers here are not owned. The peer's destructor takes its window out of zorder,
// focus, active and pressedControl.
struct Backend {
  Rect workArea{0, 0, 1920, 1040};
  Size screen{1920, 1080};
  double scale = 1.0;  // device pixels per skin unit of the layered frames
  // Four edge thicknesses rather than a position; FrameMargins hands them out for captioned
  // top-level windows.
  Rect captionFrame = kStandardCaptionFrame;
  Point cursor;
  CWnd* focus = nullptr;
  CWnd* active = nullptr;
  CWnd* pressedControl = nullptr;
  std::vector<CWnd*> zorder;  // top-level windows, bottom first
  std::mutex queueMutex;
  std::deque<std::function<void()>> queue;
  std::function<void()> idle;
  std::mutex timerMutex;
  std::map<unsigned, std::function<void()>> timers;
  unsigned nextTimer = 1;
  std::vector<HotKeyEntry> hotKeys;
  bool trayAvailable = true;
  std::map<int, TrayIcon::Impl*> trayIcons;
  std::function<bool(const CreateStruct&)> refuseCreation;
};

Backend& The();

// Defined by exclusion, so a kind added to WindowKind counts as a platform control, and gets a
// ControlPeer, unless it is excluded here too.
inline bool IsPlatformControl(WindowKind kind) { return kind != WindowKind::Generic && kind != WindowKind::Dialog; }

// One class wears the three faces of the contract; the window face is here, the others in
// HeadlessControls.cpp and HeadlessLayered.cpp.
class HeadlessPeer : public backend::WindowPeer, public backend::ControlPeer, public backend::LayeredSurface {
 public:
  HeadlessPeer(CWnd& owner, const backend::CreateRequest& request) : owner_(owner), text_(request.create.text) {
    state_.kind = request.kind;
    state_.rect = request.create.rect;
    state_.enabled = !(request.create.style & style::kDisabled);
    normal_ = state_.rect;
    if (request.dialogTemplate) {
      baseUnits_ = DialogBaseUnits(request.dialogTemplate->fontFace, request.dialogTemplate->pointSize);
    }
  }

  // Iterates over the addresses of the slots, so that clearing one changes the Backend's own field
  // and not a copy.
  ~HeadlessPeer() override {
    Backend& b = The();
    b.zorder.erase(std::remove(b.zorder.begin(), b.zorder.end(), &owner_), b.zorder.end());
    for (CWnd** slot : {&b.focus, &b.active, &b.pressedControl}) {
      if (*slot == &owner_) *slot = nullptr;
    }
    Router().Forget(owner_);
  }

  WindowState state_;

  void* NativeHandle() const override { return const_cast<HeadlessPeer*>(this); }
  void SetText(std::string_view cp936) override { text_ = std::string(cp936); }
  std::string Text() const override { return text_; }

  // Compares against the whole kCaption mask, so a style with only some of its bits gets no frame.
  // Children have zero margins.
  Rect FrameMargins() const {
    if (owner_.IsChild() || (owner_.GetStyle() & style::kCaption) != style::kCaption) return {};
    return The().captionFrame;
  }

  // A child's stored rect is relative to its parent's client area, a top-level window's to the
  // screen. With the parent's client origin at (100,50), a 30x40 child at (10,20) gives (110,70)
  // to (140,110).
  Rect WindowRect() const override {
    if (owner_.IsChild() && owner_.GetParent()) {
      const Point origin = owner_.GetParent()->ClientToScreen(state_.rect.TopLeft());
      return Rect::FromPointSize(origin, state_.rect.GetSize());
    }
    return state_.rect;
  }

  // Clamped at zero: a width of 6 with side margins of 4 each would otherwise give -2.
  Size ClientSize() const override {
    const Rect m = FrameMargins();
    return {std::max(0, state_.rect.Width() - m.left - m.right), std::max(0, state_.rect.Height() - m.top - m.bottom)};
  }

  Point ClientOriginOnScreen() const override {
    const Rect window = WindowRect();
    const Rect m = FrameMargins();
    return {window.left + m.left, window.top + m.top};
  }

  void Move(const Rect& rect, bool repaint) override {
    const Rect old = state_.rect;
    state_.rect = rect;
    // The normal rect is left alone while minimized, so Placement can still report where the
    // window was before.
    if (!state_.iconic) normal_ = rect;
    if (repaint) state_.invalid = true;
    // The moved handler may destroy the window and this peer with it. The token is taken
    // beforehand and tested first below, so no member is touched after that.
    std::weak_ptr<CWnd*> alive = owner_.AliveToken();
    if (rect.TopLeft() != old.TopLeft()) {
      // Children report their position in the parent, top-level windows their client corner: a
      // rect at (100,100) with margins of 4 left and 24 top reports (104,124).
      const Point topLeft = owner_.IsChild() ? rect.TopLeft() : ClientOriginOnScreen();
      backend::NotifyMoved(owner_, topLeft);
    }
    if (!alive.expired() && rect.GetSize() != old.GetSize()) backend::NotifySized(owner_, ClientSize());
  }

  WindowPlacement Placement() const override {
    WindowPlacement placement;
    // Iconic is tested first, because a minimized window also counts as visible.
    placement.show = state_.iconic ? ShowCommand::Minimize : (state_.visible ? ShowCommand::ShowNormal : ShowCommand::Hide);
    placement.normalPosition = normal_;
    return placement;
  }

  void SetPlacement(const WindowPlacement& placement) override {
    Move(placement.normalPosition, true);
    Show(placement.show);
  }

  void ApplyStyle(std::uint32_t /*oldStyle*/, std::uint32_t /*oldExStyle*/) override { state_.invalid = true; }

  void Show(ShowCommand command) override {
    const bool wasVisible = state_.visible;
    switch (command) {
      case ShowCommand::Hide:
        state_.visible = false;
        break;
      case ShowCommand::Minimize:
        state_.visible = true;
        state_.iconic = true;
        break;
      case ShowCommand::ShowNoActivate:
        state_.visible = true;
        break;
      case ShowCommand::Show:
      case ShowCommand::ShowNormal:
      case ShowCommand::Restore:
        state_.visible = true;
        // Plain Show keeps a minimized window minimized; ShowNormal and Restore bring it back.
        if (command != ShowCommand::Show) state_.iconic = false;
        if (!owner_.IsChild()) BringToForeground();
        break;
    }
    if (command == ShowCommand::Hide && The().active == &owner_) The().active = nullptr;
    // Only a real change notifies: Show on a visible window raises it but sends nothing. Hiding
    // also drops a pending repaint.
    if (wasVisible != state_.visible) {
      state_.invalid = state_.visible;
      backend::NotifyShown(owner_, state_.visible);
    }
  }

  bool IsVisible() const override {
    if (!state_.visible) return false;
    if (owner_.IsChild() && owner_.GetParent()) return owner_.GetParent()->IsWindowVisible();
    return true;
  }
  bool IsIconic() const override { return state_.iconic; }

  void Enable(bool enable) override {
    state_.enabled = enable;
    owner_.OnEnable(enable);
  }
  bool IsEnabled() const override { return state_.enabled; }

  void Focus() override {
    Backend& b = The();
    if (b.focus == &owner_) return;
    CWnd* old = b.focus;
    b.focus = &owner_;
    b.active = owner_.GetTopLevelParent();
    if (old) old->OnKillFocus();
    // Tested again because the old window's OnKillFocus may have moved the focus elsewhere.
    if (b.focus == &owner_) owner_.OnSetFocus();
  }

  void RaiseAmongSiblings() override { ++state_.raises; }

  // Raising A in bottom-first [A, D, B], where A owns D, gives [D, B, A] and then [B, A, D]. A
  // becomes active although D lies above it.
  [[nodiscard]] bool BringToForeground() override {
    Backend& b = The();
    auto& z = b.zorder;
    z.erase(std::remove(z.begin(), z.end(), &owner_), z.end());
    z.push_back(&owner_);
    // Owned windows stay above their owner.
    std::vector<CWnd*> owned;
    // Collected first, since erasing from the vector while walking it would invalidate the
    // iterators.
    for (CWnd* w : z) {
      if (w != &owner_ && w->GetParent() == &owner_) owned.push_back(w);
    }
    for (CWnd* w : owned) {
      z.erase(std::remove(z.begin(), z.end(), w), z.end());
      z.push_back(w);
    }
    b.active = &owner_;
    return true;
  }

  void SetRedraw(bool on) override { state_.redraw = on; }
  void Invalidate(bool /*erase*/) override { state_.invalid = true; }
  // With redraw off or the window hidden, the invalid flag stays set, so a later call can still
  // paint.
  void UpdateNow() override {
    if (state_.invalid && state_.redraw && IsVisible()) Paint(owner_);
  }
  void Capture() override { Router().SetCapture(owner_); }
  bool TrackMouseLeave(bool cancel) override { return Router().TrackLeave(owner_, cancel); }
  void SetRegion(const Region* region, bool redraw) override {
    // The flag tells "no region" apart from an empty one, as both store an empty Region.
    state_.hasRegion = region != nullptr;
    state_.region = region ? *region : Region{};
    if (redraw) state_.invalid = true;
  }
  void SetIcon(const Icon& icon) override { state_.iconId = icon.resourceId; }
  void BeginMoveDrag() override { Router().BeginMoveDrag(owner_, The().cursor); }
  void SetToolTip(std::string_view cp936) override { state_.toolTip = std::string(cp936); }

  // Only top-level windows belong in zorder. Erasing first prevents a duplicate entry when the
  // window is put back on top.
  void Reparent(CWnd* newParent) override {
    auto& z = The().zorder;
    z.erase(std::remove(z.begin(), z.end(), &owner_), z.end());
    if (!owner_.IsChild() || !newParent) z.push_back(&owner_);
  }

  [[nodiscard]] bool Post(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) override {
    return owner_.PostMessage(id, wParam, lParam);
  }

  Rect MapDialogRect(const Rect& units) const override { return DialogUnitsToPixels(units, baseUnits_); }
  HitCode DefaultHitTest(Point /*screen*/) override { return HitCode::Client; }

  backend::ControlPeer* Control() override { return IsPlatformControl(state_.kind) ? this : nullptr; }
  backend::LayeredSurface* Layered() override { return owner_.IsChild() ? nullptr : this; }

  // LayeredSurface (HeadlessLayered.cpp)
  backend::LayeredFrame BeginLayeredFrame(Size size) override;
  // Also moves the window, without a repaint, when the frame's position or size in skin units
  // differs from its current rect.
  void EndLayeredFrame(Point screenTopLeft, bool sameAlpha) override;
  void ReleaseFrameBuffer() override;
  void SetColourKey(Colour key) override;

  // ControlPeer (HeadlessControls.cpp)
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
  CWnd& owner_;
  std::string text_;
  Rect normal_;
  Size baseUnits_{6, 13};
  // Four bytes per device pixel. BeginLayeredFrame returns a pointer into it, valid until the next
  // frame begins or the buffer is released.
  std::vector<std::uint8_t> frame_;
  Size frameSize_;      // device pixels
  // Kept because rounding loses the exact size: at scale 1.5, 101 units become 152 pixels, which
  // do not divide back to 101.
  Size frameUnits_;     // skin units
  double frameScale_ = 1.0;
};

HeadlessPeer* PeerOf(const CWnd& window);

}  // namespace ui::headless
