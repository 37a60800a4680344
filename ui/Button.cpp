/*
 * Gives an owner-drawn button its press, focus and click behaviour, and leaves the other styles to
 * the platform control. The mouse and key handlers only move pushed_, each change asks for a
 * repaint, and OnPaint turns the current state into flags for DrawItem. A click goes out on
 * release, and only if the button still shows pushed.
 */
#include "ui/Button.h"

#include "ui/WindowPeer.h"

namespace ui {

CButton::CButton() = default;
CButton::~CButton() = default;

bool CButton::Create(std::string_view caption, std::uint32_t style, const Rect& rect, CWnd* parent, int id) {
  return CWnd::Create(caption, style, rect, parent, id);
}

// Owner-drawn buttons become Generic windows, so painting and input arrive at the handlers below
// instead of a native button.
WindowKind CButton::GetWindowKind(const CreateStruct& create) const {
  switch (create.style & style::kButtonTypeMask) {
    case style::kButtonOwnerDraw:
      return WindowKind::Generic;
    case style::kButtonCheckBox:
    case style::kButtonAutoCheckBox:
      return WindowKind::CheckBox;
    case style::kButtonAutoRadio:
      return WindowKind::RadioButton;
    default:
      return WindowKind::PushButton;
  }
}

void CButton::SetState(bool pushed) {
  if (pushed == pushed_) return;
  pushed_ = pushed;
  Invalidate(false);
}

void CButton::NotifyClicked() { backend::DispatchControlNotify(*this, notify::kButtonClicked); }

void CButton::DrawItem(CDC& /*dc*/, const Rect& /*rect*/, unsigned /*itemState*/) {}

void CButton::OnPaint(CDC& dc) {
  if (!IsOwnerDraw()) return;
  unsigned state = 0;
  if (pushed_) state |= itemstate::kSelected;
  if (CWnd::GetFocus() == this) state |= itemstate::kFocus;
  if (!IsWindowEnabled()) state |= itemstate::kDisabled;
  DrawItem(dc, GetClientRect(), state);
}

bool CButton::OnEraseBkgnd(CDC& /*dc*/) { return IsOwnerDraw(); }

// The press-capture-release cycle of the platform's buttons: the button shows pushed while the
// pointer that went down on it is over it, and clicks when released over it.
void CButton::OnLButtonDown(unsigned /*modifiers*/, Point /*client*/) {
  if (!IsOwnerDraw()) return;
  SetCapture();
  if (CWnd::GetFocus() != this) SetFocus();
  SetState(true);
}

// The second press of a quick pair arrives as a double click; treating it as a press keeps fast
// clicking from losing every other click.
void CButton::OnLButtonDblClk(unsigned modifiers, Point client) { OnLButtonDown(modifiers, client); }

void CButton::OnMouseMove(unsigned /*modifiers*/, Point client) {
  if (!IsOwnerDraw() || CWnd::GetCapture() != this) return;
  // A window region, when set, narrows the hit area: over a cut-away corner the button shows
  // released.
  const bool over = GetClientRect().Contains(client) && (!GetWindowRgn() || GetWindowRgn()->Contains(client));
  if (over != pushed_) SetState(over);
}

void CButton::OnLButtonUp(unsigned /*modifiers*/, Point /*client*/) {
  if (!IsOwnerDraw() || CWnd::GetCapture() != this) return;
  // Read before the state is cleared: a pointer dragged off has already reset pushed_, so that
  // release cancels the click.
  const bool click = pushed_;
  CWnd::ReleaseCapture();
  SetState(false);
  if (click) NotifyClicked();
}

void CButton::OnKeyDown(int virtualKey, unsigned /*modifiers*/) {
  if (!IsOwnerDraw() || virtualKey != key::kSpace) return;
  spacePressed_ = true;
  SetState(true);
}

void CButton::OnKeyUp(int virtualKey, unsigned /*modifiers*/) {
  // Without a space press seen here first, the release is ignored, as when the focus arrived with
  // the key already down.
  if (!IsOwnerDraw() || virtualKey != key::kSpace || !spacePressed_) return;
  spacePressed_ = false;
  const bool click = pushed_;
  SetState(false);
  if (click) NotifyClicked();
}

void CButton::OnSetFocus() {
  if (IsOwnerDraw()) Invalidate(false);
}

void CButton::OnKillFocus() {
  if (!IsOwnerDraw()) return;
  if (CWnd::GetCapture() == this) CWnd::ReleaseCapture();
  spacePressed_ = false;
  SetState(false);
  // SetState repaints only on a change, so a button that was not pushed needs this to lose its
  // focus mark.
  Invalidate(false);
}

void CButton::OnEnable(bool /*enabled*/) {
  if (IsOwnerDraw()) Invalidate(false);
}

bool CButton::OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t /*lParam*/, std::intptr_t& result) {
  if (id == msg::kSetCheck) {
    if (IsOwnerDraw()) {
      ownerDrawCheck_ = static_cast<int>(wParam);
    } else if (backend::ControlPeer* control = ControlFace()) {
      control->SetCheck(static_cast<int>(wParam));
    }
    result = 0;
    return true;
  }
  if (id == msg::kGetCheck) {
    result = IsOwnerDraw() ? ownerDrawCheck_ : (ControlFace() ? ControlFace()->GetCheck() : 0);
    return true;
  }
  return false;
}

}  // namespace ui
