// The Win32 peer's layered surface: per-pixel alpha through UpdateLayeredWindow from a DIB
// section kept between renders of one size, colour keys through SetLayeredWindowAttributes.
#include <windows.h>

#include "ui/win32/Win32Peer.h"

namespace ui::win32 {

backend::LayeredFrame Win32Peer::BeginLayeredFrame(Size units) {
  if (units.cx <= 0 || units.cy <= 0) return {};
  // The buffer is in the window's device pixels.
  const double scale = Scale();
  const Size size{ToDevice(units.cx), ToDevice(units.cy)};
  if (!frameBitmap_ || frameSize_ != size) {
    BITMAPINFO info{};
    info.bmiHeader = TopDownDibHeader(size.cx, size.cy, 32);  // rows top-down, as the frame is filled
    WindowDC screen(nullptr);
    void* bits = nullptr;
    frameBitmap_.Reset(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    frameBits_ = frameBitmap_ ? bits : nullptr;
    frameSize_ = frameBitmap_ ? size : Size{};
    if (!frameBitmap_) return {};
  }
  GdiFlush();  // GDI is done with the bits before they are written directly
  return {static_cast<std::uint8_t*>(frameBits_), size.cx, size.cy, static_cast<std::size_t>(size.cx) * 4, scale};
}

void Win32Peer::EndLayeredFrame(Point screenTopLeft, bool /*sameAlpha*/) {
  if (!frameBitmap_) return;
  using UpdateLayeredWindowFn = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*, DWORD);
  // Looked up at run time, once per process: user32 has no UpdateLayeredWindow before Windows
  // 2000, the oldest systems the client ran on. The C runtime of today's MinGW-w64 builds starts
  // on none of those, so the lookup can go (the call linked directly) when this file is next
  // reworked.
  static const Module user32(L"user32.dll");
  static const auto update = user32.Function<UpdateLayeredWindowFn>("UpdateLayeredWindow");
  if (!update) return;
  WindowDC screen(nullptr);
  MemoryDC memory(screen.get());
  SelectedObject selected(memory.get(), frameBitmap_.get());
  const Point device = ToDevice(screenTopLeft);
  POINT destination{device.x, device.y};
  POINT source{0, 0};
  SIZE size{frameSize_.cx, frameSize_.cy};
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  update(hwnd_, screen.get(), &destination, &size, memory.get(), &source, 0, &blend, ULW_ALPHA);
}

void Win32Peer::ReleaseFrameBuffer() {
  // The system keeps what UpdateLayeredWindow was given: the DIB section is ours alone.
  frameBitmap_.Reset();
  frameBits_ = nullptr;
  frameSize_ = {};
}

void Win32Peer::SetColourKey(Colour key) {
  const LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  if (!(exStyle & WS_EX_LAYERED)) SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle | WS_EX_LAYERED);
  using SetLayeredWindowAttributesFn = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
  static const Module user32(L"user32.dll");  // looked up once per process
  static const auto set = user32.Function<SetLayeredWindowAttributesFn>("SetLayeredWindowAttributes");
  if (set) set(hwnd_, key, 255, LWA_COLORKEY);
}

}  // namespace ui::win32
