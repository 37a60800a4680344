// The framework's part of delivering platform events to windows.
#include "base/Trace.h"
#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/WindowPeer.h"

namespace ui::backend {
namespace {

void TraceWindow(CWnd& window, const char* action) {
  if (!trace::Enabled()) return;
  const Rect rect = window.GetWindowRect();
  // The rectangle is remembered with every traced event, so TraceGeometry can tell a real change
  // from a repeated notice.
  window.LastTracedRect() = rect;
  trace::Event("window")
      .Utf8("action", action)
      .Text("title", window.GetWindowText())
      .Int("x", rect.left)
      .Int("y", rect.top)
      .Int("width", rect.Width())
      .Int("height", rect.Height())
      .Write();
}

void TraceGeometry(CWnd& window) {
  if (window.IsChild() || !window.IsWindowVisible()) return;
  // A platform event that both moves and sizes a window reaches here twice; the second call finds
  // the rectangle already traced and writes nothing.
  if (window.GetWindowRect() == window.LastTracedRect()) return;
  TraceWindow(window, "moved");
}

}  // namespace

void NotifyMoved(CWnd& window, Point topLeft) {
  window.OnMove(topLeft);
  // Runs after the handler, so a rectangle the handler itself changed is the one traced.
  TraceGeometry(window);
}

void NotifySized(CWnd& window, Size clientSize) {
  window.OnSize(clientSize);
  TraceGeometry(window);
}

void NotifyShown(CWnd& window, bool visible) {
  if (window.IsChild()) return;
  TraceWindow(window, visible ? "shown" : "hidden");
}

bool DispatchMouse(CWnd& window, unsigned id, unsigned modifiers, Point client, Point screen) {
  // Taken before any handler runs: a weak token can still be asked after the window object is
  // gone, the reference cannot.
  std::weak_ptr<CWnd*> alive = window.AliveToken();
  // Only button presses go through pre-translation; moves and releases go straight to the
  // handlers. A right press has no case in the switch below, so pre-translation is all it gets
  // here.
  if (id == msg::kLButtonDown || id == msg::kLButtonDblClk || id == msg::kRButtonDown) {
    Message message;
    message.target = &window;
    message.id = id;
    message.lParam = PackPoint(client);
    message.screenPoint = screen;
    message.modifiers = modifiers;
    if (PreTranslate(message)) return true;
    // Pre-translation may have destroyed the window.
    if (alive.expired() || !*alive.lock() || !window.IsWindow()) return true;
  }
  switch (id) {
    case msg::kLButtonDown:
      window.OnLButtonDown(modifiers, client);
      break;
    case msg::kLButtonUp:
      window.OnLButtonUp(modifiers, client);
      break;
    case msg::kLButtonDblClk:
      window.OnLButtonDblClk(modifiers, client);
      break;
    case msg::kMouseMove:
      window.OnMouseMove(modifiers, client);
      break;
    default:
      break;
  }
  return false;
}

bool DispatchKey(CWnd& window, unsigned id, int virtualKey, unsigned modifiers) {
  Message message;
  message.target = &window;
  message.id = id;
  message.wParam = static_cast<std::uintptr_t>(virtualKey);
  message.modifiers = modifiers;
  std::weak_ptr<CWnd*> alive = window.AliveToken();
  if (PreTranslate(message)) return true;
  // True also covers a window that ended during pre-translation, since its key handlers must not
  // be called any more.
  if (alive.expired() || !*alive.lock() || !window.IsWindow()) return true;
  if (id == msg::kKeyDown) {
    window.OnKeyDown(virtualKey, modifiers);
  } else if (id == msg::kKeyUp) {
    window.OnKeyUp(virtualKey, modifiers);
  }
  return false;
}

void DispatchControlNotify(CWnd& control, int code) {
  std::weak_ptr<CWnd*> alive = control.AliveToken();
  CWnd* parent = control.GetParent();
  // Parent and id are read before the reflection, because OnChildNotify may delete the control.
  const int id = control.GetDlgCtrlID();
  if (control.OnChildNotify(code)) return;
  // The reflection may end the control (or its dialog); the parent is asked only if it lives.
  if (!parent || alive.expired()) return;
  parent->OnCommand(id, code);
}

void DispatchPaint(CWnd& window, CDC& dc) {
  // Other windows whose OnEraseBkgnd returns false get no fill here; their OnPaint has to cover
  // the whole area.
  if (!window.OnEraseBkgnd(dc) && dynamic_cast<CDialog*>(&window)) {
    // A dialog's background: its colour request, else the button face.
    const auto answer = window.OnCtlColor(&window, CtlColorKind::Dialog);
    // An answer without a background colour, such as one that sets only the text colour, still
    // gives the button face.
    const Colour colour = answer && answer->background ? *answer->background : GetSysColour(SysColour::ButtonFace);
    dc.FillSolidRect(window.GetClientRect(), colour);
  }
  window.OnPaint(dc);
}

}  // namespace ui::backend
