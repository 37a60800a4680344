#pragma once
// CStandardDialog: the companion of a per-pixel-alpha dialog. An ordinary dialog of the same
// size and place, colour-keyed: its background is the key colour, which the platform makes
// invisible and click-through, so that only its controls are seen, floating on the picture.
// Ending it (OK, Cancel, EndDialog) first closes its parent, the picture window.
#include <string>
#include <string_view>

#include "ui/Dialog.h"

namespace skin {

class CTranslucentDialog;

class CStandardDialog : public ui::CDialog {
 public:
  CStandardDialog(int templateId, ui::Colour keyColour, ui::CWnd* parent);
  ~CStandardDialog() override;

  // The page's first address, kept whole; one past base::kMaxAddressBytes is refused (none).
  void SetStartUrl(std::string_view url);
  const char* StartUrl() const { return startUrl_.c_str(); }
  // The picture window it belongs to; set and read by the subclass.
  void SetPartner(CTranslucentDialog* partner) { partner_ = partner; }
  CTranslucentDialog* Partner() const { return partner_; }

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void EndDialog(int result) override;
  std::optional<ui::CtlColorAnswer> OnCtlColor(ui::CWnd* control, ui::CtlColorKind kind) override;

 private:
  // Sends the parent a close request and returns once it has been handled.
  void CloseParent();

  ui::Colour keyColour_;
  bool keyBrush_ = false;  // the key colour answers the dialog's background request
  CTranslucentDialog* partner_ = nullptr;
  std::string startUrl_;
};

}  // namespace skin
