/*
 * Forwards each list operation to the platform's combo box and keeps no copy of the entries. While
 * there is no control, changes are dropped and queries answer -1, 0 or an empty text, so fill the
 * list only after Create has succeeded.
 */
#include "ui/ComboBox.h"

#include "ui/ControlPeer.h"

namespace ui {

bool CComboBox::Create(std::uint32_t style, const Rect& rect, CWnd* parent, int id) {
  return CWnd::Create("", style, rect, parent, id);
}

WindowKind CComboBox::GetWindowKind(const CreateStruct& /*create*/) const { return WindowKind::ComboBox; }

int CComboBox::InsertString(int index, std::string_view text) { return ControlFace() ? ControlFace()->ComboInsert(index, text) : -1; }
int CComboBox::GetCount() const { return ControlFace() ? ControlFace()->ComboCount() : 0; }
// -1 can mean no selection or no control.
int CComboBox::GetCurSel() const { return ControlFace() ? ControlFace()->ComboSelection() : -1; }
void CComboBox::SetCurSel(int index) {
  if (ControlFace()) ControlFace()->ComboSelect(index);
}
std::string CComboBox::GetLBText(int index) const { return ControlFace() ? ControlFace()->ComboText(index) : std::string(); }
void CComboBox::ResetContent() {
  if (ControlFace()) ControlFace()->ComboClear();
}

}  // namespace ui
