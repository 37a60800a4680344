#pragma once
// Plain geometry of the per-pixel-alpha window pair.
#include "ui/Geometry.h"

namespace skin {

// Where a window whose frame-adjusted size is `size` goes to sit centred on the work area
// (integer halves, truncated toward zero).
ui::Point CentreOnWorkArea(ui::Size size, const ui::Rect& workArea);

// A proposed rectangle of an interactive move, kept inside the work area: per axis, an edge at
// or past the near side pins the near edge (that side wins when both hold), else one at or past
// the far side pins the far edge; the size never changes.
ui::Rect ClampToWorkArea(const ui::Rect& proposed, const ui::Rect& workArea);

}  // namespace skin
