/*
 * Implements the portable half of a window: style, id, family links and region are kept here,
 * while the native window belongs to peer_, whose presence is what IsWindow reports. The creation
 * calls fill a CreateStruct and end in CreateWindowFrom, which links the object to its parent and
 * asks the backend for a peer; a backend may run RunCreateSequence meanwhile. DestroyWindow and
 * NoteDestroyed are the two ways down and share the flag destroying_. Geometry and painting calls
 * go to the peer and fall back to a neutral result without one.
 */
#include "ui/Wnd.h"

#include <algorithm>

#include "base/Trace.h"
#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/UiThread.h"
#include "ui/WindowPeer.h"

namespace ui {

// The token is a shared cell holding this object's address; weak copies of it let queued work and
// dispatchers find out whether the object still exists.
CWnd::CWnd() : alive_(std::make_shared<CWnd*>(this)) {}

CWnd::~CWnd() {
  // Inside this destructor virtual calls reach only CWnd's own handlers, so a class that needs its
  // OnDestroy or PostNcDestroy must have its window destroyed earlier.
  DestroyWindow();
  *alive_ = nullptr;
  // The links are plain pointers that own nothing, so both directions are cut here, or relatives
  // would keep an address that is no longer valid.
  for (CWnd* child : children_) child->parent_ = nullptr;
  if (parent_) parent_->RemoveChild(this);
}

bool CWnd::Create(std::string_view text, std::uint32_t style, const Rect& rect, CWnd* parent, int id) {
  return CreateEx(0, text, style, rect, parent, id);
}

bool CWnd::CreateEx(std::uint32_t exStyle, std::string_view text, std::uint32_t style, const Rect& rect,
                    CWnd* parent, int id) {
  CreateStruct create;
  create.text = std::string(text);
  create.style = style;
  create.exStyle = exStyle;
  create.rect = rect;
  create.parent = parent;
  create.id = id;
  return CreateWindowFrom(std::move(create));
}

bool CWnd::CreateWindowFrom(CreateStruct create, const DialogTemplate* dialogTemplate) {
  TAMSEL_ASSERT_UI_THREAD();
  if (peer_) return false;
  // The hook may change style, parent and id, so nothing is copied into the members before it has
  // run.
  PreCreateWindow(create);
  // The platform gives every overlapped (neither popup nor child) window a caption.
  if (!(create.style & (style::kPopup | style::kChild))) create.style |= style::kCaption;
  // Refused before any member changes, so the object stays as it was.
  if ((create.style & style::kChild) && (!create.parent || !create.parent->IsWindow())) return false;
  style_ = create.style;
  exStyle_ = create.exStyle;
  id_ = create.id;
  // A destroyed window keeps its parent link. Creating it again under the same parent skips this
  // block, which keeps it from being listed twice.
  if (parent_ != create.parent) {
    if (parent_) parent_->RemoveChild(this);
    parent_ = create.parent;
    if (parent_) parent_->AddChild(this);
  }
  backend::CreateRequest request;
  request.kind = GetWindowKind(create);
  request.dialogTemplate = dialogTemplate;
  request.create = std::move(create);
  // The second test catches a window that a handler destroyed during creation although the backend
  // reported success. The family link is undone, so that no parent lists a window that was never
  // made.
  if (!backend::CreatePeer(*this, request) || !peer_) {
    peer_.reset();
    if (parent_) parent_->RemoveChild(this);
    parent_ = nullptr;
    return false;
  }
  PreSubclassWindow();
  return true;
}

bool CWnd::SubclassDlgItem(int id, CWnd* dialog) {
  auto* owner = dynamic_cast<CDialog*>(dialog);
  if (!owner || peer_) return false;
  CWnd* item = owner->GetDlgItem(id);
  if (!item) return false;
  // Everything is read from the old control now, because its window is destroyed before the new
  // one is created.
  CreateStruct create;
  create.text = item->GetWindowText();
  create.style = item->GetStyle();
  create.exStyle = item->GetExStyle();
  const Rect screen = item->GetWindowRect();
  // Creation wants parent-client coordinates: a control at screen (130, 250) in a dialog whose
  // client origin is (100, 200) is created at (30, 50).
  const Point topLeft = dialog->ScreenToClient(screen.TopLeft());
  create.rect = Rect::FromPointSize(topLeft, screen.GetSize());
  create.parent = dialog;
  create.id = id;
  // The dialog's own object for the control goes; this one is made in its place.
  std::unique_ptr<CWnd> placeholder = owner->ReleaseItem(item);
  if (placeholder) placeholder->DestroyWindow();
  return CreateWindowFrom(std::move(create));
}

bool CWnd::RunCreateSequence(const backend::CreateRequest& request) {
  std::weak_ptr<CWnd*> alive = AliveToken();
  // OnCreate gets a copy, so what it changes there reaches neither the request nor style_.
  CreateStruct create = request.create;
  if (OnCreate(create) == -1) {
    // Moving the peer out empties peer_ first, so a NoteDestroyed call during the native teardown
    // returns at once and OnDestroy does not run for a refused creation.
    DetachPeer().reset();
    return false;
  }
  if (request.kind == WindowKind::Dialog) static_cast<CDialog&>(*this).BuildFromTemplate();
  if (alive.expired() || !IsWindow()) return false;
  // Both styles count: a handler that hid the window has cleared the bit in style_, and one that
  // already showed it must not cause a second show.
  if ((request.create.style & style::kVisible) && (style_ & style::kVisible) && !peer_->IsVisible()) {
    peer_->Show(IsChild() ? ShowCommand::ShowNoActivate : ShowCommand::ShowNormal);
  }
  return true;
}

backend::ControlPeer* CWnd::ControlFace() const { return peer_ ? peer_->Control() : nullptr; }
backend::LayeredSurface* CWnd::Surface() const { return peer_ ? peer_->Layered() : nullptr; }

void CWnd::DestroyWindow() {
  // The flag also stops a second entry when OnDestroy or a child's teardown calls back into this
  // method.
  if (!peer_ || destroying_) return;  // an object that has no window may go on any thread
  TAMSEL_ASSERT_UI_THREAD();
  destroying_ = true;
  OnDestroy();
  // Child and owned windows go before their parent, as the platform does it.
  std::vector<CWnd*> family = children_;
  // Walks a copy, because a child may delete itself in PostNcDestroy and its destructor then
  // erases it from children_.
  for (CWnd* child : family) child->DestroyWindow();
  // The platform hides a window before it destroys it.
  if (!IsChild() && peer_ && peer_->IsVisible()) backend::NotifyShown(*this, false);
  // peer_ is emptied before the native window goes, so handlers reached during the teardown see
  // IsWindow() as false.
  std::unique_ptr<backend::WindowPeer> peer = std::move(peer_);
  peer.reset();
  destroying_ = false;
  // Must stay last: the object may delete itself in this handler, so no member may be touched
  // afterwards.
  PostNcDestroy();
}

void CWnd::NoteDestroyed() {
  // The platform destroyed the window by itself (with its owner, for instance).
  if (!peer_ || destroying_) {
    return;
  }
  // The same order as in DestroyWindow, except that no hidden notice is sent from here.
  destroying_ = true;
  OnDestroy();
  std::vector<CWnd*> family = children_;
  for (CWnd* child : family) child->DestroyWindow();
  peer_.reset();
  destroying_ = false;
  PostNcDestroy();
}

void CWnd::AttachPeer(std::unique_ptr<backend::WindowPeer> peer) { peer_ = std::move(peer); }
std::unique_ptr<backend::WindowPeer> CWnd::DetachPeer() { return std::move(peer_); }

void CWnd::AddChild(CWnd* child) { children_.push_back(child); }
void CWnd::RemoveChild(CWnd* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void CWnd::SetParent(CWnd* parent) {
  TAMSEL_ASSERT_UI_THREAD();
  // Without this return the object would only be moved to the end of its parent's list, changing
  // the order GetDlgItem searches.
  if (parent == parent_) return;
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->AddChild(this);
  if (peer_) peer_->Reparent(parent);
}

CWnd* CWnd::GetDlgItem(int id) const {
  for (CWnd* child : children_) {
    // The list also holds owned top-level windows and objects whose window is gone; both are
    // skipped. With duplicate ids the first in the list wins.
    if (child->IsChild() && child->id_ == id && child->IsWindow()) return child;
  }
  return nullptr;
}

CWnd* CWnd::GetTopLevelParent() {
  // Ownership is not followed: for a button in a dialog owned by another window the result is the
  // dialog.
  CWnd* window = this;
  while (window->IsChild() && window->parent_) window = window->parent_;
  return window;
}

void CWnd::SetWindowText(std::string_view text) {
  TAMSEL_ASSERT_UI_THREAD();
  if (peer_) peer_->SetText(text);
}

std::string CWnd::GetWindowText() const { return peer_ ? peer_->Text() : std::string(); }

Rect CWnd::GetWindowRect() const { return peer_ ? peer_->WindowRect() : Rect{}; }

Rect CWnd::GetClientRect() const {
  if (!peer_) return {};
  const Size size = peer_->ClientSize();
  return {0, 0, size.cx, size.cy};
}

Point CWnd::ClientToScreen(Point p) const {
  const Point origin = peer_ ? peer_->ClientOriginOnScreen() : Point{};
  return {p.x + origin.x, p.y + origin.y};
}

Point CWnd::ScreenToClient(Point p) const {
  const Point origin = peer_ ? peer_->ClientOriginOnScreen() : Point{};
  return {p.x - origin.x, p.y - origin.y};
}

void CWnd::MoveWindow(const Rect& rect, bool repaint) {
  TAMSEL_ASSERT_UI_THREAD();
  if (peer_) peer_->Move(rect, repaint);
}

void CWnd::SetWindowPosition(Point topLeft) {
  TAMSEL_ASSERT_UI_THREAD();
  if (!peer_) return;
  // Move sets place and size together, so the present size is passed back unchanged.
  peer_->Move(Rect::FromPointSize(topLeft, GetWindowRect().GetSize()), true);
}

void CWnd::SetWindowSize(Size size) {
  TAMSEL_ASSERT_UI_THREAD();
  if (!peer_) return;
  const Rect current = GetWindowRect();
  Point topLeft = current.TopLeft();
  // GetWindowRect answers in screen pixels but Move takes parent-client ones for a child. With the
  // parent's client origin at (100, 200), a child at screen (150, 260) stays at (50, 60).
  if (IsChild() && parent_) topLeft = parent_->ScreenToClient(topLeft);
  peer_->Move(Rect::FromPointSize(topLeft, size), true);
}

WindowPlacement CWnd::GetWindowPlacement() const { return peer_ ? peer_->Placement() : WindowPlacement{}; }

void CWnd::SetWindowPlacement(const WindowPlacement& placement) {
  TAMSEL_ASSERT_UI_THREAD();
  if (peer_) peer_->SetPlacement(placement);
}

bool CWnd::IsCursorOver() const {
  if (!peer_ || !peer_->IsVisible()) return false;
  const Rect rect = GetWindowRect();
  const Point cursor = backend::CursorPosition();
  if (!rect.Contains(cursor)) return false;
  // The region is measured from the window's corner: cursor (115, 230) over a window at (100, 200)
  // is tested as (15, 30).
  return !region_ || region_->Contains({cursor.x - rect.left, cursor.y - rect.top});
}

void CWnd::ModifyStyle(std::uint32_t remove, std::uint32_t add) {
  TAMSEL_ASSERT_UI_THREAD();
  const std::uint32_t oldStyle = style_;
  // A bit named in both masks ends up set, since removal comes first. The member is updated before
  // ApplyStyle, which gets only the old values and reads the new ones from here.
  style_ = (style_ & ~remove) | add;
  if (peer_ && style_ != oldStyle) peer_->ApplyStyle(oldStyle, exStyle_);
}

void CWnd::ModifyStyleEx(std::uint32_t remove, std::uint32_t add) {
  TAMSEL_ASSERT_UI_THREAD();
  const std::uint32_t oldExStyle = exStyle_;
  exStyle_ = (exStyle_ & ~remove) | add;
  if (peer_ && exStyle_ != oldExStyle) peer_->ApplyStyle(style_, oldExStyle);
}

bool CWnd::ShowWindow(ShowCommand command) {
  TAMSEL_ASSERT_UI_THREAD();
  if (!peer_) return false;
  const bool wasVisible = peer_->IsVisible();
  peer_->Show(command);
  // The bit follows the command, so every command but Hide counts as visible, minimising included.
  if (command == ShowCommand::Hide) {
    style_ &= ~style::kVisible;
  } else {
    style_ |= style::kVisible;
  }
  return wasVisible;
}

bool CWnd::IsWindowVisible() const { return peer_ && peer_->IsVisible(); }
bool CWnd::IsIconic() const { return peer_ && peer_->IsIconic(); }

bool CWnd::EnableWindow(bool enable) {
  TAMSEL_ASSERT_UI_THREAD();
  if (!peer_) return false;
  const bool wasDisabled = !peer_->IsEnabled();
  // Already in the wanted state: enabling an enabled window compares false with false and returns
  // without troubling the peer.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    style_ &= ~style::kDisabled;
  } else {
    style_ |= style::kDisabled;
  }
  peer_->Enable(enable);
  return wasDisabled;
}

bool CWnd::IsWindowEnabled() const { return peer_ && peer_->IsEnabled(); }

void CWnd::SetFocus() {
  TAMSEL_ASSERT_UI_THREAD();
  if (peer_) peer_->Focus();
}
CWnd* CWnd::GetFocus() { return backend::FocusWindow(); }
bool CWnd::SetForegroundWindow() {
  TAMSEL_ASSERT_UI_THREAD();
  return peer_ && peer_->BringToForeground();
}
void CWnd::BringWindowToTop() {
  TAMSEL_ASSERT_UI_THREAD();
  if (peer_) peer_->RaiseAmongSiblings();
}
CWnd* CWnd::GetActiveWindow() { return backend::ActiveWindow(); }

void CWnd::SetRedraw(bool on) {
  TAMSEL_ASSERT_UI_THREAD();
  if (peer_) peer_->SetRedraw(on);
}
void CWnd::Invalidate(bool erase) {
  TAMSEL_ASSERT_UI_THREAD();
  if (peer_) peer_->Invalidate(erase);
}
void CWnd::UpdateWindow() {
  TAMSEL_ASSERT_UI_THREAD();
  if (peer_) peer_->UpdateNow();
}
void CWnd::RedrawWindow() {
  TAMSEL_ASSERT_UI_THREAD();
  if (!peer_) return;
  peer_->Invalidate(true);
  peer_->UpdateNow();
}

void CWnd::SetCapture() {
  TAMSEL_ASSERT_UI_THREAD();
  if (peer_) peer_->Capture();
}
void CWnd::ReleaseCapture() { backend::ReleaseCaptureNow(); }
CWnd* CWnd::GetCapture() { return backend::CaptureWindow(); }

bool CWnd::TrackMouseLeave() { return peer_ && peer_->TrackMouseLeave(false); }
bool CWnd::CancelMouseLeave() { return peer_ && peer_->TrackMouseLeave(true); }

void CWnd::SetWindowRgn(const Region* region, bool redraw) {
  TAMSEL_ASSERT_UI_THREAD();
  if (region) {
    region_ = *region;
  } else {
    region_.reset();
  }
  // The peer is given the kept copy, so the caller's region need not outlive this call.
  if (peer_) peer_->SetRegion(region_ ? &*region_ : nullptr, redraw);
}

void CWnd::SetIcon(const Icon& icon) {
  if (peer_) peer_->SetIcon(icon);
}
void CWnd::BeginMoveDrag() {
  if (peer_) peer_->BeginMoveDrag();
}
void CWnd::SetToolTip(std::string_view text) {
  if (peer_) peer_->SetToolTip(text);
}

std::intptr_t CWnd::SendMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  TAMSEL_ASSERT_UI_THREAD();
  switch (id) {
    case msg::kClose:
      OnClose();
      return 0;
    case msg::kCommand:
      // The low 16 bits carry the id and the next 16 the code: 0x00010005 calls OnCommand(5, 1).
      // The answer is 0 when handled, else 1.
      return OnCommand(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF)) ? 0 : 1;
    case msg::kHotKey:
      OnHotKey(static_cast<int>(wParam));
      return 0;
    case msg::kSetRedraw:
      SetRedraw(wParam != 0);
      return 0;
    default:
      break;
  }
  std::intptr_t result = 0;
  // The handled flag is not passed on; an unhandled message gives 0 unless a handler wrote to
  // result.
  OnMessage(id, wParam, lParam, result);
  return result;
}

bool CWnd::PostMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  std::weak_ptr<CWnd*> alive = alive_;
  // The lambda captures the token and not this, because the object may be deleted before the queue
  // reaches the message. The result of the later SendMessage is lost, and true only means queued.
  PostToUiThread([alive, id, wParam, lParam] {
    const std::shared_ptr<CWnd*> window = alive.lock();
    if (window && *window && (*window)->IsWindow()) (*window)->SendMessage(id, wParam, lParam);
  });
  return true;
}

// ---- default handlers: the platform's own handling

bool CWnd::PreTranslateMessage(Message& /*message*/) { return false; }
void CWnd::PreCreateWindow(CreateStruct& /*create*/) {}
void CWnd::PreSubclassWindow() {}
WindowKind CWnd::GetWindowKind(const CreateStruct& /*create*/) const { return WindowKind::Generic; }
// Any value but -1 lets RunCreateSequence go on.
int CWnd::OnCreate(CreateStruct& /*create*/) { return 0; }
void CWnd::OnDestroy() {}
void CWnd::PostNcDestroy() {}
void CWnd::OnPaint(CDC& /*dc*/) {}
// False makes DispatchPaint fill the background, for dialogs only.
bool CWnd::OnEraseBkgnd(CDC& /*dc*/) { return false; }
void CWnd::OnMove(Point /*topLeft*/) {}
void CWnd::OnSize(Size /*clientSize*/) {}
void CWnd::OnMoving(Rect& /*proposed*/) {}
void CWnd::OnSizing(HitCode /*edge*/, Rect& /*proposed*/) {}
void CWnd::OnGetMinMaxInfo(MinMaxInfo& /*info*/) {}
HitCode CWnd::OnNcHitTest(Point screen) { return peer_ ? peer_->DefaultHitTest(screen) : HitCode::Nowhere; }
bool CWnd::OnSetCursor(HitCode /*hit*/, Cursor& /*cursor*/) { return false; }
void CWnd::OnNcLButtonDblClk(HitCode /*hit*/, Point /*screen*/) {}
void CWnd::OnLButtonDown(unsigned /*modifiers*/, Point /*client*/) {}
void CWnd::OnLButtonUp(unsigned /*modifiers*/, Point /*client*/) {}
void CWnd::OnLButtonDblClk(unsigned /*modifiers*/, Point /*client*/) {}
void CWnd::OnMouseMove(unsigned /*modifiers*/, Point /*client*/) {}
void CWnd::OnMouseLeave() {}
void CWnd::OnKeyDown(int /*virtualKey*/, unsigned /*modifiers*/) {}
void CWnd::OnKeyUp(int /*virtualKey*/, unsigned /*modifiers*/) {}
void CWnd::OnSetFocus() {}
void CWnd::OnKillFocus() {}
void CWnd::OnEnable(bool /*enabled*/) {}
void CWnd::OnActivate(bool /*active*/, bool /*byClick*/) {}
bool CWnd::OnCommand(int /*id*/, int /*code*/) { return false; }
bool CWnd::OnChildNotify(int /*code*/) { return false; }
// Override this to ask first or merely hide; calling the base closes for good.
void CWnd::OnClose() { DestroyWindow(); }
void CWnd::OnHotKey(int /*id*/) {}
// No answer leaves the choice to the caller; DispatchPaint then uses the button face.
std::optional<CtlColorAnswer> CWnd::OnCtlColor(CWnd* /*control*/, CtlColorKind /*kind*/) { return std::nullopt; }
bool CWnd::OnMessage(unsigned /*id*/, std::uintptr_t /*wParam*/, std::intptr_t /*lParam*/, std::intptr_t& /*result*/) {
  return false;
}

}  // namespace ui
