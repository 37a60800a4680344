#pragma once
// The contract between the portable window classes and a window backend (win32, gtk,
// headless): the window peer. Only ui/ and backend files include this. One peer owns one native
// window; the peer calls the handlers of its CWnd for input and painting and never throws across
// a platform callback. Platform controls add ControlPeer (ui/ControlPeer.h), top-level windows a
// LayeredSurface (ui/LayeredSurface.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ui/Bitmap.h"
#include "ui/ControlPeer.h"
#include "ui/DC.h"
#include "ui/LayeredSurface.h"
#include "ui/Wnd.h"

namespace ui {
struct DialogTemplate;
class CDialog;
}

namespace ui::backend {

struct CreateRequest {
  CreateStruct create;  // after PreCreateWindow
  WindowKind kind = WindowKind::Generic;
  const DialogTemplate* dialogTemplate = nullptr;  // WindowKind::Dialog only
};

class WindowPeer {
 public:
  WindowPeer() = default;
  WindowPeer(const WindowPeer&) = delete;
  WindowPeer& operator=(const WindowPeer&) = delete;
  virtual ~WindowPeer() = default;  // destroys the native window if it still exists

  // HWND, GtkWidget* (the widget that holds the window's children) or the headless object.
  virtual void* NativeHandle() const = 0;

  virtual void SetText(std::string_view cp936) = 0;
  virtual std::string Text() const = 0;
  virtual Rect WindowRect() const = 0;  // screen
  virtual Size ClientSize() const = 0;
  virtual Point ClientOriginOnScreen() const = 0;
  // Parent-client coordinates for children, screen coordinates for top-level windows.
  virtual void Move(const Rect& rect, bool repaint) = 0;
  virtual WindowPlacement Placement() const = 0;
  virtual void SetPlacement(const WindowPlacement& placement) = 0;
  virtual void ApplyStyle(std::uint32_t oldStyle, std::uint32_t oldExStyle) = 0;  // CWnd holds the new one
  virtual void Show(ShowCommand command) = 0;
  virtual bool IsVisible() const = 0;
  virtual bool IsIconic() const = 0;
  virtual void Enable(bool enable) = 0;
  virtual bool IsEnabled() const = 0;
  virtual void Focus() = 0;
  [[nodiscard]] virtual bool BringToForeground() = 0;
  // A child above its siblings (a top-level window above the others), without activating it.
  virtual void RaiseAmongSiblings() = 0;
  virtual void SetRedraw(bool on) = 0;
  virtual void Invalidate(bool erase) = 0;
  virtual void UpdateNow() = 0;
  virtual void Capture() = 0;
  virtual bool TrackMouseLeave(bool cancel) = 0;
  virtual void SetRegion(const Region* region, bool redraw) = 0;
  virtual void SetIcon(const Icon& icon) = 0;
  virtual void BeginMoveDrag() = 0;
  virtual void SetToolTip(std::string_view cp936) = 0;
  virtual void Reparent(CWnd* newParent) = 0;
  [[nodiscard]] virtual bool Post(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) = 0;

  // Dialogs: dialog units of the dialog's font to pixels.
  virtual Rect MapDialogRect(const Rect& units) const = 0;
  // The platform's own hit test (its frames and captions); Client where windows have none.
  virtual HitCode DefaultHitTest(Point screen) = 0;

  // The narrower faces of the same native window: the platform control's operations (null for
  // windows that are not platform controls) and the top-level window's surface (null for children).
  virtual ControlPeer* Control() { return nullptr; }
  virtual LayeredSurface* Layered() { return nullptr; }
};

// Makes the native window for `owner` and attaches it (the peer must be attached before the
// backend sends any handler). False when the platform refuses.
[[nodiscard]] bool CreatePeer(CWnd& owner, const CreateRequest& request);

// Process-wide services of the backend.
[[nodiscard]] bool InitializeUi();                      // once, on the thread that becomes the UI thread
bool PumpMessages(bool wait);             // one round of the UI thread's queue; false when it was empty
void PostTask(std::function<void()> task);  // any thread; runs on the UI thread
Rect WorkArea();
Size ScreenSize();
Point CursorPosition();
// The window rectangle a client rectangle of this style needs (the platform's AdjustWindowRect).
Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t exStyle);
CWnd* FocusWindow();
CWnd* ActiveWindow();
CWnd* CaptureWindow();
void ReleaseCaptureNow();
// The dialog's own keyboard interface for a message meant for it or one of its controls
// (the platform's IsDialogMessage): true when the dialog used the message.
bool DialogMessage(CDialog& dialog, Message& message);

// Entry points through which backends deliver platform events; they add the framework's part
// (pre-translation, dialog keys, reflection, tracing) around the window's handlers.
void NotifyMoved(CWnd& window, Point topLeft);
void NotifySized(CWnd& window, Size clientSize);
void NotifyShown(CWnd& window, bool visible);
// Mouse messages (msg::kLButtonDown, ...): true when pre-translation consumed the message.
bool DispatchMouse(CWnd& window, unsigned id, unsigned modifiers, Point client, Point screen);
// msg::kKeyDown / kKeyUp: pre-translation (where dialogs turn Enter and Escape into OK and
// Cancel), then the handler.
bool DispatchKey(CWnd& window, unsigned id, int virtualKey, unsigned modifiers);
// A control's notification: reflected to the control, then (unless it stops it) the parent's
// OnCommand(id, code).
void DispatchControlNotify(CWnd& control, int code);
// Paints through the window's OnEraseBkgnd and OnPaint.
void DispatchPaint(CWnd& window, CDC& dc);

}  // namespace ui::backend
