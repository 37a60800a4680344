// The Win32 peer: our window classes, the window procedure thunk, subclassed platform controls,
// the window's geometry and state. The controls' operations are in Win32Controls.cpp, the layered
// surface in Win32Layered.cpp.
#include <windows.h>
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/DialogTemplate.h"
#include "ui/PictureScale.h"
#include "ui/PixelOps.h"
#include "ui/win32/Win32DC.h"
#include "ui/win32/Win32Native.h"
#include "ui/win32/Win32Peer.h"

namespace ui::win32 {

HBITMAP MakeDib(const Bitmap& bitmap) {
  if (bitmap.Empty()) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader = TopDownDibHeader(bitmap.Width(), bitmap.Height(), 32);
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) return nullptr;
  // A static control shows the picture as it is: the straight colours over the dialog.
  auto* out = static_cast<std::uint8_t*>(bits);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t p = bitmap.Bgra(x, y);
      std::uint8_t* o = out + (static_cast<std::size_t>(y) * bitmap.Width() + x) * 4;
      o[0] = p & 0xFF;
      o[1] = (p >> 8) & 0xFF;
      o[2] = (p >> 16) & 0xFF;
      o[3] = 0;
    }
  }
  return dib;
}

unsigned KeyModifiers() {
  unsigned m = 0;
  if (GetKeyState(VK_SHIFT) < 0) m |= modifier::kShift;
  if (GetKeyState(VK_CONTROL) < 0) m |= modifier::kControl;
  if (GetKeyState(VK_MENU) < 0) m |= modifier::kAlt;
  return m;
}

namespace {

// The dialog manager creates the window itself: the peer reaches its WM_NCCREATE this way.
thread_local Win32Peer* g_creatingDialog = nullptr;

template <bool IsDialog>
LRESULT CALLBACK Thunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  auto* peer = reinterpret_cast<Win32Peer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!peer && message == WM_NCCREATE) {
    if (IsDialog) {
      peer = g_creatingDialog;
    } else {
      peer = static_cast<Win32Peer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    }
    if (peer) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
      peer->Attach(hwnd);
    }
  }
  if (!peer) return IsDialog ? DefDlgProcW(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  try {
    result = peer->Handle(message, wParam, lParam);
  } catch (...) {
    OutputDebugStringW(L"tamsel: an exception reached the window procedure\n");
    result = peer->Default(message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    peer->NoteGone();  // may delete the peer: the last use of it
  }
  return result;
}

LRESULT CALLBACK ControlThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  auto* peer = static_cast<Win32Peer*>(GetPropW(hwnd, kPeerProperty));
  if (!peer) return DefWindowProcW(hwnd, message, wParam, lParam);
  LRESULT result = 0;
  try {
    result = peer->Handle(message, wParam, lParam);
  } catch (...) {
    OutputDebugStringW(L"tamsel: an exception reached a control's window procedure\n");
    result = peer->Default(message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    RemovePropW(hwnd, kPeerProperty);
    peer->NoteGone();
  }
  return result;
}

unsigned Modifiers(WPARAM wParam) {
  unsigned m = 0;
  if (wParam & MK_SHIFT) m |= modifier::kShift;
  if (wParam & MK_CONTROL) m |= modifier::kControl;
  if (GetKeyState(VK_MENU) < 0) m |= modifier::kAlt;
  return m;
}

Point PointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }
Rect RectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

HitCode EdgeOfSizing(WPARAM edge) {
  switch (edge) {
    case WMSZ_LEFT:
      return HitCode::Left;
    case WMSZ_RIGHT:
      return HitCode::Right;
    case WMSZ_TOP:
      return HitCode::Top;
    case WMSZ_TOPLEFT:
      return HitCode::TopLeft;
    case WMSZ_TOPRIGHT:
      return HitCode::TopRight;
    case WMSZ_BOTTOM:
      return HitCode::Bottom;
    case WMSZ_BOTTOMLEFT:
      return HitCode::BottomLeft;
    default:
      return HitCode::BottomRight;
  }
}

// The system cursors by their resource numbers (IDC_SIZEWE, ... as wide resources).
const wchar_t* CursorResource(Cursor cursor) {
  switch (cursor) {
    case Cursor::SizeWestEast:
      return MAKEINTRESOURCEW(32644);
    case Cursor::SizeNorthSouth:
      return MAKEINTRESOURCEW(32645);
    case Cursor::SizeNorthWestSouthEast:
      return MAKEINTRESOURCEW(32642);
    case Cursor::SizeNorthEastSouthWest:
      return MAKEINTRESOURCEW(32643);
    case Cursor::Hand:
      return MAKEINTRESOURCEW(32649);
    case Cursor::Arrow:
      break;
  }
  return MAKEINTRESOURCEW(32512);
}

int ShowCommandOf(ShowCommand command) {
  switch (command) {
    case ShowCommand::Hide:
      return SW_HIDE;
    case ShowCommand::Show:
      return SW_SHOW;
    case ShowCommand::ShowNormal:
      return SW_SHOWNORMAL;
    case ShowCommand::Minimize:
      return SW_MINIMIZE;
    case ShowCommand::Restore:
      return SW_RESTORE;
    case ShowCommand::ShowNoActivate:
      return SW_SHOWNOACTIVATE;
  }
  return SW_SHOW;
}


// The dialog procedure of our dialogs: everything goes to the default handling (the class's
// window procedure has seen the message first).
INT_PTR CALLBACK LeaveToDefault(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

struct OwnedSearch {
  HWND owner;
  std::vector<HWND> owned;
};

BOOL CALLBACK CollectOwned(HWND hwnd, LPARAM data) {
  auto* search = reinterpret_cast<OwnedSearch*>(data);
  if (GetWindow(hwnd, GW_OWNER) == search->owner && IsWindowVisible(hwnd)) search->owned.push_back(hwnd);
  return TRUE;
}

// A DLGTEMPLATEEX without items: the controls are created by the framework from the same
// description on every backend.
std::vector<WORD> DialogTemplateBytes(const DialogTemplate& dialog, std::uint32_t windowStyle, std::uint32_t exStyle) {
  std::vector<WORD> t;
  auto word = [&](unsigned value) { t.push_back(static_cast<WORD>(value)); };
  auto dword = [&](std::uint32_t value) {
    word(value & 0xFFFF);
    word(value >> 16);
  };
  auto text = [&](const std::wstring& s) {
    for (wchar_t c : s) word(static_cast<unsigned>(c));
    word(0);
  };
  word(1);       // dlgVer
  word(0xFFFF);  // signature: extended template
  dword(0);      // helpID
  dword(exStyle);
  dword(windowStyle);
  word(0);  // no items
  word(0);  // x
  word(0);  // y
  word(static_cast<unsigned>(dialog.cx));
  word(static_cast<unsigned>(dialog.cy));
  word(0);  // no menu
  text(kDialogClass);
  text(Wide(dialog.caption));
  if (windowStyle & style::kDialogSetFont) {
    word(static_cast<unsigned>(dialog.pointSize));
    word(FW_NORMAL);
    word(0x0100 * GB2312_CHARSET);  // italic 0, character set (Chinese, simplified)
    text(Wide(dialog.fontFace));
  }
  return t;
}

}  // namespace

LRESULT CALLBACK WindowThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return Thunk<false>(hwnd, message, wParam, lParam);
}
LRESULT CALLBACK DialogThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  return Thunk<true>(hwnd, message, wParam, lParam);
}

// ---- construction

Win32Peer::Win32Peer(CWnd& owner, const backend::CreateRequest& request) : owner_(owner), kind_(request.kind) {
  if (request.dialogTemplate) {
    baseUnits_ = DialogBaseUnits(request.dialogTemplate->fontFace, request.dialogTemplate->pointSize);
  }
}

bool Win32Peer::Build(const backend::CreateRequest& request) {
  building_ = true;
  const bool built = kind_ == WindowKind::Dialog ? BuildDialog(request) : BuildWindow(request);
  building_ = false;
  return built;
}

bool Win32Peer::BuildWindow(const backend::CreateRequest& request) {
  const CreateStruct& create = request.create;
  const bool child = (create.style & style::kChild) != 0;
  HWND parent = create.parent ? win32::NativeHandle(*create.parent) : nullptr;
  if (child && !parent) return false;
  const wchar_t* windowClass = kWindowClass;
  DWORD style = create.style;
  switch (kind_) {
    case WindowKind::PushButton:
    case WindowKind::CheckBox:
    case WindowKind::RadioButton:
      windowClass = WC_BUTTONW;
      break;
    case WindowKind::StaticText:
    case WindowKind::StaticBitmap:
      windowClass = WC_STATICW;
      break;
    case WindowKind::ComboBox:
      windowClass = WC_COMBOBOXW;
      break;
    default:
      break;
  }
  const bool ours = windowClass == kWindowClass;
  // In the device pixels of the window's top-level window (of the screen for a new top-level one).
  Win32Peer* parentPeer = parent ? PeerFromHandle(parent) : nullptr;
  const double scale = parentPeer ? parentPeer->Scale() : parent ? WindowDpi(GetAncestor(parent, GA_ROOT)) / 96.0
                                                                 : SystemScale();
  const Rect r = ui::ToDevice(create.rect, scale);
  HWND hwnd = CreateWindowExW(create.exStyle, windowClass, Wide(create.text).c_str(), style, r.left, r.top, r.Width(),
                              r.Height(), parent, child ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(create.id)) : nullptr,
                              ModuleInstance(), ours ? this : nullptr);
  if (!hwnd) return false;
  if (!ours) {
    hwnd_ = hwnd;
    SetPropW(hwnd, kPeerProperty, this);
    controlProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ControlThunk)));
    // The dialog's font, as the dialog manager gives it to the controls it makes.
    HFONT font = parent ? reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0)) : nullptr;
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    CreateStruct copy = create;
    if (owner_.OnCreate(copy) == -1) return false;
  }
  return hwnd_ != nullptr;
}

bool Win32Peer::BuildDialog(const backend::CreateRequest& request) {
  // The style after the class's PreCreateWindow, not the template's own.
  const std::vector<WORD> bytes =
      DialogTemplateBytes(*request.dialogTemplate, request.create.style, request.create.exStyle);
  HWND owner = request.create.parent ? win32::NativeHandle(*request.create.parent) : nullptr;
  g_creatingDialog = this;
  // The dialog manager sends WM_SETFONT and WM_INITDIALOG only to dialogs that have a dialog
  // procedure: one that leaves everything to the default handling. The class's window
  // procedure sees every message first.
  HWND hwnd = CreateDialogIndirectParamW(ModuleInstance(), reinterpret_cast<LPCDLGTEMPLATEW>(bytes.data()), owner,
                                         LeaveToDefault, 0);
  g_creatingDialog = nullptr;
  if (hwnd) KeepDialogLayoutOurs(hwnd);
  return hwnd != nullptr && hwnd_ == hwnd;
}

Win32Peer::~Win32Peer() {
  if (toolTip_) DestroyWindow(toolTip_);
  if (hwnd_) {
    HWND hwnd = hwnd_;
    DestroyWindow(hwnd);  // WM_NCDESTROY clears hwnd_ through NoteGone
    hwnd_ = nullptr;
  }
}

void Win32Peer::NoteGone() {
  hwnd_ = nullptr;
  toolTip_ = nullptr;  // destroyed with its owner window
  // A creation that failed is undone by the creator, which still holds this peer.
  if (!building_) owner_.NoteDestroyed();
}

LRESULT Win32Peer::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  if (controlProc_) return CallWindowProcW(controlProc_, hwnd_, message, wParam, lParam);
  if (kind_ == WindowKind::Dialog) return DefDlgProcW(hwnd_, message, wParam, lParam);
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

HitCode Win32Peer::DefaultHitTest(Point screen) {
  const Point device = ToDevice(screen);
  return static_cast<HitCode>(static_cast<int>(Default(WM_NCHITTEST, 0, MAKELPARAM(device.x, device.y))));
}

// ---- messages

LRESULT Win32Peer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool ownDrawing = controlProc_ == nullptr;
  switch (message) {
    case WM_CREATE: {
      if (!ownDrawing) break;
      if (Default(message, wParam, lParam) == -1) return -1;
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (cs->dwExStyle & WS_EX_LAYERED) {
        // A per-pixel-alpha window gets its content (transparent) before anything else is made:
        // Wine gives such a window a new X window with an alpha channel at its first update,
        // which would otherwise land above the windows it owns (its companion, made next).
        // Seen with Wine 8.0 (Debian 12, no window manager, as the tests run); Windows needs
        // none of it. Can go once the Wine the tests use keeps that first update below the
        // owned windows: ui.real.win32 and game.real.win64 pass without it and their screenshots
        // show the companion on top.
        const Rect window = WindowRect();
        if (BeginLayeredFrame(window.GetSize()).pixels) EndLayeredFrame(window.TopLeft(), false);
      }
      CreateStruct create;
      create.text = cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? Narrow(cs->lpszName) : std::string();
      create.style = static_cast<std::uint32_t>(cs->style);
      create.exStyle = cs->dwExStyle;
      create.rect = ToUnits(Rect{cs->x, cs->y, cs->x + cs->cx, cs->y + cs->cy});
      create.parent = owner_.GetParent();
      create.id = owner_.GetDlgCtrlID();
      return owner_.OnCreate(create) == -1 ? -1 : 0;
    }
    case WM_INITDIALOG:
      if (auto* dialog = dynamic_cast<CDialog*>(&owner_)) dialog->BuildFromTemplate();
      return FALSE;  // the framework has set the focus when the dialog asked for it
    case WM_PAINT: {
      if (!ownDrawing) break;
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd_, &ps);
      {
        Win32DC dc(hdc, Scale());
        owner_.OnPaint(dc);
      }
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      if (!ownDrawing) break;
      Win32DC dc(reinterpret_cast<HDC>(wParam), Scale());
      if (owner_.OnEraseBkgnd(dc)) return 1;
      break;
    }
    case WM_MOVE:
      backend::NotifyMoved(owner_, ToUnits(PointOf(lParam)));
      return ownDrawing ? 0 : Default(message, wParam, lParam);
    case WM_SIZE:
      backend::NotifySized(owner_, ToUnits(Size{LOWORD(lParam), HIWORD(lParam)}));
      return ownDrawing ? 0 : Default(message, wParam, lParam);
    case WM_MOVING: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      Rect proposed = ToUnits(RectOf(*r));
      owner_.OnMoving(proposed);
      *r = ToRECT(ToDevice(proposed));
      return TRUE;
    }
    case WM_SIZING: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      Rect proposed = ToUnits(RectOf(*r));
      owner_.OnSizing(EdgeOfSizing(wParam), proposed);
      *r = ToRECT(ToDevice(proposed));
      return TRUE;
    }
    case WM_GETMINMAXINFO: {
      const LRESULT result = Default(message, wParam, lParam);
      auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
      MinMaxInfo info;
      owner_.OnGetMinMaxInfo(info);
      if (info.minTrackSize.cx > 0) mmi->ptMinTrackSize.x = ToDevice(info.minTrackSize.cx);
      if (info.minTrackSize.cy > 0) mmi->ptMinTrackSize.y = ToDevice(info.minTrackSize.cy);
      if (info.maxTrackSize.cx > 0) mmi->ptMaxTrackSize.x = ToDevice(info.maxTrackSize.cx);
      if (info.maxTrackSize.cy > 0) mmi->ptMaxTrackSize.y = ToDevice(info.maxTrackSize.cy);
      return result;
    }
    case WM_NCHITTEST:
      if (!ownDrawing) break;
      return static_cast<LRESULT>(owner_.OnNcHitTest(ToUnits(PointOf(lParam))));
    case WM_SETCURSOR:
      if (ownDrawing && reinterpret_cast<HWND>(wParam) == hwnd_) {
        Cursor cursor = Cursor::Arrow;
        if (owner_.OnSetCursor(static_cast<HitCode>(static_cast<short>(LOWORD(lParam))), cursor)) {
          SetCursor(LoadCursorW(nullptr, CursorResource(cursor)));
          return TRUE;
        }
        if (static_cast<short>(LOWORD(lParam)) == HTCLIENT) {
          SetCursor(LoadCursorW(nullptr, CursorResource(Cursor::Arrow)));
          return TRUE;
        }
      }
      break;
    case WM_NCLBUTTONDBLCLK:
      owner_.OnNcLButtonDblClk(static_cast<HitCode>(wParam), ToUnits(PointOf(lParam)));
      break;
    case WM_LBUTTONDOWN:
      if (!ownDrawing) break;
      owner_.OnLButtonDown(Modifiers(wParam), ToUnits(PointOf(lParam)));
      return 0;
    case WM_LBUTTONUP:
      if (!ownDrawing) break;
      owner_.OnLButtonUp(Modifiers(wParam), ToUnits(PointOf(lParam)));
      return 0;
    case WM_LBUTTONDBLCLK:
      if (!ownDrawing) break;
      owner_.OnLButtonDblClk(Modifiers(wParam), ToUnits(PointOf(lParam)));
      return 0;
    case WM_MOUSEMOVE:
      if (!ownDrawing) break;
      owner_.OnMouseMove(Modifiers(wParam), ToUnits(PointOf(lParam)));
      return 0;
    case WM_MOUSELEAVE:
      leaveTracked_ = false;
      owner_.OnMouseLeave();
      return 0;
    case WM_KEYDOWN:
      owner_.OnKeyDown(static_cast<int>(wParam), KeyModifiers());
      break;
    case WM_KEYUP:
      owner_.OnKeyUp(static_cast<int>(wParam), KeyModifiers());
      break;
    case WM_SETFOCUS:
      owner_.OnSetFocus();
      if (!owner_.IsChild()) PostRestackOwnedWindows();
      break;
    case WM_KILLFOCUS:
      owner_.OnKillFocus();
      break;
    case WM_ENABLE:
      owner_.OnEnable(wParam != 0);
      break;
    case WM_ACTIVATE: {
      const LRESULT result = Default(message, wParam, lParam);
      if (LOWORD(wParam) != WA_INACTIVE && !owner_.IsChild()) PostRestackOwnedWindows();
      owner_.OnActivate(LOWORD(wParam) != WA_INACTIVE, LOWORD(wParam) == WA_CLICKACTIVE);
      return result;
    }
    case WM_COMMAND: {
      if (CWnd* control = lParam ? NearestWindow(reinterpret_cast<HWND>(lParam)) : nullptr;
          control && control != &owner_ && control->GetParent() == &owner_) {
        backend::DispatchControlNotify(*control, HIWORD(wParam));
        return 0;
      }
      if (owner_.OnCommand(LOWORD(wParam), HIWORD(wParam))) return 0;
      break;
    }
    case WM_CLOSE:
      owner_.OnClose();
      return 0;
    case WM_HOTKEY:
      owner_.OnHotKey(static_cast<int>(wParam));
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return OnControlColour(message, wParam, lParam);
    case WM_NCDESTROY:
      break;
    case WM_DPICHANGED:
      if (!owner_.IsChild() && lParam) {
        OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
      }
      break;
    default:
      if (message >= WM_USER || message == BM_SETCHECK || message == BM_GETCHECK) {
        std::intptr_t result = 0;
        if (owner_.OnMessage(message, wParam, lParam, result)) return static_cast<LRESULT>(result);
      }
      break;
  }
  return Default(message, wParam, lParam);
}

LRESULT Win32Peer::OnControlColour(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto kind = static_cast<CtlColorKind>(message - WM_CTLCOLORMSGBOX);
  HDC dc = reinterpret_cast<HDC>(wParam);
  CWnd* control = kind == CtlColorKind::Dialog ? &owner_ : NearestWindow(reinterpret_cast<HWND>(lParam));
  const LRESULT platform = Default(message, wParam, lParam);
  const auto answer = owner_.OnCtlColor(control, kind);
  if (!answer) return platform;
  if (answer->textColour) SetTextColor(dc, *answer->textColour);
  if (answer->transparentText) SetBkMode(dc, TRANSPARENT);
  if (answer->background) {
    SetBkColor(dc, *answer->background);
    return reinterpret_cast<LRESULT>(BrushFor(*answer->background));
  }
  return platform;
}

// Owned windows stay above their owner. The platform keeps them so; under Wine (without a
// window manager) a window that is shown or given the focus is raised on the X stack, above
// the windows it owns, while the platform's own order says nothing changed. Seen with Wine 8.0
// (Debian 12); Windows needs none of this restacking. It can go, with the focus hand-over below
// and the foreground check in BringToForeground, once the Wine the tests use keeps the X stack in
// the platform's order: ui.real.win32 and game.real.win64 pass without it and their screenshots
// show owned windows above their owner.
void Win32Peer::PostRestackOwnedWindows() {
  // After the platform is done: Wine maps and raises X windows once the call has returned.
  std::weak_ptr<CWnd*> alive = owner_.AliveToken();
  PostToUiThread([alive] {
    if (auto window = alive.lock(); window && *window) {
      if (Win32Peer* peer = PeerOf(**window)) peer->RestackOwnedWindows();
    }
  });
}

void Win32Peer::RestackOwnedWindows() {
  OwnedSearch search{hwnd_, {}};
  EnumThreadWindows(GetCurrentThreadId(), CollectOwned, reinterpret_cast<LPARAM>(&search));
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  for (HWND owned : search.owned) {
    // Wine restacks an X window only when the platform's order changes: below the owner for a
    // moment (not drawn), then on top.
    SetWindowPos(owned, hwnd_, 0, 0, 0, 0, keep | SWP_NOREDRAW);
    SetWindowPos(owned, HWND_TOP, 0, 0, 0, 0, keep);
    RedrawWindow(owned, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  // Wine (8.0) also raises the window that holds the keyboard focus whenever it sets it again:
  // an owner with owned windows over it hands the focus to the topmost of them, which is where
  // the controls are.
  HWND focus = GetFocus();
  if (!search.owned.empty() && focus && GetAncestor(focus, GA_ROOT) == hwnd_ && IsWindowEnabled(search.owned.front())) {
    SetFocus(search.owned.front());
  }
}

// ---- the window's state

void Win32Peer::SetText(std::string_view cp936) { SetWindowTextW(hwnd_, Wide(cp936).c_str()); }

std::string Win32Peer::Text() const {
  const int length = GetWindowTextLengthW(hwnd_);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(hwnd_, text.data(), length + 1);
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
  return Narrow(text);
}

Rect Win32Peer::WindowRect() const {
  RECT r{};
  GetWindowRect(hwnd_, &r);
  return ToUnits(RectOf(r));
}

Size Win32Peer::ClientSize() const {
  RECT r{};
  GetClientRect(hwnd_, &r);
  return ToUnits(Size{r.right - r.left, r.bottom - r.top});
}

Point Win32Peer::ClientOriginOnScreen() const {
  POINT p{0, 0};
  ClientToScreen(hwnd_, &p);
  return ToUnits(Point{p.x, p.y});
}

void Win32Peer::Move(const Rect& units, bool repaint) {
  const Rect rect = ToDevice(units);
  MoveWindow(hwnd_, rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

void Win32Peer::OnDpiChanged(unsigned dpi, const RECT& suggested) {
  // Where each descendant stands in skin units, read at the old DPI before it changes.
  struct Placed {
    Win32Peer* peer;
    Rect units;
  };
  std::vector<Placed> placed;
  std::vector<CWnd*> pending(owner_.Children().begin(), owner_.Children().end());
  while (!pending.empty()) {
    CWnd* child = pending.back();
    pending.pop_back();
    Win32Peer* peer = child->IsChild() ? PeerOf(*child) : nullptr;
    if (!peer || !peer->hwnd_) continue;
    RECT r{};
    GetWindowRect(peer->hwnd_, &r);
    MapWindowPoints(nullptr, GetParent(peer->hwnd_), reinterpret_cast<POINT*>(&r), 2);
    placed.push_back({peer, peer->ToUnits(RectOf(r))});
    pending.insert(pending.end(), child->Children().begin(), child->Children().end());
  }
  const unsigned oldDpi = static_cast<unsigned>(std::lround(Scale() * 96));
  dpi_ = dpi ? dpi : 96;
  // The dialog font the controls were given, made again at the new DPI (the dialog manager's own
  // rescaling is off for our dialogs).
  GdiObject<HFONT> font;
  if (HFONT current = reinterpret_cast<HFONT>(SendMessageW(hwnd_, WM_GETFONT, 0, 0)); current && oldDpi != dpi_) {
    LOGFONTW lf{};
    if (GetObjectW(current, sizeof lf, &lf)) {
      lf.lfHeight = MulDiv(lf.lfHeight, static_cast<int>(dpi_), static_cast<int>(oldDpi));
      font.Reset(CreateFontIndirectW(&lf));
    }
  }
  // The suggested rectangle keeps the window's size in skin units on the new monitor.
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  for (const Placed& p : placed) {
    p.peer->Move(p.units, false);
    if (font && p.peer->controlProc_) SendMessageW(p.peer->hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  }
  if (font) {
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    dpiFont_ = std::move(font);  // the previous one is no control's any more
  }
  // Everything drawn at the old scale is drawn again (the window's own layout ran through WM_SIZE).
  InvalidateRect(hwnd_, nullptr, TRUE);
  backend::NotifySized(owner_, ClientSize());
}

WindowPlacement Win32Peer::Placement() const {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  GetWindowPlacement(hwnd_, &wp);
  WindowPlacement placement;
  placement.normalPosition = ToUnits(RectOf(wp.rcNormalPosition));
  switch (wp.showCmd) {
    case SW_HIDE:
      placement.show = ShowCommand::Hide;
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      placement.show = ShowCommand::Minimize;
      break;
    default:
      placement.show = ShowCommand::ShowNormal;
      break;
  }
  return placement;
}

void Win32Peer::SetPlacement(const WindowPlacement& placement) {
  const bool wasVisible = IsWindowVisible(hwnd_) != FALSE;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.flags = 0;
  wp.showCmd = static_cast<UINT>(ShowCommandOf(placement.show));
  wp.rcNormalPosition = ToRECT(ToDevice(placement.normalPosition));
  SetWindowPlacement(hwnd_, &wp);
  const bool visible = IsWindowVisible(hwnd_) != FALSE;
  if (visible != wasVisible) backend::NotifyShown(owner_, visible);
}

void Win32Peer::ApplyStyle(std::uint32_t /*oldStyle*/, std::uint32_t /*oldExStyle*/) {
  // The visible bit stays as the window has it: a style change never shows or hides.
  const auto current = static_cast<std::uint32_t>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
  const std::uint32_t style = (owner_.GetStyle() & ~style::kVisible) | (current & style::kVisible);
  SetWindowLongPtrW(hwnd_, GWL_STYLE, static_cast<LONG_PTR>(style));
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, static_cast<LONG_PTR>(owner_.GetExStyle()));
  SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Peer::Show(ShowCommand command) {
  const bool wasVisible = IsWindowVisible(hwnd_) != FALSE;
  ShowWindow(hwnd_, ShowCommandOf(command));
  const bool visible = IsWindowVisible(hwnd_) != FALSE;
  if (visible && !wasVisible && !owner_.IsChild()) PostRestackOwnedWindows();
  if (visible != wasVisible) backend::NotifyShown(owner_, visible);
}

bool Win32Peer::IsVisible() const { return IsWindowVisible(hwnd_) != FALSE; }
bool Win32Peer::IsIconic() const { return ::IsIconic(hwnd_) != FALSE; }
void Win32Peer::Enable(bool enable) { EnableWindow(hwnd_, enable); }
bool Win32Peer::IsEnabled() const { return IsWindowEnabled(hwnd_) != FALSE; }
void Win32Peer::Focus() { SetFocus(hwnd_); }
bool Win32Peer::BringToForeground() {
  // Asking again for the foreground it has would make Wine (8.0) raise it above its owned
  // windows; goes with the restacking of owned windows above.
  if (GetForegroundWindow() == hwnd_) return true;
  const bool done = SetForegroundWindow(hwnd_) != FALSE;
  if (!owner_.IsChild()) PostRestackOwnedWindows();
  return done;
}
void Win32Peer::RaiseAmongSiblings() {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Peer::SetRedraw(bool on) { SendMessageW(hwnd_, WM_SETREDRAW, on ? TRUE : FALSE, 0); }
void Win32Peer::Invalidate(bool erase) { InvalidateRect(hwnd_, nullptr, erase); }
void Win32Peer::UpdateNow() { UpdateWindow(hwnd_); }
void Win32Peer::Capture() { SetCapture(hwnd_); }

bool Win32Peer::TrackMouseLeave(bool cancel) {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_LEAVE | (cancel ? TME_CANCEL : 0);
  track.hwndTrack = hwnd_;
  if (cancel && !leaveTracked_) return false;
  const bool granted = TrackMouseEvent(&track) != FALSE;
  leaveTracked_ = granted && !cancel;
  return granted;
}

void Win32Peer::SetRegion(const Region* region, bool redraw) {
  if (!region) {
    SetWindowRgn(hwnd_, nullptr, redraw);
    return;
  }
  GdiObject<HRGN> combined(CreateRectRgn(0, 0, 0, 0));
  for (const Rect& units : region->rects) {
    const Rect r = ToDevice(units);
    GdiObject<HRGN> part(CreateRectRgn(r.left, r.top, r.right, r.bottom));
    CombineRgn(combined.get(), combined.get(), part.get(), RGN_OR);
  }
  // The system owns the region once it is the window's.
  if (SetWindowRgn(hwnd_, combined.get(), redraw)) combined.release();
}

void Win32Peer::SetIcon(const Icon& icon) {
  HICON big = LoadIconW(ModuleInstance(), MAKEINTRESOURCEW(icon.resourceId));
  if (!big) return;
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(big));
}

void Win32Peer::BeginMoveDrag() {
  HWND top = GetAncestor(hwnd_, GA_ROOT);
  // The move command with the caption hit code: the platform's move loop, as if the caption
  // had been grabbed.
  ReleaseCapture();
  SendMessageW(top, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}

void Win32Peer::SetToolTip(std::string_view cp936) {
  std::wstring text = Wide(cp936);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(hwnd_) ? GetParent(hwnd_) : hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  tool.lpszText = text.data();
  if (!toolTip_) {
    toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, ModuleInstance(), nullptr);
    if (!toolTip_) return;
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(toolTip_, TTM_ACTIVATE, TRUE, 0);
    return;
  }
  SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Win32Peer::Reparent(CWnd* newParent) { SetParent(hwnd_, newParent ? win32::NativeHandle(*newParent) : nullptr); }

bool Win32Peer::Post(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) {
  return PostMessageW(hwnd_, id, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)) != FALSE;
}

Rect Win32Peer::MapDialogRect(const Rect& units) const {
  if (kind_ != WindowKind::Dialog) return DialogUnitsToPixels(units, baseUnits_);
  // The dialog manager's base units are those of the dialog's font at the window's DPI.
  RECT r = ToRECT(units);
  ::MapDialogRect(hwnd_, &r);
  return ToUnits(RectOf(r));
}

// ---- lookups

Win32Peer* PeerOf(const CWnd& window) { return static_cast<Win32Peer*>(window.Peer()); }

Win32Peer* PeerFromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  if (auto* peer = static_cast<Win32Peer*>(GetPropW(hwnd, kPeerProperty))) return peer;
  wchar_t name[32] = {};
  GetClassNameW(hwnd, name, 32);
  if (lstrcmpW(name, kWindowClass) != 0 && lstrcmpW(name, kDialogClass) != 0) return nullptr;
  // Only our own classes keep a peer in their user data.
  return reinterpret_cast<Win32Peer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

CWnd* NearestWindow(HWND hwnd) {
  for (HWND h = hwnd; h; h = GetAncestor(h, GA_PARENT)) {
    if (Win32Peer* peer = PeerFromHandle(h)) return &peer->Owner();
  }
  return nullptr;
}

HWND NativeHandle(const CWnd& window) {
  Win32Peer* peer = PeerOf(window);
  return peer ? peer->Handle() : nullptr;
}

HWND NativeHandle(const CWnd* window) { return window ? NativeHandle(*window) : nullptr; }

}  // namespace ui::win32

namespace ui::backend {

bool CreatePeer(CWnd& owner, const CreateRequest& request) {
  auto peer = std::make_unique<win32::Win32Peer>(owner, request);
  win32::Win32Peer* raw = peer.get();
  // Attached first: the window procedure reaches the object during the creation already.
  owner.AttachPeer(std::move(peer));
  std::weak_ptr<CWnd*> alive = owner.AliveToken();
  const bool built = raw->Build(request);
  if (alive.expired()) return false;
  if (!built || !owner.IsWindow() || owner.Peer() != raw || !raw->Handle()) {
    if (owner.Peer() == raw) owner.DetachPeer().reset();
    return false;
  }
  if (!owner.IsChild() && raw->IsVisible()) NotifyShown(owner, true);
  return true;
}

}  // namespace ui::backend
