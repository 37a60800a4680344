// The Win32 backend when a window's DPI changes, under Wine: the message is made here (this
// machine has one screen, whose DPI never changes while a program runs), with the DPI in the
// message unlike the prefix's, as Windows sends it when a window moves to a monitor of another
// scale. The window takes the suggested rectangle, keeps its size in skin units, and its
// children, layered frame and geometry follow the new scale.
// The portable headers come before <windows.h>, whose macros would rename their members.
#include "ui/App.h"
#include "ui/LayeredSurface.h"
#include "ui/UiThread.h"
#include "ui/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

#include <windows.h>

#include "ui/win32/Win32Native.h"

namespace {

class Panel : public ui::CWnd {
 public:
  void OnSize(ui::Size clientSize) override {
    sizes.push_back(clientSize);
    CWnd::OnSize(clientSize);
  }
  std::vector<ui::Size> sizes;
};

RECT DeviceRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  if (HWND parent = GetParent(hwnd)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void SendDpiChanged(HWND hwnd, unsigned dpi, RECT suggested) {
  SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

TEST(DpiChange, TakesTheSuggestedRectangleAndKeepsSkinUnits) {
  ui::CWinApp app;
  ASSERT_TRUE(ui::EstablishUiThread());  // the backend's start-up: window classes, DPI awareness
  Panel top;
  ASSERT_TRUE(top.CreateEx(ui::exstyle::kLayered, "dpi", ui::style::kPopup | ui::style::kVisible, {100, 100, 500, 400},
                           nullptr));
  ui::CWnd child;
  ASSERT_TRUE(child.Create("", ui::style::kChild | ui::style::kVisible, {10, 20, 110, 70}, &top));
  HWND hwnd = ui::win32::NativeHandle(top);
  HWND childHwnd = ui::win32::NativeHandle(child);
  const RECT before = DeviceRect(hwnd);
  const double scale = (before.right - before.left) / 400.0;  // the prefix's own DPI / 96
  ASSERT_GT(scale, 0.9);

  const struct {
    unsigned dpi;
    RECT suggested;  // device pixels: 400 x 300 units at that DPI
  } cases[] = {{192, {200, 200, 1000, 800}}, {144, {150, 150, 750, 600}}, {96, {100, 100, 500, 400}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    top.sizes.clear();
    SendDpiChanged(hwnd, c.dpi, c.suggested);
    const double s = c.dpi / 96.0;
    const RECT now = DeviceRect(hwnd);
    EXPECT_EQ(now.left, c.suggested.left);
    EXPECT_EQ(now.top, c.suggested.top);
    EXPECT_EQ(now.right, c.suggested.right);
    EXPECT_EQ(now.bottom, c.suggested.bottom);
    // The same window in skin units, laid out again at its size.
    EXPECT_EQ(top.GetWindowRect(), (ui::Rect{100, 100, 500, 400}));
    ASSERT_FALSE(top.sizes.empty());
    EXPECT_EQ(top.sizes.back(), (ui::Size{400, 300}));
    // The child at its place in skin units, in the new device pixels.
    const RECT inside = DeviceRect(childHwnd);
    EXPECT_EQ(inside.left, static_cast<LONG>(10 * s));
    EXPECT_EQ(inside.top, static_cast<LONG>(20 * s));
    EXPECT_EQ(inside.right, static_cast<LONG>(110 * s));
    EXPECT_EQ(inside.bottom, static_cast<LONG>(70 * s));
    EXPECT_EQ(child.GetClientRect().GetSize(), (ui::Size{100, 50}));
    // A layered frame of the window is made in its new device pixels.
    ui::backend::LayeredSurface* surface = top.Surface();
    ASSERT_NE(surface, nullptr);
    const ui::backend::LayeredFrame frame = surface->BeginLayeredFrame({400, 300});
    EXPECT_EQ(frame.width, static_cast<int>(400 * s));
    EXPECT_EQ(frame.height, static_cast<int>(300 * s));
    EXPECT_EQ(frame.scale, s);
  }
}

}  // namespace
