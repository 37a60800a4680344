/*
 * Builds a window and its controls from a template and runs it modally or modelessly. DoModal
 * creates the window, loops until EndDialog sets ending_, then destroys it; the dialog object owns
 * the control objects in items_. Enter and Escape pass from PreTranslateMessage through the
 * backend or HandleDialogKey as commands to OnCommand, which calls OnOK or OnCancel.
 */
#include "ui/Dialog.h"

#include <algorithm>

#include "ui/App.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/DialogTemplate.h"
#include "ui/Static.h"
#include "ui/UiThread.h"
#include "ui/WindowPeer.h"

namespace ui {

CDialog::CDialog(const DialogTemplate* dialogTemplate, CWnd* parent)
    : template_(dialogTemplate), parentAtConstruction_(parent) {}


CDialog::~CDialog() {
  // The window goes first, while the control objects still exist.
  DestroyWindow();
  items_.clear();
}

WindowKind CDialog::GetWindowKind(const CreateStruct& /*create*/) const { return WindowKind::Dialog; }

namespace {

CreateStruct DialogCreateStruct(const DialogTemplate& dialog, CWnd* owner) {
  CreateStruct create;
  create.text = dialog.caption;
  create.style = dialog.style;
  create.exStyle = dialog.exStyle;
  const Size units = DialogBaseUnits(dialog.fontFace, dialog.pointSize);
  // For SimSun at 9 points the base units are 6 by 12, so a dialog of 200 by 100 units becomes 300
  // by 150 pixels.
  create.rect = DialogUnitsToPixels({0, 0, dialog.cx, dialog.cy}, units);
  create.parent = owner;
  return create;
}

}  // namespace

bool CDialog::Create(CWnd* parent) {
  TAMSEL_ASSERT_UI_THREAD();
  const DialogTemplate* dialog = template_;
  if (!dialog || IsWindow()) return false;
  modal_ = false;
  ending_ = false;
  return CreateWindowFrom(DialogCreateStruct(*dialog, parent ? parent : parentAtConstruction_), dialog);
}

int CDialog::DoModal() {
  TAMSEL_ASSERT_UI_THREAD();
  const DialogTemplate* dialog = template_;
  if (!dialog || IsWindow()) return -1;
  CWnd* owner = parentAtConstruction_;
  // Set before the window is created, so that an EndDialog called during creation keeps its result
  // and ends the loop at once.
  modal_ = true;
  ending_ = false;
  result_ = -1;
  if (!CreateWindowFrom(DialogCreateStruct(*dialog, owner), dialog)) {
    modal_ = false;
    return -1;
  }
  // The owner takes no input while the dialog runs, as with the platform's modal dialogs.
  const bool disableOwner = owner && owner->IsWindow() && owner->IsWindowEnabled();
  if (disableOwner) owner->EnableWindow(false);
  if (!ending_ && IsWindow() && !IsWindowVisible()) ShowWindow(ShowCommand::ShowNormal);
  std::weak_ptr<CWnd*> alive = AliveToken();
  // A handler may delete the dialog inside the loop. The token is tested first, so that ending_
  // and the window are not read from a dead object.
  RunModalLoop([this, alive] { return alive.expired() || !*alive.lock() || ending_ || !IsWindow(); });
  if (alive.expired()) return -1;
  // The owner is enabled before the dialog's window goes, since the platform would otherwise pass
  // activation to some other window.
  if (disableOwner && owner->IsWindow()) owner->EnableWindow(true);
  const int result = result_;
  DestroyWindow();
  modal_ = false;
  return result;
}

// Only hides the window. DoModal destroys it once its loop has ended; a modeless dialog keeps its
// window, and Create returns false as long as it exists.
void CDialog::EndDialog(int result) {
  TAMSEL_ASSERT_UI_THREAD();
  result_ = result;
  if (modal_) ending_ = true;
  if (IsWindow()) ShowWindow(ShowCommand::Hide);
}

bool CDialog::BuildFromTemplate() {
  const DialogTemplate* dialog = template_;
  if (dialog && Peer()) {
    for (const ControlTemplate& control : dialog->controls) {
      std::unique_ptr<CWnd> item;
      switch (control.controlClass) {
        case ControlClass::Static:
          item = std::make_unique<CStatic>();
          break;
        case ControlClass::Button:
          item = std::make_unique<CButton>();
          break;
        case ControlClass::ComboBox:
          item = std::make_unique<CComboBox>();
          break;
      }
      // The template gives position and size, while a Rect holds edges, hence the sums.
      const Rect rect = Peer()->MapDialogRect({control.x, control.y, control.x + control.cx, control.y + control.cy});
      // A control whose window cannot be created is dropped, and the rest are still built.
      if (item->Create(control.text, control.style | style::kChild, rect, this, control.id)) {
        items_.push_back(std::move(item));
      }
    }
  }
  const bool setFocus = OnInitDialog();
  // OnInitDialog may have destroyed the window.
  if (setFocus && IsWindow()) {
    for (CWnd* child : Children()) {
      if (child->IsChild() && (child->GetStyle() & style::kTabStop) && child->IsWindowEnabled()) {
        child->SetFocus();
        break;
      }
    }
  }
  return setFocus;
}

// Passes ownership to the caller; null when the dialog does not own `item`.
std::unique_ptr<CWnd> CDialog::ReleaseItem(CWnd* item) {
  auto it = std::find_if(items_.begin(), items_.end(), [item](const auto& p) { return p.get() == item; });
  if (it == items_.end()) return nullptr;
  std::unique_ptr<CWnd> released = std::move(*it);
  items_.erase(it);
  return released;
}

bool CDialog::OnInitDialog() { return true; }
void CDialog::OnOK() { EndDialog(kIdOk); }
void CDialog::OnCancel() { EndDialog(kIdCancel); }
void CDialog::OnClose() { OnCancel(); }

bool CDialog::OnCommand(int id, int code) {
  // Other codes are notifications, which must not end the dialog even if the control's id equals
  // kIdOk or kIdCancel.
  if (code != 0) return false;
  if (id == kIdOk) {
    OnOK();
    return true;
  }
  if (id == kIdCancel) {
    OnCancel();
    return true;
  }
  return false;
}

bool CDialog::PreTranslateMessage(Message& message) {
  // PreTranslate also visits owners, so messages of a window owned by this dialog can arrive here;
  // they are not its own.
  if (!message.target || message.target->GetTopLevelParent() != this || !IsWindow()) return false;
  return backend::DialogMessage(*this, message);
}

bool CDialog::HandleDialogKey(int virtualKey) {
  if (virtualKey == key::kReturn) {
    CWnd* focus = CWnd::GetFocus();
    if (auto* button = dynamic_cast<CButton*>(focus); button && button->GetTopLevelParent() == this &&
                                                      !button->IsOwnerDraw()) {
      backend::DispatchControlNotify(*button, notify::kButtonClicked);
      return true;
    }
    // Sent as a command instead of calling OnOK directly, so an overridden OnCommand sees the key
    // too. An owner-drawn button with the focus also ends up here.
    SendMessage(msg::kCommand, MakeCommandParam(kIdOk, 0));
    return true;
  }
  if (virtualKey == key::kEscape) {
    SendMessage(msg::kCommand, MakeCommandParam(kIdCancel, 0));
    return true;
  }
  return false;
}

}  // namespace ui
