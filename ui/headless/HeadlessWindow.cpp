// The headless window backend: windows are plain objects, input is injected by tests.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/DialogTemplate.h"
#include "ui/HotKey.h"
#include "ui/MoveSizeLoop.h"
#include "ui/TrayIcon.h"
#include "ui/WindowPeer.h"
#include "ui/headless/HeadlessUi.h"

namespace ui::headless {
namespace {

struct HotKeyEntry {
  std::weak_ptr<CWnd*> window;
  int id;
  unsigned modifiers;
  int virtualKey;
};

struct Backend {
  Rect workArea{0, 0, 1920, 1040};
  Size screen{1920, 1080};
  Rect captionFrame{3, 26, 3, 3};
  Point cursor;
  CWnd* focus = nullptr;
  CWnd* capture = nullptr;
  CWnd* active = nullptr;
  CWnd* hover = nullptr;
  CWnd* pressedControl = nullptr;
  std::vector<CWnd*> zorder;  // top-level windows, bottom first
  MoveSizeLoop loop;
  std::mutex queueMutex;
  std::deque<std::function<void()>> queue;
  std::function<void()> idle;
  std::mutex timerMutex;
  std::map<unsigned, std::function<void()>> timers;
  unsigned nextTimer = 1;
  std::vector<HotKeyEntry> hotKeys;
  bool trayAvailable = true;
  std::map<int, TrayIcon::Impl*> trayIcons;
};

Backend& The() {
  static Backend backend;
  return backend;
}

bool HasCaption(std::uint32_t style) { return (style & style::kCaption) == style::kCaption; }

}  // namespace

class HeadlessPeer : public backend::WindowPeer {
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

  ~HeadlessPeer() override {
    Backend& b = The();
    b.zorder.erase(std::remove(b.zorder.begin(), b.zorder.end(), &owner_), b.zorder.end());
    for (CWnd** slot : {&b.focus, &b.capture, &b.active, &b.hover, &b.pressedControl}) {
      if (*slot == &owner_) *slot = nullptr;
    }
    if (b.loop.Window() == &owner_) b.loop.End();
  }

  WindowState state_;

  void* NativeHandle() const override { return const_cast<HeadlessPeer*>(this); }
  void SetText(std::string_view cp936) override { text_ = std::string(cp936); }
  std::string Text() const override { return text_; }

  Rect FrameMargins() const {
    if (owner_.IsChild() || !HasCaption(owner_.GetStyle())) return {};
    return The().captionFrame;
  }

  Rect WindowRect() const override {
    if (owner_.IsChild() && owner_.GetParent()) {
      const Point origin = owner_.GetParent()->ClientToScreen(state_.rect.TopLeft());
      return Rect::FromPointSize(origin, state_.rect.GetSize());
    }
    return state_.rect;
  }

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
    if (!state_.iconic) normal_ = rect;
    if (repaint) state_.invalid = true;
    std::weak_ptr<CWnd*> alive = owner_.AliveToken();
    if (rect.TopLeft() != old.TopLeft()) {
      const Point topLeft = owner_.IsChild() ? rect.TopLeft() : ClientOriginOnScreen();
      backend::NotifyMoved(owner_, topLeft);
    }
    if (!alive.expired() && rect.GetSize() != old.GetSize()) backend::NotifySized(owner_, ClientSize());
  }

  WindowPlacement Placement() const override {
    WindowPlacement placement;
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
        if (command != ShowCommand::Show) state_.iconic = false;
        if (!owner_.IsChild()) BringToForeground();
        break;
    }
    if (command == ShowCommand::Hide && The().active == &owner_) The().active = nullptr;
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
    if (b.focus == &owner_) owner_.OnSetFocus();
  }

  bool BringToForeground() override {
    Backend& b = The();
    auto& z = b.zorder;
    z.erase(std::remove(z.begin(), z.end(), &owner_), z.end());
    z.push_back(&owner_);
    // Owned windows stay above their owner.
    std::vector<CWnd*> owned;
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
  void UpdateNow() override {
    if (state_.invalid && state_.redraw && IsVisible()) Paint(owner_);
  }
  void Capture() override { The().capture = &owner_; }
  bool TrackMouseLeave(bool cancel) override {
    if (cancel) {
      const bool was = state_.leaveTracked;
      state_.leaveTracked = false;
      return was;
    }
    state_.leaveTracked = true;
    return true;
  }
  void SetRegion(const Region* region, bool redraw) override {
    state_.hasRegion = region != nullptr;
    state_.region = region ? *region : Region{};
    if (redraw) state_.invalid = true;
  }
  void SetIcon(const Icon& icon) override { state_.iconId = icon.resourceId; }
  void BeginMoveDrag() override { The().loop.Begin(owner_, HitCode::Caption, The().cursor); }
  void SetToolTip(std::string_view cp936) override { state_.toolTip = std::string(cp936); }

  void Reparent(CWnd* newParent) override {
    auto& z = The().zorder;
    z.erase(std::remove(z.begin(), z.end(), &owner_), z.end());
    if (!owner_.IsChild() || !newParent) z.push_back(&owner_);
  }

  bool Post(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) override {
    return owner_.PostMessage(id, wParam, lParam);
  }

  backend::LayeredFrame BeginLayeredFrame(Size size) override {
    if (size.cx <= 0 || size.cy <= 0) return {};
    frame_.resize(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy) * 4);
    frameSize_ = size;
    return {frame_.data(), size.cx, size.cy, static_cast<std::size_t>(size.cx) * 4};
  }

  void EndLayeredFrame(Point screenTopLeft, bool /*sameAlpha*/) override {
    state_.layeredPixels = frame_;
    state_.layeredSize = frameSize_;
    ++state_.layeredPushes;
    if (WindowRect() != Rect::FromPointSize(screenTopLeft, frameSize_)) {
      Move(Rect::FromPointSize(screenTopLeft, frameSize_), false);
    }
  }

  void SetColourKey(Colour key) override {
    state_.colourKeyed = true;
    state_.colourKey = key;
  }

  Rect MapDialogRect(const Rect& units) const override { return DialogUnitsToPixels(units, baseUnits_); }
  HitCode DefaultHitTest(Point /*screen*/) override { return HitCode::Client; }

  void SetCheck(int state) override { state_.check = state; }
  int GetCheck() const override { return state_.check; }
  void SetStaticBitmap(const Bitmap& bitmap) override { state_.staticBitmap = bitmap; }
  int ComboInsert(int index, std::string_view cp936) override {
    auto& items = state_.comboItems;
    if (index < 0 || index > static_cast<int>(items.size())) index = static_cast<int>(items.size());
    items.insert(items.begin() + index, std::string(cp936));
    if (state_.comboSelection >= index) ++state_.comboSelection;
    return index;
  }
  int ComboCount() const override { return static_cast<int>(state_.comboItems.size()); }
  int ComboSelection() const override { return state_.comboSelection; }
  void ComboSelect(int index) override {
    state_.comboSelection = index >= 0 && index < ComboCount() ? index : -1;
  }
  std::string ComboText(int index) const override {
    return index >= 0 && index < ComboCount() ? state_.comboItems[static_cast<std::size_t>(index)] : std::string();
  }
  void ComboClear() override {
    state_.comboItems.clear();
    state_.comboSelection = -1;
  }

 private:
  CWnd& owner_;
  std::string text_;
  Rect normal_;
  Size baseUnits_{6, 13};
  std::vector<std::uint8_t> frame_;
  Size frameSize_;
};

namespace {

HeadlessPeer* PeerOf(const CWnd& window) { return static_cast<HeadlessPeer*>(window.Peer()); }

bool IsPlatformControl(WindowKind kind) {
  return kind != WindowKind::Generic && kind != WindowKind::Dialog;
}

// The deepest visible child of `window` under `screen`, or the window itself.
CWnd* ChildFromPoint(CWnd* window, Point screen) {
  const auto& children = window->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    CWnd* child = *it;
    if (!child->IsChild() || !child->IsWindow() || !child->IsWindowVisible()) continue;
    const Rect rect = child->GetWindowRect();
    if (!rect.Contains(screen)) continue;
    if (const Region* region = child->GetWindowRgn();
        region && !region->Contains({screen.x - rect.left, screen.y - rect.top})) {
      continue;
    }
    return ChildFromPoint(child, screen);
  }
  return window;
}

}  // namespace

const WindowState& State(const CWnd& window) {
  static const WindowState none;
  const HeadlessPeer* peer = PeerOf(window);
  return peer ? peer->state_ : none;
}

void Reset() {
  Backend& b = The();
  b.workArea = {0, 0, 1920, 1040};
  b.screen = {1920, 1080};
  b.captionFrame = {3, 26, 3, 3};
  b.cursor = {};
  b.focus = b.capture = b.active = b.hover = b.pressedControl = nullptr;
  b.loop.End();
  {
    std::lock_guard<std::mutex> lock(b.queueMutex);
    b.queue.clear();
  }
  b.idle = nullptr;
  b.hotKeys.clear();
  b.trayAvailable = true;
}

void SetWorkArea(const Rect& area) { The().workArea = area; }
void SetScreenSize(Size size) { The().screen = size; }
void SetCaptionFrame(int left, int top, int right, int bottom) { The().captionFrame = {left, top, right, bottom}; }

std::vector<CWnd*> TopLevelWindows() {
  std::vector<CWnd*> result;
  const auto& z = The().zorder;
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    if ((*it)->IsWindowVisible()) result.push_back(*it);
  }
  return result;
}

CWnd* WindowFromPoint(Point screen) {
  for (CWnd* top : TopLevelWindows()) {
    const WindowState& state = State(*top);
    if (state.iconic) continue;
    const Rect rect = top->GetWindowRect();
    if (!rect.Contains(screen)) continue;
    const Point local{screen.x - rect.left, screen.y - rect.top};
    if (state.hasRegion && !state.region.Contains(local)) continue;
    if (state.layeredPushes > 0 && local.x < state.layeredSize.cx && local.y < state.layeredSize.cy) {
      const std::size_t at = (static_cast<std::size_t>(local.y) * static_cast<std::size_t>(state.layeredSize.cx) +
                              static_cast<std::size_t>(local.x)) * 4 + 3;
      if (state.layeredPixels[at] == 0) continue;  // fully transparent: the click goes through
    }
    CWnd* hit = ChildFromPoint(top, screen);
    // The key-coloured background of a colour-keyed window is not there for the pointer.
    if (hit == top && state.colourKeyed) continue;
    return hit;
  }
  return nullptr;
}

Point CenterOf(const CWnd& window) {
  const Rect r = window.GetWindowRect();
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

namespace {

void UpdateHover(CWnd* target) {
  Backend& b = The();
  if (b.hover == target) return;
  CWnd* old = b.hover;
  b.hover = target;
  if (old && old->IsWindow() && PeerOf(*old)->state_.leaveTracked) {
    PeerOf(*old)->state_.leaveTracked = false;
    old->OnMouseLeave();
  }
}

void Activate(CWnd* target) {
  CWnd* top = target->GetTopLevelParent();
  if (top && top->IsWindow() && The().active != top) PeerOf(*top)->BringToForeground();
}

void SendDown(Point screen, unsigned id) {
  Backend& b = The();
  b.cursor = screen;
  CWnd* target = b.capture ? b.capture : WindowFromPoint(screen);
  if (!target) return;
  UpdateHover(target);
  Activate(target);
  if (!target->IsWindowEnabled()) return;
  if (!target->IsChild() && !IsPlatformControl(PeerOf(*target)->state_.kind)) {
    const HitCode hit = target->OnNcHitTest(screen);
    if (hit != HitCode::Client) {
      if (id == msg::kLButtonDblClk) {
        target->OnNcLButtonDblClk(hit, screen);
      } else if (IsMoveHit(hit) || IsSizeHit(hit)) {
        b.loop.Begin(*target, hit, screen);
      }
      return;
    }
  }
  if (IsPlatformControl(PeerOf(*target)->state_.kind)) {
    b.pressedControl = target;
    if (target->GetStyle() & style::kTabStop) target->SetFocus();
  }
  backend::DispatchMouse(*target, id, 0, target->ScreenToClient(screen), screen);
}

}  // namespace

void MouseMove(Point screen) {
  Backend& b = The();
  b.cursor = screen;
  if (b.loop.Active()) {
    CWnd* window = b.loop.Window();
    window->MoveWindow(b.loop.Step(screen), true);
    return;
  }
  CWnd* under = WindowFromPoint(screen);
  UpdateHover(under);
  CWnd* target = b.capture ? b.capture : under;
  if (target && target->IsWindowEnabled()) {
    backend::DispatchMouse(*target, msg::kMouseMove, 0, target->ScreenToClient(screen), screen);
  }
}

void MouseDown(Point screen) { SendDown(screen, msg::kLButtonDown); }

void MouseUp(Point screen) {
  Backend& b = The();
  b.cursor = screen;
  if (b.loop.Active()) {
    b.loop.End();
    return;
  }
  CWnd* target = b.capture ? b.capture : WindowFromPoint(screen);
  CWnd* pressed = b.pressedControl;
  b.pressedControl = nullptr;
  if (!target || !target->IsWindowEnabled()) return;
  std::weak_ptr<CWnd*> alive = target->AliveToken();
  backend::DispatchMouse(*target, msg::kLButtonUp, 0, target->ScreenToClient(screen), screen);
  if (!alive.expired() && pressed == target) ClickControl(*target);
}

void DoubleClick(Point screen) {
  MouseDown(screen);
  MouseUp(screen);
  SendDown(screen, msg::kLButtonDblClk);
  MouseUp(screen);
}

void Click(Point screen) {
  MouseDown(screen);
  MouseUp(screen);
}

void KeyDown(int virtualKey, unsigned modifiers, CWnd* target) {
  CWnd* window = target ? target : The().focus;
  if (window) backend::DispatchKey(*window, msg::kKeyDown, virtualKey, modifiers);
}

void KeyUp(int virtualKey, unsigned modifiers, CWnd* target) {
  CWnd* window = target ? target : The().focus;
  if (window) backend::DispatchKey(*window, msg::kKeyUp, virtualKey, modifiers);
}

void PressKey(int virtualKey, unsigned modifiers, CWnd* target) {
  CWnd* window = target ? target : The().focus;
  if (!window) return;
  std::weak_ptr<CWnd*> alive = window->AliveToken();
  KeyDown(virtualKey, modifiers, window);
  if (!alive.expired() && window->IsWindow()) KeyUp(virtualKey, modifiers, window);
}

void ClickControl(CWnd& control) {
  HeadlessPeer* peer = PeerOf(control);
  if (!peer || !control.IsWindowEnabled()) return;
  const std::uint32_t type = control.GetStyle() & style::kButtonTypeMask;
  switch (peer->state_.kind) {
    case WindowKind::CheckBox:
      if (type == style::kButtonAutoCheckBox) peer->state_.check = peer->state_.check ? 0 : 1;
      backend::DispatchControlNotify(control, notify::kButtonClicked);
      break;
    case WindowKind::RadioButton:
      if (CWnd* parent = control.GetParent()) {
        for (CWnd* sibling : parent->Children()) {
          if (sibling != &control && sibling->IsWindow() && PeerOf(*sibling)->state_.kind == WindowKind::RadioButton) {
            PeerOf(*sibling)->state_.check = 0;
          }
        }
      }
      peer->state_.check = 1;
      backend::DispatchControlNotify(control, notify::kButtonClicked);
      break;
    case WindowKind::PushButton:
      backend::DispatchControlNotify(control, notify::kButtonClicked);
      break;
    case WindowKind::StaticText:
    case WindowKind::StaticBitmap:
      if (control.GetStyle() & style::kStaticNotify) backend::DispatchControlNotify(control, notify::kStaticClicked);
      break;
    default:
      break;
  }
}

void SelectComboItem(CWnd& combo, int index) {
  HeadlessPeer* peer = PeerOf(combo);
  if (!peer) return;
  peer->ComboSelect(index);
  backend::DispatchControlNotify(combo, notify::kComboSelChange);
}

const std::vector<DrawOp>& Paint(CWnd& window) {
  static const std::vector<DrawOp> none;
  HeadlessPeer* peer = PeerOf(window);
  if (!peer) return none;
  RecordingDC dc;
  backend::DispatchPaint(window, dc);
  peer = PeerOf(window);
  if (!peer) return none;
  peer->state_.lastPaint = std::move(dc.ops);
  ++peer->state_.paintCount;
  peer->state_.invalid = false;
  return peer->state_.lastPaint;
}

void PaintInvalid() {
  std::vector<CWnd*> windows;
  std::function<void(CWnd*)> collect = [&](CWnd* w) {
    windows.push_back(w);
    for (CWnd* child : w->Children()) {
      if (child->IsChild()) collect(child);
    }
  };
  for (CWnd* top : TopLevelWindows()) collect(top);
  for (CWnd* w : windows) {
    if (w->IsWindow() && PeerOf(*w)->state_.invalid && w->IsWindowVisible()) Paint(*w);
  }
}

int RunPending() {
  Backend& b = The();
  int ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(b.queueMutex);
      if (b.queue.empty()) break;
      task = std::move(b.queue.front());
      b.queue.pop_front();
    }
    task();
    ++ran;
  }
  return ran;
}

void SetIdleHandler(std::function<void()> handler) { The().idle = std::move(handler); }

void TickTimers() {
  Backend& b = The();
  std::thread service([&b] {
    std::lock_guard<std::mutex> lock(b.timerMutex);
    for (auto& [id, tick] : b.timers) tick();
  });
  service.join();
}

int RunningTimers() {
  std::lock_guard<std::mutex> lock(The().timerMutex);
  return static_cast<int>(The().timers.size());
}

bool PressHotKey(unsigned modifiers, int virtualKey) {
  for (const HotKeyEntry& entry : The().hotKeys) {
    if (entry.modifiers != modifiers || entry.virtualKey != virtualKey) continue;
    if (auto window = entry.window.lock(); window && *window) {
      return (*window)->PostMessage(msg::kHotKey, static_cast<std::uintptr_t>(entry.id));
    }
  }
  return false;
}

void SetTrayAvailable(bool available) { The().trayAvailable = available; }

}  // namespace ui::headless

// ---- services the portable code asks of the backend

namespace ui {

struct TrayIcon::Impl {
  std::weak_ptr<CWnd*> owner;
  int id = 0;
  unsigned callbackMessage = 0;
};

TrayIcon::TrayIcon() = default;
TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Add(CWnd& owner, int id, unsigned callbackMessage, const Icon& /*icon*/, std::string_view /*tip*/) {
  Remove();
  impl_ = std::make_unique<Impl>();
  impl_->owner = owner.AliveToken();
  impl_->id = id;
  impl_->callbackMessage = callbackMessage;
  headless::The().trayIcons[id] = impl_.get();
  return true;
}

void TrayIcon::Remove() {
  if (!impl_) return;
  auto& icons = headless::The().trayIcons;
  auto it = icons.find(impl_->id);
  if (it != icons.end() && it->second == impl_.get()) icons.erase(it);
  impl_.reset();
}

bool TrayIcon::IsAdded() const { return impl_ != nullptr; }
bool IsTrayAvailable() { return headless::The().trayAvailable; }

namespace headless {
bool TrayIconShown(int id) { return The().trayIcons.count(id) != 0; }
void ClickTray(int id, unsigned mouseMessage) {
  auto it = The().trayIcons.find(id);
  if (it == The().trayIcons.end()) return;
  if (auto owner = it->second->owner.lock(); owner && *owner) {
    (*owner)->PostMessage(it->second->callbackMessage, static_cast<std::uintptr_t>(id),
                          static_cast<std::intptr_t>(mouseMessage));
  }
}
}  // namespace headless

bool RegisterHotKey(CWnd& window, int id, unsigned modifiers, int virtualKey) {
  auto& keys = headless::The().hotKeys;
  for (const auto& entry : keys) {
    if (entry.modifiers == modifiers && entry.virtualKey == virtualKey && !entry.window.expired()) return false;
  }
  keys.push_back({window.AliveToken(), id, modifiers, virtualKey});
  return true;
}

void UnregisterHotKey(CWnd& window, int id) {
  auto& keys = headless::The().hotKeys;
  keys.erase(std::remove_if(keys.begin(), keys.end(),
                            [&](const headless::HotKeyEntry& e) {
                              auto w = e.window.lock();
                              return e.id == id && w && *w == &window;
                            }),
             keys.end());
}

}  // namespace ui

namespace ui::backend {

bool CreatePeer(CWnd& owner, const CreateRequest& request) {
  auto peer = std::make_unique<headless::HeadlessPeer>(owner, request);
  owner.AttachPeer(std::move(peer));
  if (!owner.IsChild()) headless::The().zorder.push_back(&owner);
  std::weak_ptr<CWnd*> alive = owner.AliveToken();
  CreateStruct create = request.create;
  if (owner.OnCreate(create) == -1) {
    owner.DetachPeer().reset();
    return false;
  }
  if (request.kind == WindowKind::Dialog) static_cast<CDialog&>(owner).BuildFromTemplate();
  if (alive.expired() || !owner.IsWindow()) return !alive.expired() && owner.IsWindow();
  if (request.create.style & style::kVisible) {
    auto* created = static_cast<headless::HeadlessPeer*>(owner.Peer());
    if (!created->state_.visible && (owner.GetStyle() & style::kVisible)) {
      created->Show(owner.IsChild() ? ShowCommand::ShowNoActivate : ShowCommand::ShowNormal);
    }
  }
  return true;
}

bool InitializeUi() { return true; }

bool PumpMessages(bool wait) {
  if (headless::RunPending() > 0) return true;
  if (!wait) return false;
  auto& idle = headless::The().idle;
  if (!idle) {
    std::fprintf(stderr, "headless: a modal loop waits with nothing to run and no idle handler\n");
    std::abort();
  }
  idle();
  return true;
}

void PostTask(std::function<void()> task) {
  auto& b = headless::The();
  std::lock_guard<std::mutex> lock(b.queueMutex);
  b.queue.push_back(std::move(task));
}

Rect WorkArea() { return headless::The().workArea; }
Size ScreenSize() { return headless::The().screen; }
Point CursorPosition() { return headless::The().cursor; }

Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t /*exStyle*/) {
  if ((style & style::kCaption) != style::kCaption || (style & style::kChild)) return client;
  const Rect m = headless::The().captionFrame;
  return {client.left - m.left, client.top - m.top, client.right + m.right, client.bottom + m.bottom};
}

CWnd* FocusWindow() { return headless::The().focus; }
CWnd* ActiveWindow() { return headless::The().active; }
CWnd* CaptureWindow() { return headless::The().capture; }
void ReleaseCaptureNow() { headless::The().capture = nullptr; }

unsigned StartTimer(int /*periodMs*/, std::function<void()> onTick) {
  auto& b = headless::The();
  std::lock_guard<std::mutex> lock(b.timerMutex);
  const unsigned id = b.nextTimer++;
  b.timers[id] = std::move(onTick);
  return id;
}

void StopTimer(unsigned id) {
  auto& b = headless::The();
  std::lock_guard<std::mutex> lock(b.timerMutex);
  b.timers.erase(id);
}

}  // namespace ui::backend

namespace ui::backend {

bool DialogMessage(CDialog& dialog, Message& message) {
  return message.id == msg::kKeyDown && dialog.HandleDialogKey(static_cast<int>(message.wParam));
}

}  // namespace ui::backend
