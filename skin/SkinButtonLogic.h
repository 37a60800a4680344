#pragma once
// The picture button's rules as plain functions over plain data: its kind from the window
// style, the look to draw, the outline from a mask, the press/hover/capture machine, and the
// link address it opens.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Bitmap.h"
#include "ui/Geometry.h"
#include "ui/Region.h"

namespace skin {

enum ToggleKind : int { kPlainButton = 0, kToggleButton = 2, kRadioButton = 4 };

// From the low 16 bits of a button style: both lowest bits set (auto check box 3, also 7 and
// 11) gives a toggle; else bits 0 and 3 (auto radio button 9, also 13 and 15) a radio button.
int ToggleKindFromStyle(std::uint32_t style);

// ---- looks

enum class ImageSlot { ButtonFace, Normal, Down, Over, Disabled, Focus };
enum class EdgeKind { None, Raised, Sunken };

struct LookInput {
  bool disabled = false;  // the platform's disabled item state
  bool selected = false;  // the platform's pushed item state
  bool checked = false;
  bool hovering = false;
  bool focused = false;
  // Which images the button holds (the disabled slot holds the normal image when none is given).
  bool hasNormal = false, hasDown = false, hasOver = false, hasDisabled = false, hasFocus = false;
  bool drawEdges = false;
  int focusMargin = 0;
};

struct LookPlan {
  ImageSlot image = ImageSlot::ButtonFace;
  EdgeKind edge = EdgeKind::None;
  bool embossedCaption = false;  // disabled: highlight at the caption rectangle, grey one pixel up-left
  int captionShift = 0;          // the pushed look moves the caption one pixel right and down
  bool focusRect = false;
};

// Precedence: disabled, down (pushed or checked), over (hovering), focus, normal; a missing
// image falls back to the button face (normal, down, disabled) or to the next look (over, focus).
LookPlan PlanLook(const LookInput& in);

// ---- outline

inline constexpr std::uint32_t kMaskKeyColour = 0xFF00FF;  // magenta, as 0x00BBGGRR

// Every maximal run of pixels in a row whose colour is not exactly `keyColour` becomes a one
// pixel high rectangle; rows are visited from the bottom row up, pixels left to right. An image
// with no such pixel gives an empty region.
ui::Region RegionFromMask(const base::Bitmap& mask, std::uint32_t keyColour = kMaskKeyColour);

// The image with alpha from a black-and-white mask: opaque where the mask is black, transparent
// where it is white (grey levels in between), so that drawing it shows the image where the
// mask is black and the previous content where it is white.
base::Bitmap ApplyMask(const base::Bitmap& image, const base::Bitmap& mask);

// ---- drawing

// A look as the button copies it onto the window: its colour bytes, any alpha channel ignored
// (the platform's plain copy of a 32-bit picture). Drawing it replaces what was there, so a
// look never shows through the next one, however often the button alone is redrawn.
base::Bitmap AsCopiedLook(base::Bitmap image);

// ---- the press, hover and capture machine

struct ButtonState {
  bool hovering = false;  // the pointer is over the button and a leave notification is pending
  bool pressed = false;   // the left button went down on it and has not come up
  bool captured = false;  // it holds the pointer capture (the platform's part)
  bool pushed = false;    // it shows pushed (the platform's part)
  bool checked = false;
};

enum class ButtonInput {
  MoveOver,    // a pointer move with the pointer over the button
  MoveOff,     // a pointer move (under capture) with the pointer elsewhere
  LeftDown,    // also the second press of a double click
  LeftUpOver,
  LeftUpOff,
  MouseLeave,  // the platform's leave notification
  KillFocus,
  Clicked,     // the click came back from the parent
};

struct ButtonEffects {
  bool requestLeave = false;  // ask for a leave notification
  bool cancelLeave = false;   // withdraw the pending one
  bool capture = false;
  bool releaseCapture = false;
  bool repaint = false;
  bool click = false;         // report a click to the parent
  bool checkChanged = false;  // `checked` was set by a toggle or radio release
};

// One step. `leaveGranted` answers the leave request, when one is made.
ButtonEffects Step(ButtonState& state, ButtonInput input, int toggleKind, bool leaveGranted = true);

// ---- links

// Every ";" of a configured link address becomes "&" (the configuration file's way to write a
// query string).
std::string LinkWithAmpersands(std::string_view url);

}  // namespace skin
