#pragma once
// Message, notification, style and key values of the window framework. They carry the Win32
// values so that the Win32 backend passes them through unchanged and the other backends speak
// the same numbers; nothing here includes a platform header.
#include <cstdint>

#include "ui/Geometry.h"

namespace ui {

class CWnd;

// Window messages that windows post or send to each other, or filter in PreTranslateMessage.
namespace msg {
inline constexpr unsigned kClose = 0x0010;
inline constexpr unsigned kKeyDown = 0x0100;
inline constexpr unsigned kKeyUp = 0x0101;
inline constexpr unsigned kSysKeyDown = 0x0104;
inline constexpr unsigned kCommand = 0x0111;
inline constexpr unsigned kMouseMove = 0x0200;
inline constexpr unsigned kLButtonDown = 0x0201;
inline constexpr unsigned kLButtonUp = 0x0202;
inline constexpr unsigned kLButtonDblClk = 0x0203;
inline constexpr unsigned kRButtonDown = 0x0204;
inline constexpr unsigned kRButtonUp = 0x0205;
inline constexpr unsigned kMButtonUp = 0x0208;
inline constexpr unsigned kMouseWheel = 0x020A;
inline constexpr unsigned kHotKey = 0x0312;
inline constexpr unsigned kSetRedraw = 0x000B;
inline constexpr unsigned kUser = 0x0400;
inline constexpr unsigned kApp = 0x8000;
// Button check state (the platform's BM_GETCHECK / BM_SETCHECK).
inline constexpr unsigned kGetCheck = 0x00F0;
inline constexpr unsigned kSetCheck = 0x00F1;
}  // namespace msg

// Notification codes carried in the high word of a command.
namespace notify {
inline constexpr int kButtonClicked = 0;  // BN_CLICKED
inline constexpr int kStaticClicked = 0;  // STN_CLICKED
inline constexpr int kComboSelChange = 1; // CBN_SELCHANGE
}  // namespace notify

// Dialog command ids.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Window styles (the platform's WS_*, BS_*, SS_*, CBS_*, DS_* bits).
namespace style {
inline constexpr std::uint32_t kOverlapped = 0x00000000;
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kChild = 0x40000000;
inline constexpr std::uint32_t kMinimize = 0x20000000;
inline constexpr std::uint32_t kVisible = 0x10000000;
inline constexpr std::uint32_t kDisabled = 0x08000000;
inline constexpr std::uint32_t kClipSiblings = 0x04000000;
inline constexpr std::uint32_t kClipChildren = 0x02000000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kBorder = 0x00800000;
inline constexpr std::uint32_t kVScroll = 0x00200000;
inline constexpr std::uint32_t kSysMenu = 0x00080000;
inline constexpr std::uint32_t kThickFrame = 0x00040000;
inline constexpr std::uint32_t kGroup = 0x00020000;
inline constexpr std::uint32_t kTabStop = 0x00010000;
inline constexpr std::uint32_t kMaximizeBox = 0x00010000;

inline constexpr std::uint32_t kButtonPush = 0x0;
inline constexpr std::uint32_t kButtonDefPush = 0x1;
inline constexpr std::uint32_t kButtonCheckBox = 0x2;
inline constexpr std::uint32_t kButtonAutoCheckBox = 0x3;
inline constexpr std::uint32_t kButtonAutoRadio = 0x9;
inline constexpr std::uint32_t kButtonOwnerDraw = 0xB;
inline constexpr std::uint32_t kButtonTypeMask = 0xF;

inline constexpr std::uint32_t kStaticLeft = 0x0;
inline constexpr std::uint32_t kStaticCenter = 0x1;
inline constexpr std::uint32_t kStaticBitmap = 0xE;
inline constexpr std::uint32_t kStaticTypeMask = 0x1F;
inline constexpr std::uint32_t kStaticNotify = 0x100;

inline constexpr std::uint32_t kComboDropDown = 0x2;
inline constexpr std::uint32_t kComboSort = 0x100;
inline constexpr std::uint32_t kComboNoIntegralHeight = 0x400;

inline constexpr std::uint32_t kDialogSetFont = 0x40;
inline constexpr std::uint32_t kDialogFixedSys = 0x8;
}  // namespace style

namespace exstyle {
inline constexpr std::uint32_t kLayered = 0x00080000;
inline constexpr std::uint32_t kAppWindow = 0x00040000;
inline constexpr std::uint32_t kToolWindow = 0x00000080;
}  // namespace exstyle

// Hit-test answers of a window (the platform's HT* codes).
enum class HitCode : int {
  Nowhere = 0,
  Client = 1,
  Caption = 2,
  Left = 10,
  Right = 11,
  Top = 12,
  TopLeft = 13,
  TopRight = 14,
  Bottom = 15,
  BottomLeft = 16,
  BottomRight = 17,
};

enum class Cursor { Arrow, SizeWestEast, SizeNorthSouth, SizeNorthWestSouthEast, SizeNorthEastSouthWest, Hand };

enum class ShowCommand { Hide, Show, ShowNormal, Minimize, Restore, ShowNoActivate };

// Virtual key codes (the platform's VK_* values; letters and digits are their ASCII capitals).
namespace key {
inline constexpr int kBack = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12;  // Alt
inline constexpr int kEscape = 0x1B;
inline constexpr int kSpace = 0x20;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kF1 = 0x70;
inline constexpr int kF12 = 0x7B;
constexpr int F(int n) { return kF1 + n - 1; }
}  // namespace key

// Modifier keys held while a key or mouse message was produced.
namespace modifier {
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kControl = 2;
inline constexpr unsigned kAlt = 4;
}  // namespace modifier

// A message as the application's pre-translation sees it before dispatch. `target` is the
// window the message is meant for (the framework's object for it, which may be a plain
// wrapper of a foreign child such as a browser view's container). Keys carry the virtual key
// in wParam; mouse messages carry the point in screen coordinates in `screenPoint` and the
// client-coordinate point packed into lParam as the platform does (x low, y high word).
struct Message {
  CWnd* target = nullptr;
  unsigned id = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  Point screenPoint;
  unsigned modifiers = 0;
};

constexpr std::intptr_t PackPoint(Point p) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(p.x) & 0xFFFF) |
                                    ((static_cast<std::uint32_t>(p.y) & 0xFFFF) << 16));
}
constexpr std::uintptr_t MakeCommandParam(int id, int code) {
  return (static_cast<std::uintptr_t>(id) & 0xFFFF) | ((static_cast<std::uintptr_t>(code) & 0xFFFF) << 16);
}

}  // namespace ui
