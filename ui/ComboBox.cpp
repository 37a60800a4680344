#include "ui/ComboBox.h"

#include "ui/WindowPeer.h"

namespace ui {

bool CComboBox::Create(std::uint32_t style, const Rect& rect, CWnd* parent, int id) {
  return CWnd::Create("", style, rect, parent, id);
}

WindowKind CComboBox::GetWindowKind(const CreateStruct& /*create*/) const { return WindowKind::ComboBox; }

int CComboBox::InsertString(int index, std::string_view text) { return Peer() ? Peer()->ComboInsert(index, text) : -1; }
int CComboBox::GetCount() const { return Peer() ? Peer()->ComboCount() : 0; }
int CComboBox::GetCurSel() const { return Peer() ? Peer()->ComboSelection() : -1; }
void CComboBox::SetCurSel(int index) {
  if (Peer()) Peer()->ComboSelect(index);
}
std::string CComboBox::GetLBText(int index) const { return Peer() ? Peer()->ComboText(index) : std::string(); }
void CComboBox::ResetContent() {
  if (Peer()) Peer()->ComboClear();
}

}  // namespace ui
