#pragma once
// Test side of the headless window backend. Windows are objects with geometry, visibility,
// text and z-order; painting is recorded; the test injects input, timer ticks, hot keys and
// tray clicks, and runs the work posted to the UI thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/Wnd.h"
#include "ui/headless/RecordingDC.h"

namespace ui::headless {

// What the backend knows of one window.
struct WindowState {
  WindowKind kind = WindowKind::Generic;
  Rect rect;  // parent-client coordinates for children, screen for top-level windows
  bool visible = false;
  bool enabled = true;
  bool iconic = false;
  bool redraw = true;
  bool invalid = false;
  int paintCount = 0;
  int raises = 0;  // BringWindowToTop calls (children keep no z-order here)
  std::vector<DrawOp> lastPaint;
  std::string toolTip;
  bool hasRegion = false;
  Region region;
  bool colourKeyed = false;
  Colour colourKey = 0;
  int layeredPushes = 0;
  int layeredBufferReleases = 0;  // ReleaseFrameBuffer calls with a buffer to let go
  std::vector<std::uint8_t> layeredPixels;  // the last pushed premultiplied frame, device pixels
  Size layeredSize;                         // its size in device pixels
  double layeredScale = 1.0;                // its device pixels per skin unit
  int check = 0;
  Bitmap staticBitmap;
  std::vector<std::string> comboItems;
  int comboSelection = -1;
  int iconId = 0;
};

// Back to a fresh backend: no windows expected to be alive, empty queues, default screen. The
// calling thread becomes the user-interface thread, unless one is established already.
void Reset();
const WindowState& State(const CWnd& window);

// The screen: the work area (default 0,0-1920,1040), the screen size (default 1920 x 1080) and
// the frame a caption style adds (default 3, 26, 3, 3 on left, top, right, bottom).
void SetWorkArea(const Rect& area);
void SetScreenSize(Size size);
// The screen's scale: device pixels per skin unit (1 at 96 DPI, 2 at 200 %). Geometry stays in
// skin units, as on every backend; only the layered frames are made in device pixels.
void SetScreenScale(double scale);
void SetCaptionFrame(int left, int top, int right, int bottom);
// The platform refuses to create every window for which `refuse` answers true (null: none), as
// it does when it runs out of resources. Reset clears it.
void RefuseCreation(std::function<bool(const CreateStruct& create)> refuse);

// Visible top-level windows, topmost first.
std::vector<CWnd*> TopLevelWindows();
// The window that receives a click at `screen`: topmost first, children before their parent;
// pixels with alpha 0 of a per-pixel-alpha window and the key-coloured background of a
// colour-keyed window let it through.
CWnd* WindowFromPoint(Point screen);

// Mouse input at a screen point, as the platform would deliver it (hit tests and the move and
// size loop for top-level windows, capture, leave notifications, pre-translation).
void MouseMove(Point screen);
void MouseDown(Point screen);
void MouseUp(Point screen);
void DoubleClick(Point screen);
void Click(Point screen);  // down and up
Point CenterOf(const CWnd& window);
// Keys go to the focus window (or `target`).
void KeyDown(int virtualKey, unsigned modifiers = 0, CWnd* target = nullptr);
void KeyUp(int virtualKey, unsigned modifiers = 0, CWnd* target = nullptr);
void PressKey(int virtualKey, unsigned modifiers = 0, CWnd* target = nullptr);
// A click of a platform-drawn control (push button, check box, radio button, clickable static).
void ClickControl(CWnd& control);
void SelectComboItem(CWnd& combo, int index);

// Paints the window now through its handlers and returns what was drawn.
const std::vector<DrawOp>& Paint(CWnd& window);

// Runs the work queued for the UI thread (PostToUiThread, PostMessage); returns how much ran.
int RunPending();
// Called when a modal loop has nothing left to run; it must end the loop eventually (a modal
// loop with nothing to run and no handler aborts the test run rather than hang).
void SetIdleHandler(std::function<void()> handler);

// Fires each running periodic timer once, from another thread, as the platform's timer service
// does; the ticks then wait in the UI queue (RunPending).
void TickTimers();
int RunningTimers();

// Hot keys and the tray.
bool PressHotKey(unsigned modifiers, int virtualKey);
void SetTrayAvailable(bool available);
bool TrayIconShown(int id);
void ClickTray(int id, unsigned mouseMessage);

}  // namespace ui::headless
