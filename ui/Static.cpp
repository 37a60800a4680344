/*
 * Creates text labels and pictures as platform controls, with the style deciding which native kind
 * the backend is asked for.
 */
#include "ui/Static.h"

#include "ui/ControlPeer.h"

namespace ui {

bool CStatic::Create(std::string_view text, std::uint32_t style, const Rect& rect, CWnd* parent, int id) {
  return CWnd::Create(text, style, rect, parent, id);
}

WindowKind CStatic::GetWindowKind(const CreateStruct& create) const {
  return (create.style & style::kStaticTypeMask) == style::kStaticBitmap ? WindowKind::StaticBitmap
                                                                          : WindowKind::StaticText;
}

void CStatic::SetBitmap(const Bitmap& bitmap) {
  // Without a window there is no control face, so a bitmap set before creation is dropped.
  if (backend::ControlPeer* control = ControlFace()) control->SetStaticBitmap(bitmap);
}

}  // namespace ui
