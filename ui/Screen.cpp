/*
 * Forwards screen and frame queries to the window backend, and adds self-drawn caption margins
 * itself.
 */
#include "ui/Screen.h"

#include "ui/Messages.h"
#include "ui/WindowPeer.h"

namespace ui {

Rect GetWorkArea() { return backend::WorkArea(); }
Size GetScreenSize() { return backend::ScreenSize(); }
Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t exStyle) {
  return backend::AdjustWindowRect(client, style, exStyle);
}

Rect AddCaptionFrame(const Rect& client, std::uint32_t style, const Rect& margins) {
  // kCaption is two bits, one of them kBorder, so the whole mask is compared: a window with just a
  // border gets no margins.
  if ((style & style::kCaption) != style::kCaption || (style & style::kChild)) return client;
  return {client.left - margins.left, client.top - margins.top, client.right + margins.right,
          client.bottom + margins.bottom};
}

}  // namespace ui
