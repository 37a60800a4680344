// The headless window backend: windows are plain objects with geometry, visibility and text;
// painting is recorded. The controls' and the layered surface's faces of the peer are in
// HeadlessControls.cpp and HeadlessLayered.cpp, injected input in HeadlessInput.cpp, the queue,
// timers, hot keys and tray in HeadlessServices.cpp.
#include <algorithm>
#include <cmath>

#include "ui/Dialog.h"
#include "ui/UiThread.h"
#include "ui/headless/HeadlessPeer.h"

namespace ui::headless {

Backend& The() {
  // Never destroyed: a worker thread (an update check) may still post to the UI queue while the
  // process exits, as it may on the real platforms, whose queues live as long as the process.
  static Backend* const backend = new Backend();
  return *backend;
}

HeadlessPeer* PeerOf(const CWnd& window) { return static_cast<HeadlessPeer*>(window.Peer()); }

namespace {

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
  b.scale = 1.0;
  b.captionFrame = kStandardCaptionFrame;
  b.cursor = {};
  b.focus = b.active = b.pressedControl = nullptr;
  Router().Reset();
  {
    std::lock_guard<std::mutex> lock(b.queueMutex);
    b.queue.clear();
  }
  b.idle = nullptr;
  b.hotKeys.clear();
  b.trayAvailable = true;
  b.refuseCreation = nullptr;
  // The test's thread plays the user-interface thread, as CWinApp::Main's thread does in the
  // client: calls of the UI-thread-only entry points from other threads are caught from here on.
  // (The headless backend always starts.)
  static_cast<void>(EstablishUiThread());
}

void RefuseCreation(std::function<bool(const CreateStruct& create)> refuse) { The().refuseCreation = std::move(refuse); }

void SetWorkArea(const Rect& area) { The().workArea = area; }
void SetScreenSize(Size size) { The().screen = size; }
void SetScreenScale(double scale) { The().scale = scale > 0 ? scale : 1.0; }
void SetCaptionFrame(int left, int top, int right, int bottom) { The().captionFrame = {left, top, right, bottom}; }

std::vector<CWnd*> TopLevelWindows() {
  std::vector<CWnd*> result;
  const auto& z = The().zorder;
  for (auto it = z.rbegin(); it != z.rend(); ++it) {
    if ((*it)->IsWindowVisible()) result.push_back(*it);
  }
  return result;
}

namespace {

bool LayeredUnitTransparent(const WindowState& state, Point local) {
  const double scale = state.layeredScale;
  const int left = static_cast<int>(std::floor(local.x * scale));
  const int top = static_cast<int>(std::floor(local.y * scale));
  const int right = std::min(state.layeredSize.cx, static_cast<int>(std::ceil((local.x + 1) * scale)));
  const int bottom = std::min(state.layeredSize.cy, static_cast<int>(std::ceil((local.y + 1) * scale)));
  if (left >= right || top >= bottom) return false;  // outside the frame: the window's own area
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const std::size_t at =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(state.layeredSize.cx) + static_cast<std::size_t>(x)) * 4 + 3;
      if (state.layeredPixels[at] != 0) return false;
    }
  }
  return true;
}

}  // namespace

CWnd* WindowFromPoint(Point screen) {
  for (CWnd* top : TopLevelWindows()) {
    const WindowState& state = State(*top);
    if (state.iconic) continue;
    const Rect rect = top->GetWindowRect();
    if (!rect.Contains(screen)) continue;
    const Point local{screen.x - rect.left, screen.y - rect.top};
    if (state.hasRegion && !state.region.Contains(local)) continue;
    // Fully transparent: the click goes through. A skin unit is there for the pointer when any
    // of the device pixels it covers is not, as the GTK backend's input shape makes it.
    if (state.layeredPushes > 0 && LayeredUnitTransparent(state, local)) continue;
    CWnd* hit = ChildFromPoint(top, screen);
    // The key-coloured background of a colour-keyed window is not there for the pointer.
    if (hit == top && state.colourKeyed) continue;
    return hit;
  }
  return nullptr;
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


}  // namespace ui::headless

namespace ui::backend {

bool CreatePeer(CWnd& owner, const CreateRequest& request) {
  if (headless::The().refuseCreation && headless::The().refuseCreation(request.create)) return false;
  auto peer = std::make_unique<headless::HeadlessPeer>(owner, request);
  owner.AttachPeer(std::move(peer));
  if (!owner.IsChild()) headless::The().zorder.push_back(&owner);
  return owner.RunCreateSequence(request);
}

bool InitializeUi() { return true; }



Rect WorkArea() { return headless::The().workArea; }
Size ScreenSize() { return headless::The().screen; }
Point CursorPosition() { return headless::The().cursor; }

Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t /*exStyle*/) {
  return AddCaptionFrame(client, style, headless::The().captionFrame);
}

CWnd* FocusWindow() { return headless::The().focus; }
CWnd* ActiveWindow() { return headless::The().active; }
CWnd* CaptureWindow() { return Router().Capture(); }
void ReleaseCaptureNow() { Router().ReleaseCapture(); }



bool DialogMessage(CDialog& dialog, Message& message) {
  return message.id == msg::kKeyDown && dialog.HandleDialogKey(static_cast<int>(message.wParam));
}

}  // namespace ui::backend
