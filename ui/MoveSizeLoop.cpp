/*
 * Turns pointer positions during a drag into window rectangles. Begin records the window's
 * rectangle and the pointer, and each Step measures from that fixed start rather than from the
 * previous step, so adjustments and limits do not add up over the drag. Step only returns the
 * rectangle; moving the window is left to the caller.
 */
#include "ui/MoveSizeLoop.h"

namespace ui {

bool IsMoveHit(HitCode hit) { return hit == HitCode::Caption; }

bool IsSizeHit(HitCode hit) {
  switch (hit) {
    case HitCode::Left:
    case HitCode::Right:
    case HitCode::Top:
    case HitCode::Bottom:
    case HitCode::TopLeft:
    case HitCode::TopRight:
    case HitCode::BottomLeft:
    case HitCode::BottomRight:
      return true;
    default:
      return false;
  }
}

namespace {
bool DragsLeft(HitCode h) { return h == HitCode::Left || h == HitCode::TopLeft || h == HitCode::BottomLeft; }
bool DragsRight(HitCode h) { return h == HitCode::Right || h == HitCode::TopRight || h == HitCode::BottomRight; }
bool DragsTop(HitCode h) { return h == HitCode::Top || h == HitCode::TopLeft || h == HitCode::TopRight; }
bool DragsBottom(HitCode h) { return h == HitCode::Bottom || h == HitCode::BottomLeft || h == HitCode::BottomRight; }
}  // namespace

Rect DragRect(HitCode hit, const Rect& start, int dx, int dy) {
  if (IsMoveHit(hit)) return start.Offset(dx, dy);
  // A corner drags two edges: TopLeft by (10, -5) turns {100, 100, 300, 200} into {110, 95, 300,
  // 200}. A code that drags no edge returns the start unchanged.
  Rect r = start;
  if (DragsLeft(hit)) r.left += dx;
  if (DragsRight(hit)) r.right += dx;
  if (DragsTop(hit)) r.top += dy;
  if (DragsBottom(hit)) r.bottom += dy;
  return r;
}

Rect ApplyTrackLimits(HitCode hit, const Rect& proposed, const MinMaxInfo& limits) {
  Rect r = proposed;
  // The edge opposite the dragged one stays put. Dragging Left to 150 with right at 300 and a
  // minimum width of 200 puts left back at 100; moving right instead would push the window along.
  auto limitWidth = [&](int width) {
    if (DragsLeft(hit)) {
      r.left = r.right - width;
    } else {
      r.right = r.left + width;
    }
  };
  auto limitHeight = [&](int height) {
    if (DragsTop(hit)) {
      r.top = r.bottom - height;
    } else {
      r.bottom = r.top + height;
    }
  };
  // A limit of zero or less means no limit. The maximum is applied after the minimum, so it wins
  // if the two conflict.
  if (limits.minTrackSize.cx > 0 && r.Width() < limits.minTrackSize.cx) limitWidth(limits.minTrackSize.cx);
  if (limits.maxTrackSize.cx > 0 && r.Width() > limits.maxTrackSize.cx) limitWidth(limits.maxTrackSize.cx);
  if (limits.minTrackSize.cy > 0 && r.Height() < limits.minTrackSize.cy) limitHeight(limits.minTrackSize.cy);
  if (limits.maxTrackSize.cy > 0 && r.Height() > limits.maxTrackSize.cy) limitHeight(limits.maxTrackSize.cy);
  return r;
}

Cursor DefaultCursorFor(HitCode hit) {
  switch (hit) {
    case HitCode::Left:
    case HitCode::Right:
      return Cursor::SizeWestEast;
    case HitCode::Top:
    case HitCode::Bottom:
      return Cursor::SizeNorthSouth;
    case HitCode::TopLeft:
    case HitCode::BottomRight:
      return Cursor::SizeNorthWestSouthEast;
    case HitCode::TopRight:
    case HitCode::BottomLeft:
      return Cursor::SizeNorthEastSouthWest;
    default:
      return Cursor::Arrow;
  }
}

void MoveSizeLoop::Begin(CWnd& window, HitCode hit, Point cursor) {
  window_ = &window;
  hit_ = hit;
  start_ = window.GetWindowRect();
  origin_ = cursor;
}

Rect MoveSizeLoop::Step(Point cursor) {
  if (!window_) return {};
  Rect proposed = DragRect(hit_, start_, cursor.x - origin_.x, cursor.y - origin_.y);
  if (IsMoveHit(hit_)) {
    window_->OnMoving(proposed);
    return proposed;
  }
  // The window adjusts the proposal first and the track limits come last, so OnSizing cannot take
  // the size past them. A move skips the limits, since its size is not being dragged.
  window_->OnSizing(hit_, proposed);
  MinMaxInfo limits;
  window_->OnGetMinMaxInfo(limits);
  return ApplyTrackLimits(hit_, proposed, limits);
}

}  // namespace ui
