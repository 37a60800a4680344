// Screens of more than 96 DPI. The executable's manifest declares per-monitor awareness (v2);
// where the system did not take it from the manifest (older systems, or a manifest that was
// stripped), the awareness is asked for at start-up through the newest call the system has. Every
// call is looked up at run time, so that the executable still starts where it is missing.
#include <windows.h>

#include <cmath>
#include <cstdint>

#include "base/Trace.h"
#include "ui/PictureScale.h"
#include "ui/win32/Win32Native.h"
#include "ui/win32/Win32Peer.h"

namespace ui::win32 {
namespace {

// DPI_AWARENESS_CONTEXT values and the PROCESS_DPI_AWARENESS of shcore, as the headers of
// Windows 10 define them (older MinGW headers lack some).
const auto kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
constexpr int kProcessPerMonitorDpiAware = 2;
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005L);  // E_ACCESSDENIED: already set
constexpr int kDialogDisableAll = 1;  // DDC_DISABLE_ALL, as the mask and as the value

const Module& User32() {
  static const Module user32(L"user32.dll");
  return user32;
}

// What the process is now: 0 unaware, 1 system aware, 2 per-monitor aware.
int CurrentAwareness() {
  using GetThreadContextFn = HANDLE(WINAPI*)();
  using AwarenessFromContextFn = int(WINAPI*)(HANDLE);
  static const auto getContext = User32().Function<GetThreadContextFn>("GetThreadDpiAwarenessContext");
  static const auto fromContext = User32().Function<AwarenessFromContextFn>("GetAwarenessFromDpiAwarenessContext");
  if (getContext && fromContext) {
    const int awareness = fromContext(getContext());
    if (awareness >= 0) return awareness;
  }
  const Module shcore(L"shcore.dll");
  using GetProcessAwarenessFn = HRESULT(WINAPI*)(HANDLE, int*);
  if (const auto get = shcore.Function<GetProcessAwarenessFn>("GetProcessDpiAwareness")) {
    int awareness = 0;
    if (SUCCEEDED(get(nullptr, &awareness))) return awareness;
  }
  using IsAwareFn = BOOL(WINAPI*)();
  static const auto isAware = User32().Function<IsAwareFn>("IsProcessDPIAware");
  return isAware && isAware() ? 1 : 0;
}

}  // namespace

void DeclareDpiAwareness() {
  const int before = CurrentAwareness();
  const char* how = "already";
  if (before == 0) {
    using SetContextFn = BOOL(WINAPI*)(HANDLE);
    using SetProcessAwarenessFn = HRESULT(WINAPI*)(int);
    using SetAwareFn = BOOL(WINAPI*)();
    const Module shcore(L"shcore.dll");
    const auto setContext = User32().Function<SetContextFn>("SetProcessDpiAwarenessContext");
    const auto setProcess = shcore.Function<SetProcessAwarenessFn>("SetProcessDpiAwareness");
    const auto setAware = User32().Function<SetAwareFn>("SetProcessDPIAware");
    HRESULT result = S_OK;
    if (setContext && setContext(kPerMonitorAwareV2)) {
      how = "per-monitor v2";
    } else if (setProcess && ((result = setProcess(kProcessPerMonitorDpiAware)) == S_OK || result == kAccessDenied)) {
      // E_ACCESSDENIED: the awareness was set already (by the manifest or an earlier call).
      how = result == S_OK ? "per-monitor" : "already";
    } else if (setAware && setAware()) {
      how = "system";
    } else {
      how = "unaware";
    }
  }
  trace::Event("startup")
      .Utf8("step", "dpi awareness")
      .Int("before", before)
      .Utf8("result", how)
      .Int("dpi", static_cast<int>(SystemDpi()))
      .Write();
}

unsigned SystemDpi() {
  using GetDpiForSystemFn = UINT(WINAPI*)();
  static const auto forSystem = User32().Function<GetDpiForSystemFn>("GetDpiForSystem");
  if (forSystem) {
    if (const UINT dpi = forSystem()) return dpi;
  }
  WindowDC screen(nullptr);
  const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSX);
  return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
}

unsigned WindowDpi(HWND hwnd) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto forWindow = User32().Function<GetDpiForWindowFn>("GetDpiForWindow");
  if (forWindow && hwnd) {
    if (const UINT dpi = forWindow(hwnd)) return dpi;
  }
  return SystemDpi();
}

double SystemScale() { return SystemDpi() / 96.0; }

double Win32Peer::Scale() const {
  if (!hwnd_) return SystemScale();
  HWND root = GetAncestor(hwnd_, GA_ROOT);
  if (Win32Peer* top = root ? PeerFromHandle(root) : nullptr; top && top->dpi_) return top->dpi_ / 96.0;
  return WindowDpi(root ? root : hwnd_) / 96.0;
}

double WindowScale(HWND hwnd) {
  if (!hwnd) return SystemScale();
  if (Win32Peer* peer = PeerFromHandle(hwnd)) return peer->Scale();
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (Win32Peer* top = root ? PeerFromHandle(root) : nullptr) return top->Scale();
  return WindowDpi(root ? root : hwnd) / 96.0;
}

int Win32Peer::ToDevice(int units) const { return ui::ToDevice(units, Scale()); }
Point Win32Peer::ToDevice(Point units) const { return {ToDevice(units.x), ToDevice(units.y)}; }
Rect Win32Peer::ToDevice(const Rect& units) const { return ui::ToDevice(units, Scale()); }

Point Win32Peer::ToUnits(Point device) const {
  const double scale = Scale();
  return {static_cast<int>(std::lround(device.x / scale)), static_cast<int>(std::lround(device.y / scale))};
}

Rect Win32Peer::ToUnits(const Rect& device) const {
  const Point topLeft = ToUnits(device.TopLeft());
  const Point bottomRight = ToUnits(Point{device.right, device.bottom});
  return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

Size Win32Peer::ToUnits(Size device) const {
  const Point p = ToUnits(Point{device.cx, device.cy});
  return {p.x, p.y};
}

void KeepDialogLayoutOurs(HWND dialog) {
  // The dialog manager of a per-monitor (v2) process moves and resizes a dialog's controls and
  // changes their fonts itself when the DPI changes; the framework lays its windows out from skin
  // units instead, and would be undone or doubled by it.
  using SetBehaviourFn = BOOL(WINAPI*)(HWND, int, int);
  static const auto set = User32().Function<SetBehaviourFn>("SetDialogDpiChangeBehavior");
  if (set) set(dialog, kDialogDisableAll, kDialogDisableAll);
}

}  // namespace ui::win32
