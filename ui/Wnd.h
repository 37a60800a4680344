#pragma once
// CWnd: the base of every window of the client, top-level or child. The portable object holds
// the behaviour (virtual handlers); a backend peer (ui/WindowPeer.h) owns the native window.
// All members are for the user-interface thread, except PostMessage (see there).
//
// Coordinates: GetWindowRect is in screen pixels; MoveWindow takes the parent's client
// coordinates for child windows and screen coordinates for top-level windows, as the platform does.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/DC.h"
#include "ui/Geometry.h"
#include "ui/Messages.h"
#include "ui/Region.h"

namespace ui {

namespace backend {
class WindowPeer;
class ControlPeer;
class LayeredSurface;
struct CreateRequest;
}
struct DialogTemplate;

// What a window is created with; PreCreateWindow may change it.
struct CreateStruct {
  std::string text;  // code page 936
  std::uint32_t style = 0;
  std::uint32_t exStyle = 0;
  Rect rect;  // parent-client coordinates for children, screen for top-level windows
  CWnd* parent = nullptr;  // the parent of a child window, the owner of a top-level window
  int id = 0;
};

// What native window a class asks its backend for.
enum class WindowKind {
  Generic,         // drawn by its own OnPaint; receives all mouse and key input
  Dialog,          // a top-level dialog built from a template (CDialog)
  PushButton,      // the platform's controls, drawn by the platform
  CheckBox,
  RadioButton,
  StaticText,
  StaticBitmap,
  ComboBox,
};

struct MinMaxInfo {
  Size minTrackSize;  // 0 x 0 = no minimum
  Size maxTrackSize;  // 0 x 0 = no maximum
};

struct WindowPlacement {
  ShowCommand show = ShowCommand::ShowNormal;
  Rect normalPosition;  // screen coordinates of the normal (restored) window
};

// What a colour request is for (the platform's CTLCOLOR_* kinds; Dialog is CTLCOLOR_DLG = 4).
enum class CtlColorKind { MessageBox = 0, Edit = 1, ListBox = 2, Button = 3, Dialog = 4, ScrollBar = 5, Static = 6 };

struct CtlColorAnswer {
  std::optional<Colour> textColour;
  bool transparentText = false;
  std::optional<Colour> background;  // the brush's colour; none = the platform's own
};

class CWnd {
 public:
  CWnd();
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // ---- creation and destruction
  // A child window when `style` has style::kChild (parent required), a top-level window
  // otherwise (`parent` becomes its owner: kept above it, destroyed with it).
  [[nodiscard]] bool Create(std::string_view text, std::uint32_t style, const Rect& rect, CWnd* parent, int id = 0);
  [[nodiscard]] bool CreateEx(std::uint32_t exStyle, std::string_view text, std::uint32_t style, const Rect& rect,
                              CWnd* parent, int id = 0);
  // Takes over the control `id` of `dialog`: this object replaces the dialog's own object for
  // it, with the control's place, text, style and id (PreCreateWindow may add styles).
  [[nodiscard]] bool SubclassDlgItem(int id, CWnd* dialog);
  void DestroyWindow();
  bool IsWindow() const { return peer_ != nullptr; }

  // ---- family
  CWnd* GetParent() const { return parent_; }  // the owner for top-level windows
  void SetParent(CWnd* parent);  // a top-level window with style::kChild becomes a child of `parent`
  int GetDlgCtrlID() const { return id_; }
  CWnd* GetDlgItem(int id) const;
  const std::vector<CWnd*>& Children() const { return children_; }  // in creation order
  CWnd* GetTopLevelParent();
  bool IsChild() const { return (style_ & style::kChild) != 0; }

  // ---- text (code page 936)
  void SetWindowText(std::string_view text);
  std::string GetWindowText() const;

  // ---- geometry
  Rect GetWindowRect() const;
  Rect GetClientRect() const;
  Point ClientToScreen(Point p) const;
  Point ScreenToClient(Point p) const;
  void MoveWindow(const Rect& rect, bool repaint = true);
  void SetWindowPosition(Point topLeft);  // keeps size and z-order
  void SetWindowSize(Size size);          // keeps position and z-order
  WindowPlacement GetWindowPlacement() const;
  void SetWindowPlacement(const WindowPlacement& placement);
  // The cursor lies over this window (inside its rectangle and its region, if it has one).
  bool IsCursorOver() const;

  // ---- style
  std::uint32_t GetStyle() const { return style_; }
  std::uint32_t GetExStyle() const { return exStyle_; }
  void ModifyStyle(std::uint32_t remove, std::uint32_t add);
  void ModifyStyleEx(std::uint32_t remove, std::uint32_t add);

  // ---- state
  // Returns whether the window was visible before.
  bool ShowWindow(ShowCommand command);
  bool IsWindowVisible() const;
  bool IsIconic() const;
  // Returns whether the window was disabled before.
  bool EnableWindow(bool enable);
  bool IsWindowEnabled() const;
  void SetFocus();
  static CWnd* GetFocus();
  [[nodiscard]] bool SetForegroundWindow();
  // Above its siblings in z-order, so that they draw nothing over it. A child window is created
  // below its siblings on Windows.
  void BringWindowToTop();
  static CWnd* GetActiveWindow();
  void SetRedraw(bool on);
  void Invalidate(bool erase = true);
  void UpdateWindow();
  void RedrawWindow();  // invalidate, erase, update now
  void SetCapture();
  static void ReleaseCapture();
  static CWnd* GetCapture();
  [[nodiscard]] bool TrackMouseLeave();   // a leave notification is wanted; false when the platform refuses
  bool CancelMouseLeave();  // the pending one is withdrawn; false when there was none
  // The window's shape; null restores the rectangle. The window keeps a copy.
  void SetWindowRgn(const Region* region, bool redraw);
  const Region* GetWindowRgn() const { return region_ ? &*region_ : nullptr; }
  void SetIcon(const Icon& icon);
  // Starts the platform's move loop as if the caption had been grabbed (a mouse button is down).
  void BeginMoveDrag();
  void SetToolTip(std::string_view text);

  // ---- messages
  // Delivers at once to OnMessage (and the handlers of the framework's own messages).
  std::intptr_t SendMessage(unsigned id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
  // Queues for the user-interface thread. Callable from any thread while this object lives;
  // a message for a window destroyed before delivery is dropped.
  [[nodiscard]] bool PostMessage(unsigned id, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  // ---- backends
  backend::WindowPeer* Peer() const { return peer_.get(); }
  // The platform control's operations (null unless this is a platform control with a window).
  backend::ControlPeer* ControlFace() const;
  // The top-level window's own surface (null for children and windows not created).
  backend::LayeredSurface* Surface() const;

  // ---- handlers: what a window class overrides. Defaults do the platform's handling.
  // Sees messages meant for this window or its children before dispatch; true consumes them.
  virtual bool PreTranslateMessage(Message& message);
  virtual void PreCreateWindow(CreateStruct& create);
  virtual void PreSubclassWindow();
  // The native kind for a creation; controls choose by their style.
  virtual WindowKind GetWindowKind(const CreateStruct& create) const;
  // After the native window exists, before it is shown; -1 fails the creation.
  virtual int OnCreate(CreateStruct& create);
  virtual void OnDestroy();
  // After the window is gone; the object may delete itself here.
  virtual void PostNcDestroy();
  virtual void OnPaint(CDC& dc);
  // True when the handler painted the background itself (or wants none).
  virtual bool OnEraseBkgnd(CDC& dc);
  virtual void OnMove(Point topLeft);  // new top-left: screen (top-level) or parent client (child)
  virtual void OnSize(Size clientSize);
  virtual void OnMoving(Rect& proposed);
  virtual void OnSizing(HitCode edge, Rect& proposed);
  virtual void OnGetMinMaxInfo(MinMaxInfo& info);
  virtual HitCode OnNcHitTest(Point screen);
  // True when `cursor` was chosen for the hit code.
  virtual bool OnSetCursor(HitCode hit, Cursor& cursor);
  virtual void OnNcLButtonDblClk(HitCode hit, Point screen);
  virtual void OnLButtonDown(unsigned modifiers, Point client);
  virtual void OnLButtonUp(unsigned modifiers, Point client);
  virtual void OnLButtonDblClk(unsigned modifiers, Point client);
  virtual void OnMouseMove(unsigned modifiers, Point client);
  virtual void OnMouseLeave();
  virtual void OnKeyDown(int virtualKey, unsigned modifiers);
  virtual void OnKeyUp(int virtualKey, unsigned modifiers);
  virtual void OnSetFocus();
  virtual void OnKillFocus();
  virtual void OnEnable(bool enabled);
  virtual void OnActivate(bool active, bool byClick);
  // A command: a control notification (id, code) or a menu/accelerator command. True = handled.
  virtual bool OnCommand(int id, int code);
  // A notification of this control coming back from its parent (reflection). True stops it;
  // false lets the parent's OnCommand receive it too.
  virtual bool OnChildNotify(int code);
  virtual void OnClose();
  virtual void OnHotKey(int id);
  virtual std::optional<CtlColorAnswer> OnCtlColor(CWnd* control, CtlColorKind kind);
  // Any other message (custom, posted, button check messages). True when handled.
  virtual bool OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result);

  // ---- framework internals, used by backends and the portable bases
  void AttachPeer(std::unique_ptr<backend::WindowPeer> peer);
  std::unique_ptr<backend::WindowPeer> DetachPeer();
  void NoteDestroyed();  // the native window is gone (the backend calls it once)
  // Backends that make the native window before the object's own part runs (GTK, headless) call
  // this once the peer is attached: OnCreate, the dialog's controls from its template, then the
  // first show when the style asks for it. False when the creation failed (OnCreate refused it,
  // or a handler destroyed the window); the peer is gone then.
  bool RunCreateSequence(const backend::CreateRequest& request);
  const std::shared_ptr<CWnd*>& AliveToken() const { return alive_; }
  Rect& LastTracedRect() { return lastTracedRect_; }

 protected:
  // The creation every Create* ends in: PreCreateWindow, the peer, OnCreate, PreSubclassWindow.
  // `dialogTemplate` is set for dialogs only.
  bool CreateWindowFrom(CreateStruct create, const DialogTemplate* dialogTemplate = nullptr);

 private:
  void AddChild(CWnd* child);
  void RemoveChild(CWnd* child);

  std::unique_ptr<backend::WindowPeer> peer_;
  CWnd* parent_ = nullptr;
  std::vector<CWnd*> children_;
  std::uint32_t style_ = 0;
  std::uint32_t exStyle_ = 0;
  int id_ = 0;
  bool destroying_ = false;
  std::optional<Region> region_;
  Rect lastTracedRect_;
  // Shared with queued work so that it can tell whether this object still has its window.
  std::shared_ptr<CWnd*> alive_;
};

}  // namespace ui
