#pragma once
// CComboBox: a drop-down list with an edit field. Positions count from 0; -1 is "none".
#include <string>
#include <string_view>

#include "ui/Wnd.h"

namespace ui {

class CComboBox : public CWnd {
 public:
  [[nodiscard]] bool Create(std::uint32_t style, const Rect& rect, CWnd* parent, int id);
  // Inserts at `index` (-1 = at the end) without sorting; returns the position.
  int InsertString(int index, std::string_view text);
  int GetCount() const;
  int GetCurSel() const;
  void SetCurSel(int index);
  std::string GetLBText(int index) const;
  void ResetContent();

  WindowKind GetWindowKind(const CreateStruct& create) const override;
};

}  // namespace ui
