#pragma once
// The WebBrowser control's pages at the window's scale. The control lays a page out in CSS
// pixels of 96 DPI whatever the screen; its optical zoom (the one a player would set with
// Ctrl and the wheel) enlarges the page and its pictures as a whole. The host asks for the
// window's scale in percent after each top-level document (a new document starts at the
// control's own zoom) and again when the window's DPI changes. Backend file.
#include <windows.h>
#include <exdisp.h>

namespace web::win32 {

// The optical zoom's command for IWebBrowser2::ExecWB, its argument a VT_I4 percentage.
inline constexpr OLECMDID kOpticalZoom = static_cast<OLECMDID>(63);

// The percentage for a window scale (device pixels per 96-DPI unit): 100 at 96 DPI, 150 at
// 144, 200 at 192; within the 10 to 1000 the control takes.
int ZoomPercent(double scale);

// Asks the control for `percent` without a prompt.
HRESULT ApplyOpticalZoom(IWebBrowser2* browser, int percent);

// Which zoom the engine's page has, so that a layout at an unchanged scale (every resize of
// the host) asks for nothing.
class PageZoom {
 public:
  // A top-level document completed at the window's `scale`.
  void DocumentComplete(IWebBrowser2* browser, double scale);
  // The host was laid out again, perhaps at a new DPI: the page follows where the scale changed
  // since its document was zoomed. Nothing before the first document.
  void HostLaidOut(IWebBrowser2* browser, double scale);

 private:
  void Apply(IWebBrowser2* browser, int percent);

  int percent_ = 0;  // what the current document was given; 0: no document yet
  bool traced_ = false;
};

}  // namespace web::win32
