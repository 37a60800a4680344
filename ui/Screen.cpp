#include "ui/Screen.h"

#include "ui/WindowPeer.h"

namespace ui {

Rect GetWorkArea() { return backend::WorkArea(); }
Size GetScreenSize() { return backend::ScreenSize(); }
Point GetCursorPos() { return backend::CursorPosition(); }
Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t exStyle) {
  return backend::AdjustWindowRect(client, style, exStyle);
}

}  // namespace ui
