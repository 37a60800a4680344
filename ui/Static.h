#pragma once
// CStatic: a text label or a picture. With style::kStaticNotify a click is reported to the
// parent as the command (id, notify::kStaticClicked).
#include "ui/Bitmap.h"
#include "ui/Wnd.h"

namespace ui {

class CStatic : public CWnd {
 public:
  [[nodiscard]] bool Create(std::string_view text, std::uint32_t style, const Rect& rect, CWnd* parent, int id);
  // Pictures (style::kStaticBitmap): the control shows a copy of `bitmap` at its own size.
  void SetBitmap(const Bitmap& bitmap);

  WindowKind GetWindowKind(const CreateStruct& create) const override;
};

}  // namespace ui
