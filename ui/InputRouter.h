#pragma once
// The pointer's way to the windows where the framework routes it itself (GTK, headless): capture,
// the hit test of top-level windows and the move and size loop it starts, hover and leave
// notifications, and the rule that a window whose top-level window is disabled (a modal dialog
// runs over it) takes no pointer input. Backends turn their native events into these calls; the
// Win32 backend leaves all of it to the platform. UI thread only.
#include <optional>

#include "ui/MoveSizeLoop.h"
#include "ui/Wnd.h"

namespace ui {

// Where a pointer event landed, as the backend found it.
struct PointerSpot {
  CWnd* window = nullptr;  // the framework window under the pointer (a platform control too)
  bool ownArea = false;    // the window's own drawing area, not a platform control or foreign widget
  Point screen;
  unsigned modifiers = 0;
};

class InputRouter {
 public:
  // What the backend does after a call: nothing more (Consumed), or its own handling of an event
  // the framework does not route (a platform control's or a foreign widget's).
  enum class Outcome { Consumed, NotOurs };

  // A pointer move. `cursor` receives the cursor for a top-level window's own area.
  Outcome Move(const PointerSpot& spot, std::optional<Cursor>* cursor = nullptr);
  Outcome Press(const PointerSpot& spot, bool doubleClick);
  Outcome Release(const PointerSpot& spot);
  // The pointer left `window` (for somewhere that is not inside it).
  void Left(CWnd& window);
  // A key for `target` (the focus window); `ownArea` as for the pointer.
  Outcome Key(CWnd& target, bool ownArea, bool down, int virtualKey, unsigned modifiers);

  void SetCapture(CWnd& window) { capture_ = &window; }
  void ReleaseCapture() { capture_ = nullptr; }
  CWnd* Capture() const { return capture_; }
  // A leave notification is wanted for `window` (cancel: withdrawn); false when cancelling none.
  bool TrackLeave(CWnd& window, bool cancel);
  // The move loop of `window`'s top-level window, as if its caption had been grabbed at `cursor`.
  void BeginMoveDrag(CWnd& window, Point cursor);
  // The window is gone: nothing refers to it any more.
  void Forget(const CWnd& window);
  void Reset();

 private:
  void Hover(CWnd* window);

  CWnd* capture_ = nullptr;
  CWnd* hover_ = nullptr;
  CWnd* leaveTracked_ = nullptr;  // one window at a time, as the platform's leave tracking
  MoveSizeLoop loop_;
};

// The UI thread's router.
InputRouter& Router();

}  // namespace ui
