#pragma once
// What the windows ask of the screen.
#include <cstdint>

#include "ui/Geometry.h"

namespace ui {

// The work area: the primary screen without task bars and panels.
Rect GetWorkArea();
Size GetScreenSize();
Point GetCursorPos();
// The window rectangle needed around `client` for a window of this style (caption, border).
Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t exStyle = 0);

}  // namespace ui
