#pragma once
// What the windows ask of the screen.
#include <cstdint>

#include "ui/Geometry.h"

namespace ui {

// The work area: the primary screen without task bars and panels.
Rect GetWorkArea();
Size GetScreenSize();
// The window rectangle needed around `client` for a window of this style (caption, border).
Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t exStyle = 0);

// The margins (left, top, right, bottom) of a captioned top-level window's frame where the
// platform cannot tell them before the window is shown (a window manager draws it): those of a
// fixed-frame dialog caption at the standard metrics, so that a window centred by its framed
// size lands at the same place on every backend.
inline constexpr Rect kStandardCaptionFrame{3, 26, 3, 3};
// `client` widened by `margins` when `style` is that of a captioned top-level window.
Rect AddCaptionFrame(const Rect& client, std::uint32_t style, const Rect& margins);

}  // namespace ui
