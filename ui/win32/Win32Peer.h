#pragma once
// The Win32 peer: one HWND per window object. Our own windows use the classes registered here
// (the window procedure thunk finds the peer from the creation parameters, stores it at
// WM_NCCREATE and clears it at WM_NCDESTROY); platform controls are subclassed. Backend files only.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/WindowPeer.h"
#include "sys/win32/Handles.h"

namespace ui::win32 {

// The Win32 owners are shared with the other Windows backends (sys/win32/Handles.h).
using ::win32::GdiObject;
using ::win32::MemoryDC;
using ::win32::Module;
using ::win32::SelectedObject;
using ::win32::WindowDC;

inline constexpr wchar_t kWindowClass[] = L"TamselWindow";  // our own windows
inline constexpr wchar_t kDialogClass[] = L"TamselDialog";  // dialogs built from templates
inline constexpr wchar_t kPeerProperty[] = L"TamselPeer";   // the peer of a subclassed control

// The window procedures of the two classes (registered by the backend's start-up).
LRESULT CALLBACK WindowThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
LRESULT CALLBACK DialogThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// One class wears the three faces of the contract; each face is defined in its own file
// (Win32Window.cpp, Win32Controls.cpp, Win32Layered.cpp).
class Win32Peer : public backend::WindowPeer, public backend::ControlPeer, public backend::LayeredSurface {
 public:
  Win32Peer(CWnd& owner, const backend::CreateRequest& request);
  ~Win32Peer() override;

  [[nodiscard]] bool Build(const backend::CreateRequest& request);

  CWnd& Owner() const { return owner_; }
  HWND Handle() const { return hwnd_; }
  WindowKind Kind() const { return kind_; }
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  void Attach(HWND hwnd) { hwnd_ = hwnd; }
  void NoteGone();  // WM_NCDESTROY
  HitCode DefaultHitTest(Point screen);
  void RestackOwnedWindows();
  void PostRestackOwnedWindows();

  // Skin units (96 DPI) and the window's device pixels: the peer converts every geometry that
  // crosses it. The scale is the top-level window's DPI / 96.
  double Scale() const;
  int ToDevice(int units) const;
  Point ToDevice(Point units) const;
  Rect ToDevice(const Rect& units) const;
  Point ToUnits(Point device) const;
  Rect ToUnits(const Rect& device) const;
  Size ToUnits(Size device) const;

  // WindowPeer
  void* NativeHandle() const override { return hwnd_; }
  void SetText(std::string_view cp936) override;
  std::string Text() const override;
  Rect WindowRect() const override;
  Size ClientSize() const override;
  Point ClientOriginOnScreen() const override;
  void Move(const Rect& rect, bool repaint) override;
  WindowPlacement Placement() const override;
  void SetPlacement(const WindowPlacement& placement) override;
  void ApplyStyle(std::uint32_t oldStyle, std::uint32_t oldExStyle) override;
  void Show(ShowCommand command) override;
  bool IsVisible() const override;
  bool IsIconic() const override;
  void Enable(bool enable) override;
  bool IsEnabled() const override;
  void Focus() override;
  [[nodiscard]] bool BringToForeground() override;
  void RaiseAmongSiblings() override;
  void SetRedraw(bool on) override;
  void Invalidate(bool erase) override;
  void UpdateNow() override;
  void Capture() override;
  bool TrackMouseLeave(bool cancel) override;
  void SetRegion(const Region* region, bool redraw) override;
  void SetIcon(const Icon& icon) override;
  void BeginMoveDrag() override;
  void SetToolTip(std::string_view cp936) override;
  void Reparent(CWnd* newParent) override;
  [[nodiscard]] bool Post(unsigned id, std::uintptr_t wParam, std::intptr_t lParam) override;
  Rect MapDialogRect(const Rect& units) const override;
  backend::ControlPeer* Control() override { return kind_ == WindowKind::Generic || kind_ == WindowKind::Dialog ? nullptr : this; }
  backend::LayeredSurface* Layered() override { return owner_.IsChild() ? nullptr : this; }

  // LayeredSurface (Win32Layered.cpp)
  backend::LayeredFrame BeginLayeredFrame(Size size) override;
  void EndLayeredFrame(Point screenTopLeft, bool sameAlpha) override;
  void ReleaseFrameBuffer() override;
  void SetColourKey(Colour key) override;

  // ControlPeer (Win32Controls.cpp)
  void SetCheck(int state) override;
  int GetCheck() const override;
  void SetStaticBitmap(const Bitmap& bitmap) override;
  int ComboInsert(int index, std::string_view cp936) override;
  int ComboCount() const override;
  int ComboSelection() const override;
  void ComboSelect(int index) override;
  std::string ComboText(int index) const override;
  void ComboClear() override;

 private:
  bool BuildDialog(const backend::CreateRequest& request);
  bool BuildWindow(const backend::CreateRequest& request);
  LRESULT OnControlColour(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_DPICHANGED: the new DPI, the window at the suggested rectangle, its children laid out again.
  void OnDpiChanged(unsigned dpi, const RECT& suggested);

  CWnd& owner_;
  WindowKind kind_;
  HWND hwnd_ = nullptr;
  WNDPROC controlProc_ = nullptr;  // the platform control's own procedure (subclassed controls)
  Size baseUnits_{6, 13};
  HWND toolTip_ = nullptr;
  GdiObject<HBITMAP> staticBitmap_;
  GdiObject<HBITMAP> frameBitmap_;  // the per-pixel-alpha buffer, kept between renders of one size
  void* frameBits_ = nullptr;
  Size frameSize_;
  bool leaveTracked_ = false;
  bool building_ = false;
  unsigned dpi_ = 0;  // top-level windows: their DPI from WM_DPICHANGED (0: the window's own)
  GdiObject<HFONT> dpiFont_;  // the dialog font made again at a new DPI
};

Win32Peer* PeerOf(const CWnd& window);
Win32Peer* PeerFromHandle(HWND hwnd);  // our peer of exactly this window, or null
// The window object of `hwnd` or of its nearest ancestor that is ours (foreign children such
// as a browser's inner windows count as their container).
CWnd* NearestWindow(HWND hwnd);
HFONT FontFor(const FontSpec& font);
HBITMAP MakeDib(const Bitmap& bitmap);  // a new DIB section of the bitmap, or null
// The header of an uncompressed DIB whose rows run top-down, as a Bitmap and a layered frame
// keep their pixels.
BITMAPINFOHEADER TopDownDibHeader(int width, int height, int bitsPerPixel);
// The modifier keys held down now (modifier::kShift, kControl, kAlt).
unsigned KeyModifiers();
HBRUSH BrushFor(Colour colour);

// Screens of more than 96 DPI (Win32Dpi.cpp). At start-up: per-monitor awareness, where the
// manifest did not give it already.
void DeclareDpiAwareness();
unsigned SystemDpi();
unsigned WindowDpi(HWND hwnd);  // the window's monitor's DPI where the system tells, else the system's
// Our dialogs lay their controls out themselves: the dialog manager's own scaling is turned off.
void KeepDialogLayoutOurs(HWND dialog);
// Skin units to device pixels and back at the system's DPI (work area, cursor, screen).
double SystemScale();

}  // namespace ui::win32
