/*
 * Works out window positions from plain rectangles: one function centres a window, the other holds
 * a dragged one inside the work area.
 */
#include "skin/LayeredGeometry.h"

namespace skin {

ui::Point CentreOnWorkArea(ui::Size size, const ui::Rect& workArea) {
  return {(workArea.Width() - size.cx) / 2 + workArea.left, (workArea.Height() - size.cy) / 2 + workArea.top};
}

ui::Rect ClampToWorkArea(const ui::Rect& proposed, const ui::Rect& workArea) {
  ui::Rect r = proposed;
  const int width = proposed.Width();
  const int height = proposed.Height();
  if (proposed.left <= workArea.left) {
    r.left = workArea.left;
    r.right = workArea.left + width;
  } else if (proposed.right >= workArea.right) {
    // With the work area ending at 1920, a 300-wide window proposed at 1700..2000 lands at
    // 1620..1920.
    r.right = workArea.right;
    r.left = workArea.right - width;
  }
  if (proposed.top <= workArea.top) {
    r.top = workArea.top;
    r.bottom = workArea.top + height;
  } else if (proposed.bottom >= workArea.bottom) {
    r.bottom = workArea.bottom;
    r.top = workArea.bottom - height;
  }
  return r;
}

}  // namespace skin
