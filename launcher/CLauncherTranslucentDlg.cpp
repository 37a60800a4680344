/*
 * Runs the launcher's picture window and hands back the address its companion captured. The
 * companion gets the start text and its partner before the modal loop uses it, and the result is
 * read from it once the loop ends. Key presses pass the launcher's filter before the base dialog
 * sees them.
 */
#include "launcher/CLauncherTranslucentDlg.h"

#include <string>

#include "base/WebAddress.h"
#include "launcher/CLauncherStandardDlg.h"
#include "launcher/LauncherRules.h"

CLauncherTranslucentDlg::CLauncherTranslucentDlg(session::RunState& run, std::shared_ptr<const base::Bitmap> background,
                                                 std::string_view startText)
    : CTranslucentDialog(kTemplateId, std::move(background)), run_(run) {
  SetReleasePictureWhenPushed(true);  // nothing renders the picture again
  // A refused text leaves startText_ empty, so PageAreaAddress falls back to the link's own
  // address.
  if (base::FitsAddressLimit(startText)) startText_ = std::string(startText);
}

CLauncherTranslucentDlg::~CLauncherTranslucentDlg() { DestroyWindow(); }

CLauncherStandardDlg* CLauncherTranslucentDlg::LauncherCompanion() const {
  // The cast holds because MakeCompanion builds only this type; an override of it must keep to
  // that.
  return static_cast<CLauncherStandardDlg*>(Companion());
}

std::optional<std::string> CLauncherTranslucentDlg::ChooseGameAddress() {
  DoModal();
  return GameAddress();
}

std::optional<std::string> CLauncherTranslucentDlg::GameAddress() const {
  const CLauncherStandardDlg* companion = LauncherCompanion();
  return companion ? companion->GameAddress() : std::nullopt;
}

std::unique_ptr<CLauncherStandardDlg> CLauncherTranslucentDlg::NewCompanion() {
  return std::make_unique<CLauncherStandardDlg>(run_, this);
}

std::unique_ptr<skin::CStandardDialog> CLauncherTranslucentDlg::MakeCompanion() {
  std::unique_ptr<CLauncherStandardDlg> companion = NewCompanion();
  // Both must be set before the companion's window is created: its OnInitDialog titles the partner
  // and opens the page area at the start address.
  companion->SetStartUrl(startText_);
  companion->SetPartner(this);
  return companion;
}

bool CLauncherTranslucentDlg::PreTranslateMessage(ui::Message& message) {
  if (message.id == ui::msg::kKeyDown) {
    switch (launcher::FilterLauncherKey(static_cast<int>(message.wParam), message.modifiers, true)) {
      case launcher::KeyVerdict::NotHandled:
        return false;
      case launcher::KeyVerdict::Swallowed:
        return true;
      case launcher::KeyVerdict::Default:
        break;
    }
  }
  return CTranslucentDialog::PreTranslateMessage(message);
}
