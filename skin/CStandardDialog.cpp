/*
 * Answers the dialog's background request with the same key colour that its layered surface is
 * given. OnInitDialog sets the flag OnCtlColor tests, so until then the base class answers. OnOK,
 * OnCancel and EndDialog close the parent before the base class ends the dialog.
 */
#include "skin/CStandardDialog.h"

#include "base/WebAddress.h"
#include "res/Resources.h"
#include "ui/LayeredSurface.h"

namespace skin {

CStandardDialog::CStandardDialog(int templateId, ui::Colour keyColour, ui::CWnd* parent)
    : CDialog(res::FindDialogTemplate(templateId), parent), keyColour_(keyColour) {}

// Destroyed here, while this class's members and overrides still exist; from the base destructor,
// virtual calls would no longer reach them.
CStandardDialog::~CStandardDialog() { DestroyWindow(); }

void CStandardDialog::SetStartUrl(std::string_view url) {
  // A cut address would be a different address.
  startUrl_ = base::FitsAddressLimit(url) ? std::string(url) : std::string();
}

bool CStandardDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  keyBrush_ = true;
  ModifyStyleEx(0, ui::exstyle::kLayered);
  if (ui::backend::LayeredSurface* surface = Surface()) surface->SetColourKey(keyColour_);
  return true;
}

void CStandardDialog::CloseParent() {
  if (ui::CWnd* parent = GetParent(); parent && parent->IsWindow()) parent->SendMessage(ui::msg::kClose);
}

void CStandardDialog::OnOK() {
  CloseParent();
  // The qualified call bypasses this class's EndDialog, which would send the parent a second
  // close.
  CDialog::EndDialog(ui::kIdOk);
}

void CStandardDialog::OnCancel() {
  CloseParent();
  CDialog::EndDialog(ui::kIdCancel);
}

void CStandardDialog::EndDialog(int result) {
  CloseParent();
  CDialog::EndDialog(result);
}

std::optional<ui::CtlColorAnswer> CStandardDialog::OnCtlColor(ui::CWnd* control, ui::CtlColorKind kind) {
  if (kind == ui::CtlColorKind::Dialog && keyBrush_) {
    ui::CtlColorAnswer answer;
    answer.background = keyColour_;
    return answer;
  }
  return CDialog::OnCtlColor(control, kind);
}

}  // namespace skin
