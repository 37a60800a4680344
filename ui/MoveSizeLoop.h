#pragma once
// The interactive move and size of a window by a hit-test answer, where the framework runs it
// itself (GTK, headless): each pointer step proposes a rectangle, the window adjusts it
// (OnMoving / OnSizing), the track limits apply to the dragged edges, and the caller moves the
// window there. The Win32 backend leaves this to the platform's own loop.
#include "ui/Wnd.h"

namespace ui {

// The rectangle after the pointer moved by (dx, dy) from where a drag on `hit` began.
Rect DragRect(HitCode hit, const Rect& start, int dx, int dy);
// Keeps `proposed` within the track limits by moving the edges that `hit` drags.
Rect ApplyTrackLimits(HitCode hit, const Rect& proposed, const MinMaxInfo& limits);
// Whether a hit code moves (Caption) or sizes (an edge or corner) a window.
bool IsMoveHit(HitCode hit);
bool IsSizeHit(HitCode hit);
// The cursor for a hit code, when the window chooses none.
Cursor DefaultCursorFor(HitCode hit);

class MoveSizeLoop {
 public:
  void Begin(CWnd& window, HitCode hit, Point cursor);
  bool Active() const { return window_ != nullptr; }
  CWnd* Window() const { return window_; }
  HitCode Hit() const { return hit_; }
  // The rectangle the window goes to for this pointer position (already adjusted by it).
  Rect Step(Point cursor);
  void End() { window_ = nullptr; }

 private:
  CWnd* window_ = nullptr;
  HitCode hit_ = HitCode::Client;
  Rect start_;
  Point origin_;
};

}  // namespace ui
