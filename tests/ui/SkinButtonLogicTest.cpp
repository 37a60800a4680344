// The picture button's rules as plain functions: kind, look precedence, mask outline, the
// press/hover/capture machine and link addresses.
#include <gtest/gtest.h>

#include <vector>

#include "skin/SkinButtonLogic.h"
#include "ui/Messages.h"

namespace skin {
namespace {

TEST(SkinButtonKind, FromTheLowBitsOfTheStyle) {
  struct Case {
    std::uint32_t style;
    int kind;
  };
  // Both low bits set make a toggle, whatever the bits above them, so 0xB is a toggle although it
  // contains 0x9. Bits 0 and 3 without bit 1 make a radio button; the rest is plain. The last two
  // rows carry higher style bits, which must not matter.
  const Case cases[] = {
      {0x0, kPlainButton},  {0x1, kPlainButton},  {0x3, kToggleButton}, {0x7, kToggleButton},
      {0xB, kToggleButton}, {0x9, kRadioButton},  {0xD, kRadioButton},  {0xF, kToggleButton},
      {0x2, kPlainButton},  {0x8, kPlainButton},
      {ui::style::kChild | ui::style::kVisible | ui::style::kButtonAutoRadio, kRadioButton},
      {ui::style::kChild | 0x00010003, kToggleButton},
  };
  for (const Case& c : cases) EXPECT_EQ(ToggleKindFromStyle(c.style), c.kind) << std::hex << c.style;
}

TEST(SkinButtonLook, PrecedenceAndFallbacks) {
  struct Case {
    const char* name;
    LookInput in;
    ImageSlot image;
    EdgeKind edge;
    bool embossed;
    int shift;
    bool focusRect;
  };
  LookInput all;
  // The baseline has every image and no state set, so each case below names only what differs from
  // it.
  all.hasNormal = all.hasDown = all.hasOver = all.hasDisabled = all.hasFocus = true;
  // Works on a copy, so no case can leak its changes into the next.
  auto with = [&](auto change) {
    LookInput in = all;
    change(in);
    return in;
  };
  // The order is disabled, then down (pushed or checked), hover, focus, normal. The fallbacks
  // differ: a missing disabled or down image gives the plain button face, while a missing over
  // image falls to focus and a missing focus image to normal. Without a normal image the hover
  // case is the face too, even though its over image exists. The caption shifts by one exactly in
  // the down cases.
  const Case cases[] = {
      {"normal", all, ImageSlot::Normal, EdgeKind::None, false, 0, false},
      {"disabled beats everything", with([](LookInput& i) { i.disabled = i.selected = i.hovering = i.focused = true; }),
       ImageSlot::Disabled, EdgeKind::None, true, 0, false},
      {"disabled without an image is the face", with([](LookInput& i) { i.disabled = true; i.hasDisabled = false; }),
       ImageSlot::ButtonFace, EdgeKind::None, true, 0, false},
      {"pushed is down", with([](LookInput& i) { i.selected = true; i.hovering = true; }), ImageSlot::Down,
       EdgeKind::None, false, 1, false},
      {"checked is down", with([](LookInput& i) { i.checked = true; }), ImageSlot::Down, EdgeKind::None, false, 1, false},
      {"down without an image is the face", with([](LookInput& i) { i.checked = true; i.hasDown = false; }),
       ImageSlot::ButtonFace, EdgeKind::None, false, 1, false},
      {"hover", with([](LookInput& i) { i.hovering = true; i.focused = true; }), ImageSlot::Over, EdgeKind::None,
       false, 0, false},
      {"hover without an over image falls to focus",
       with([](LookInput& i) { i.hovering = true; i.focused = true; i.hasOver = false; }), ImageSlot::Focus,
       EdgeKind::None, false, 0, false},
      {"focus without a focus image is normal", with([](LookInput& i) { i.focused = true; i.hasFocus = false; }),
       ImageSlot::Normal, EdgeKind::None, false, 0, false},
      {"no normal image is the face even when hovering", with([](LookInput& i) { i.hovering = true; i.hasNormal = false; }),
       ImageSlot::ButtonFace, EdgeKind::None, false, 0, false},
      {"edges raised", with([](LookInput& i) { i.drawEdges = true; }), ImageSlot::Normal, EdgeKind::Raised, false, 0,
       false},
      {"edges sunken when down", with([](LookInput& i) { i.drawEdges = true; i.selected = true; }), ImageSlot::Down,
       EdgeKind::Sunken, false, 1, false},
      {"focus rectangle needs a margin", with([](LookInput& i) { i.focused = true; i.focusMargin = 3; }),
       ImageSlot::Focus, EdgeKind::None, false, 0, true},
      {"no focus rectangle when disabled", with([](LookInput& i) { i.disabled = i.focused = true; i.focusMargin = 3; }),
       ImageSlot::Disabled, EdgeKind::None, true, 0, false},
  };
  for (const Case& c : cases) {
    const LookPlan plan = PlanLook(c.in);
    EXPECT_EQ(plan.image, c.image) << c.name;
    EXPECT_EQ(plan.edge, c.edge) << c.name;
    EXPECT_EQ(plan.embossedCaption, c.embossed) << c.name;
    EXPECT_EQ(plan.captionShift, c.shift) << c.name;
    EXPECT_EQ(plan.focusRect, c.focusRect) << c.name;
  }
}

// A mask from rows of characters: '#' opaque (black), 'm' magenta, 'g' a colour one step away.
base::Bitmap Mask(const std::vector<const char*>& rows) {
  // The first row sets the width for all, so every row needs at least that many characters.
  const int width = static_cast<int>(std::string(rows[0]).size());
  base::Bitmap bitmap(width, static_cast<int>(rows.size()), 24, false);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < width; ++x) {
      // Any character other than 'm' and 'g' stays black, not just '#'.
      std::uint32_t pixel = 0;  // black
      if (rows[static_cast<std::size_t>(y)][x] == 'm') pixel = 0xFF00FF;
      if (rows[static_cast<std::size_t>(y)][x] == 'g') pixel = 0xFE00FF;
      bitmap.SetRawPixel(x, y, pixel);
    }
  }
  return bitmap;
}

TEST(SkinButtonMask, RowRunsFromTheBottomRowUp) {
  struct Case {
    const char* name;
    std::vector<const char*> rows;
    std::vector<ui::Rect> rects;
  };
  // Each rectangle is one opaque run, one row high, with right and bottom exclusive. The order
  // counts in the comparison: in the first case the runs of row 1 come before those of row 0. In
  // "mm##" the run is closed by the end of the row, not by a magenta pixel, giving {2, 0, 4, 1}.
  const Case cases[] = {
      {"middle column magenta: two columns", {"#m#", "#m#"}, {{0, 1, 1, 2}, {2, 1, 3, 2}, {0, 0, 1, 1}, {2, 0, 3, 1}}},
      {"a run reaching the right edge", {"mm##"}, {{2, 0, 4, 1}}},
      {"a run never continues into the next row", {"m##", "##m"}, {{0, 1, 2, 2}, {1, 0, 3, 1}}},
      {"one step from magenta is opaque", {"gmg"}, {{0, 0, 1, 1}, {2, 0, 3, 1}}},
      {"all magenta: empty", {"mmm", "mmm"}, {}},
  };
  for (const Case& c : cases) {
    const ui::Region region = RegionFromMask(Mask(c.rows));
    EXPECT_EQ(region.rects, c.rects) << c.name;
  }
}

TEST(SkinButtonMask, ImageWhereBlackOldContentWhereWhite) {
  base::Bitmap image(2, 1, 24, false);
  image.SetRawPixel(0, 0, 0x123456);
  image.SetRawPixel(1, 0, 0x654321);
  base::Bitmap mask(2, 1, 24, false);
  mask.SetRawPixel(0, 0, 0x000000);
  mask.SetRawPixel(1, 0, 0xFFFFFF);
  const base::Bitmap out = ApplyMask(image, mask);
  EXPECT_EQ(out.Bgra(0, 0), 0xFF123456u);
  // Only the alpha is checked: at zero the old content shows through, whatever colour the pixel
  // holds.
  EXPECT_EQ(out.Bgra(1, 0) >> 24, 0u);
}

// The machine, driven by sequences of input.
struct Sequence {
  ButtonState state;
  std::vector<ButtonEffects> effects;
  void Feed(std::initializer_list<ButtonInput> inputs, int kind = kPlainButton, bool granted = true) {
    // One entry is added per input, so `effects.back()` always belongs to the last input fed. The
    // state carries over between calls.
    for (ButtonInput in : inputs) effects.push_back(Step(state, in, kind, granted));
  }
  int Clicks() const {
    int n = 0;
    for (const ButtonEffects& e : effects) n += e.click ? 1 : 0;
    return n;
  }
};

TEST(SkinButtonMachine, Sequences) {
  using I = ButtonInput;
  struct Case {
    const char* name;
    std::vector<ButtonInput> inputs;
    int kind;
    // Whether the request to be told of the pointer leaving succeeds. If it is refused, hover must
    // stay off, as nothing would ever end it.
    bool granted;
    int clicks;
    bool hovering, pressed, pushed, checked;
  };
  // `pressed` lasts from the button going down until its release or the loss of focus, while
  // `pushed` also needs the pointer to be over the button. A click comes only from a release over
  // a button still pressed, and `checked` changes with that click: a toggle ends on after one and
  // off after two, a radio button stays on.
  const Case cases[] = {
      {"hover", {I::MoveOver}, kPlainButton, true, 0, true, false, false, false},
      {"refused leave notification keeps hover off", {I::MoveOver}, kPlainButton, false, 0, false, false, false, false},
      {"leave", {I::MoveOver, I::MouseLeave}, kPlainButton, true, 0, false, false, false, false},
      {"press ends hover and pushes", {I::MoveOver, I::LeftDown}, kPlainButton, true, 0, false, true, true, false},
      {"click", {I::MoveOver, I::LeftDown, I::LeftUpOver}, kPlainButton, true, 1, false, false, false, false},
      {"off and back shows normal then down", {I::LeftDown, I::MoveOff, I::MoveOver}, kPlainButton, true, 0, false, true,
       true, false},
      {"release off the button gives no click", {I::LeftDown, I::MoveOff, I::LeftUpOff}, kPlainButton, true, 0, false,
       false, false, false},
      {"double click is two clicks",
       {I::LeftDown, I::LeftUpOver, I::LeftDown, I::LeftUpOver}, kPlainButton, true, 2, false, false, false, false},
      {"toggle flips on release over it", {I::LeftDown, I::LeftUpOver}, kToggleButton, true, 1, false, false, false, true},
      {"toggle flips back", {I::LeftDown, I::LeftUpOver, I::LeftDown, I::LeftUpOver}, kToggleButton, true, 2, false,
       false, false, false},
      {"toggle does not flip off the button", {I::LeftDown, I::MoveOff, I::LeftUpOff}, kToggleButton, true, 0, false,
       false, false, false},
      {"radio stays on", {I::LeftDown, I::LeftUpOver, I::LeftDown, I::LeftUpOver}, kRadioButton, true, 2, false, false,
       false, true},
      {"losing the focus ends the press", {I::LeftDown, I::KillFocus, I::LeftUpOver}, kPlainButton, true, 0, false, false,
       false, false},
  };
  for (const Case& c : cases) {
    // A new machine for each case, so no press or check mark carries over.
    Sequence run;
    for (ButtonInput in : c.inputs) run.effects.push_back(Step(run.state, in, c.kind, c.granted));
    EXPECT_EQ(run.Clicks(), c.clicks) << c.name;
    EXPECT_EQ(run.state.hovering, c.hovering) << c.name;
    EXPECT_EQ(run.state.pressed, c.pressed) << c.name;
    EXPECT_EQ(run.state.pushed, c.pushed) << c.name;
    EXPECT_EQ(run.state.checked, c.checked) << c.name;
  }
}

TEST(SkinButtonMachine, PushedLookFollowsThePointerUnderCapture) {
  Sequence run;
  run.Feed({ButtonInput::LeftDown});
  EXPECT_TRUE(run.state.pushed);
  run.Feed({ButtonInput::MoveOff});
  // Still pressed, but drawn up: the pointer has left while the button is held.
  EXPECT_FALSE(run.state.pushed);
  EXPECT_TRUE(run.effects.back().repaint);
  run.Feed({ButtonInput::MoveOff});
  EXPECT_FALSE(run.effects.back().repaint);  // no change, no repaint
  run.Feed({ButtonInput::MoveOver});
  EXPECT_TRUE(run.state.pushed);
  // Coming back restores the pushed look instead of starting a hover, so no leave notification is
  // asked for.
  EXPECT_FALSE(run.effects.back().requestLeave);  // no hover while pressed
}

TEST(SkinButtonLink, SemicolonsBecomeAmpersands) {
  EXPECT_EQ(LinkWithAmpersands("http://example.test/pay?a=1;b=2"), "http://example.test/pay?a=1&b=2");
  // Each semicolon is replaced on its own; neighbours are not merged into one ampersand.
  EXPECT_EQ(LinkWithAmpersands(";;"), "&&");
  EXPECT_EQ(LinkWithAmpersands(""), "");
}

}  // namespace
}  // namespace skin
