#pragma once
// A window region as a list of rectangles whose union is the region (window coordinates).
#include <vector>

#include "ui/Geometry.h"

namespace ui {

struct Region {
  std::vector<Rect> rects;
  bool IsEmpty() const { return rects.empty(); }
  bool Contains(Point p) const {
    for (const Rect& r : rects) {
      if (r.Contains(p)) return true;
    }
    return false;
  }
};

}  // namespace ui
