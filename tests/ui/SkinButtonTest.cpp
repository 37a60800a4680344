// The picture button on the headless backend: what it draws, what its owner receives, links,
// check states, outline and size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/Resources.h"
#include "skin/CxSkinButton.h"
#include "sys/Browser.h"
#include "tests/ui/HeadlessFixture.h"
#include "ui/Dialog.h"
#include "ui/FrameDC.h"

namespace {

using ui::headless::DrawOp;

// Three different, fully opaque values, so the first pixel of a painted picture tells which look
// was drawn, and none equals the 0 that Drawn returns when no picture was painted.
constexpr std::uint32_t kNormal = 0xFF0000FF;  // straight BGRA: red
constexpr std::uint32_t kDown = 0xFF00FF00;    // green
constexpr std::uint32_t kOver = 0xFFFF0000;    // blue

// A plain top-level window that records the commands its buttons send.
class Owner : public ui::CWnd {
 public:
  bool OnCommand(int id, int code) override {
    commands.push_back({id, code});
    return true;
  }
  std::vector<std::pair<int, int>> commands;
};

class SkinButton : public uitest::Headless {
 protected:
  void SetUp() override {
    Headless::SetUp();
    ASSERT_TRUE(owner.Create("owner", ui::style::kPopup | ui::style::kVisible, {100, 100, 500, 400}, nullptr));
    sys::SetUrlOpenerForTests([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    // The opener captures the fixture, so it is taken out before the fixture dies; a later link
    // click would otherwise call into a destroyed object.
    sys::SetUrlOpenerForTests(nullptr);
    Headless::TearDown();
  }

  void Make(skin::CxSkinButton& button, std::uint32_t style = 0, ui::Rect rect = {10, 10, 50, 30}, int id = 181) {
    // A failed assertion leaves only Make, not the test that called it. The default rectangle is
    // 40 x 20, the same as the pictures.
    ASSERT_TRUE(button.Create("", ui::style::kChild | ui::style::kVisible | style, rect, &owner, id));
    button.SetPictures({uitest::Solid(40, 20, kNormal), uitest::Solid(40, 20, kDown), uitest::Solid(40, 20, kOver)},
                       skin::FitMode::OwnSize);
  }

  // The colour of the picture the last paint drew (0 when it drew none).
  static std::uint32_t Drawn(skin::CxSkinButton& button) {
    for (const DrawOp& op : ui::headless::Paint(button)) {
      if (op.kind == DrawOp::Kind::Bitmap) return op.firstPixel;
    }
    return 0;
  }

  Owner owner;
  std::vector<std::string> opened;
};

TEST_F(SkinButton, LooksFollowHoverPressAndPointer) {
  skin::CxSkinButton button;
  Make(button);
  const ui::Point inside = ui::headless::CenterOf(button);
  const ui::Point outside{inside.x + 200, inside.y};
  EXPECT_EQ(Drawn(button), kNormal);
  ui::headless::MouseMove(inside);
  EXPECT_TRUE(button.IsHovering());
  EXPECT_EQ(Drawn(button), kOver);
  ui::headless::MouseDown(inside);
  EXPECT_FALSE(button.IsHovering());  // pressing ends the hover look
  EXPECT_EQ(Drawn(button), kDown);
  // While the button is held, the look follows the pointer: normal when it leaves, down again when
  // it returns. The press lasts until the release, so the return needs no second MouseDown.
  ui::headless::MouseMove(outside);
  EXPECT_EQ(Drawn(button), kNormal);
  ui::headless::MouseMove(inside);
  EXPECT_EQ(Drawn(button), kDown);
  ui::headless::MouseMove(outside);
  ui::headless::MouseUp(outside);
  EXPECT_TRUE(owner.commands.empty());  // released off the button: no click
  EXPECT_FALSE(button.IsPressed());
}

TEST_F(SkinButton, LeavingEndsTheHoverLook) {
  skin::CxSkinButton button;
  Make(button);
  ui::headless::MouseMove(ui::headless::CenterOf(button));
  ASSERT_TRUE(button.IsHovering());
  ui::headless::MouseMove({400, 300});
  EXPECT_FALSE(button.IsHovering());
  EXPECT_EQ(Drawn(button), kNormal);
}

TEST_F(SkinButton, LinkOpensWithAmpersandsAndTheOwnerStillHearsTheClick) {
  skin::CxSkinButton button;
  Make(button);
  button.SetLinkUrl("http://127.0.0.1:8765/pay?a=1;b=2");
  ui::headless::Click(ui::headless::CenterOf(button));
  // The semicolon between the two parameters arrives as an ampersand: a=1;b=2 is opened as
  // a=1&b=2. The rest of the address is unchanged.
  EXPECT_EQ(opened, (std::vector<std::string>{"http://127.0.0.1:8765/pay?a=1&b=2"}));
  EXPECT_EQ(owner.commands, (std::vector<std::pair<int, int>>{{181, ui::notify::kButtonClicked}}));
}

TEST_F(SkinButton, LinksThatAreNotWebAddressesAreNotOpened) {
  // A new button per link, with the same owner and id throughout. Each pass clicks once, so four
  // passes leave four commands while the opener stays unused.
  for (const char* link : {"file:///etc/passwd", "calc.exe", "_blank", "javascript:alert(1)"}) {
    skin::CxSkinButton button;
    Make(button);
    button.SetLinkUrl(link);
    ui::headless::Click(ui::headless::CenterOf(button));
    EXPECT_TRUE(opened.empty()) << link;
  }
  EXPECT_EQ(owner.commands.size(), 4u);  // the owner hears every click
}

TEST_F(SkinButton, DoubleClickIsTwoClicks) {
  skin::CxSkinButton button;
  Make(button);
  ui::headless::DoubleClick(ui::headless::CenterOf(button));
  EXPECT_EQ(owner.commands.size(), 2u);
}

TEST_F(SkinButton, DisabledShowsTheNormalPictureWithAnEmbossedCaption) {
  skin::CxSkinButton button;
  Make(button);
  button.SetWindowText("Go");
  button.EnableWindow(false);
  const auto& ops = ui::headless::Paint(button);
  // One picture and two texts: the caption goes down first in the highlight colour, then in grey
  // one pixel up and left. With {2, 0, 38, 20} for the first, the grey text gets {1, -1, 37, 19}.
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[0].kind, DrawOp::Kind::Bitmap);
  EXPECT_EQ(ops[0].firstPixel, kNormal);
  EXPECT_EQ(ops[1].colour, ui::GetSysColour(ui::SysColour::ButtonHighlight));
  EXPECT_EQ(ops[2].colour, ui::GetSysColour(ui::SysColour::GrayText));
  EXPECT_EQ(ops[2].rect, ops[1].rect.Offset(-1, -1));
  // Caption rectangle: narrowed by margin + 2 on both sides, centred on one line.
  EXPECT_EQ(ops[1].rect, (ui::Rect{2, 0, 38, 20}));
  EXPECT_EQ(ops[1].format, ui::text::kCenter | ui::text::kVCenter | ui::text::kSingleLine);
  ui::headless::Click(ui::headless::CenterOf(button));
  EXPECT_TRUE(owner.commands.empty());
}

TEST_F(SkinButton, CaptionColourAndPushedCaptionShift) {
  skin::CxSkinButton button;
  Make(button);
  button.SetWindowText("Go");
  EXPECT_EQ(button.SetCaptionColour(ui::Rgb(1, 2, 3)), ui::GetSysColour(ui::SysColour::ButtonText));
  EXPECT_EQ(button.SetCaptionColour(ui::Rgb(4, 5, 6)), ui::Rgb(1, 2, 3));
  button.SetCheck(0);
  const auto normal = ui::headless::Paint(button);
  ASSERT_EQ(normal.back().kind, DrawOp::Kind::Text);
  EXPECT_EQ(normal.back().colour, ui::Rgb(4, 5, 6));
  ui::headless::MouseDown(ui::headless::CenterOf(button));
  const auto pushed = ui::headless::Paint(button);
  // Only the difference counts here: the held button moves its caption one pixel right and down
  // from wherever the normal look puts it.
  EXPECT_EQ(pushed.back().rect, normal.back().rect.Offset(1, 1));
  ui::headless::MouseUp(ui::headless::CenterOf(button));
}

TEST_F(SkinButton, MissingPicturesFallBackToTheButtonFace) {
  skin::CxSkinButton button;
  ASSERT_TRUE(button.Create("", ui::style::kChild | ui::style::kVisible, {0, 0, 30, 20}, &owner, 7));
  const auto& ops = ui::headless::Paint(button);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops[0].kind, DrawOp::Kind::Fill);
  EXPECT_EQ(ops[0].colour, ui::GetSysColour(ui::SysColour::ButtonFace));
}

TEST_F(SkinButton, PlainButtonNeverKeepsTheCheckState) {
  skin::CxSkinButton button;
  Make(button);
  // A button without a check box or radio style takes the call but stays at 0, so the down look
  // cannot stick to it.
  button.SetCheck(1);
  EXPECT_EQ(button.GetCheck(), 0);
  EXPECT_EQ(Drawn(button), kNormal);
}

TEST_F(SkinButton, ToggleAndRadioKinds) {
  skin::CxSkinButton toggle;
  Make(toggle, ui::style::kButtonAutoCheckBox, {0, 0, 40, 20}, 300);
  EXPECT_EQ(toggle.GetToggleKind(), skin::kToggleButton);
  // The check box style is translated at creation: the type bits become owner-drawn and the kind
  // is read from GetToggleKind instead. Code that looks for a check box in the style bits would
  // not find one.
  EXPECT_TRUE((toggle.GetStyle() & ui::style::kButtonTypeMask) == ui::style::kButtonOwnerDraw);
  ui::headless::Click(ui::headless::CenterOf(toggle));
  EXPECT_EQ(toggle.GetCheck(), 1);
  EXPECT_EQ(Drawn(toggle), kDown);  // checked shows the down look
  // PressKey names no window here, so the focus decides who gets the space bar; it toggles the
  // button just as the click did, from 1 back to 0.
  toggle.SetFocus();
  ui::headless::PressKey(ui::key::kSpace);
  EXPECT_EQ(toggle.GetCheck(), 0);

  skin::CxSkinButton a, b, c;
  // The group style opens the radio group and the next two buttons join it. Creation order
  // matters: the toggle was made before the group began, so its state is left alone.
  Make(a, ui::style::kButtonAutoRadio | ui::style::kGroup, {0, 30, 40, 50}, 301);
  Make(b, ui::style::kButtonAutoRadio, {0, 60, 40, 80}, 302);
  Make(c, ui::style::kButtonAutoRadio, {0, 90, 40, 110}, 303);
  a.SetCheck(1);
  ui::headless::RunPending();
  b.SetCheck(1);  // turns the others off through posted messages
  // Checking b does not touch a at once. Until the posted messages run both are checked, so code
  // that reads the group directly after SetCheck can see two checked buttons.
  EXPECT_EQ(a.GetCheck(), 1);
  ui::headless::RunPending();
  EXPECT_EQ(a.GetCheck(), 0);
  EXPECT_EQ(b.GetCheck(), 1);
  ui::headless::Click(ui::headless::CenterOf(c));
  ui::headless::RunPending();
  EXPECT_EQ(a.GetCheck(), 0);
  EXPECT_EQ(b.GetCheck(), 0);
  EXPECT_EQ(c.GetCheck(), 1);
  EXPECT_EQ(toggle.GetCheck(), 0);  // outside the radio group
}

TEST_F(SkinButton, MaskGivesTheOutlineAndTheSize) {
  skin::CxSkinButton button;
  Make(button, 0, {10, 10, 90, 90});
  base::Bitmap mask(3, 2, 24, false);
  mask.SetRawPixel(1, 0, 0xFF00FF);
  mask.SetRawPixel(1, 1, 0xFF00FF);
  skin::ButtonImages shaped;
  shaped.normal = uitest::Solid(3, 2, kNormal);
  shaped.mask = std::move(mask);
  shaped.fit = skin::FitMode::OwnSize;
  shaped.focusMargin = -5;
  button.ApplyImages(std::move(shaped));
  EXPECT_EQ(button.GetWindowRect().GetSize(), (ui::Size{3, 2}));
  ASSERT_NE(button.GetWindowRgn(), nullptr);
  // One rectangle for each unbroken run in a row: the key-coloured column at x = 1 splits both
  // rows into x = 0 and x = 2, so 2 rows with 2 runs give 4.
  EXPECT_EQ(button.GetWindowRgn()->rects.size(), 4u);
  const ui::Rect r = button.GetWindowRect();
  EXPECT_EQ(ui::headless::WindowFromPoint({r.left + 1, r.top}), &owner);  // the magenta column is not the button
  EXPECT_EQ(ui::headless::WindowFromPoint({r.left, r.top}), &button);

  skin::CxSkinButton blank;
  Make(blank, 0, {100, 10, 140, 30});
  base::Bitmap allKey(2, 2, 24, false);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) allKey.SetRawPixel(x, y, 0xFF00FF);
  skin::ButtonImages keyOnly;
  keyOnly.normal = uitest::Solid(2, 2, kNormal);
  keyOnly.mask = std::move(allKey);
  keyOnly.fit = skin::FitMode::Stretched;
  blank.ApplyImages(std::move(keyOnly));
  EXPECT_EQ(blank.GetWindowRgn(), nullptr);  // no region from it: the shape stays as it was
  EXPECT_EQ(blank.GetWindowRect().GetSize(), (ui::Size{40, 20}));  // stretched: the size stays
}

TEST_F(SkinButton, FitModesDrawOwnSizeStretchedOrTiled) {
  skin::CxSkinButton button;
  ASSERT_TRUE(button.Create("", ui::style::kChild | ui::style::kVisible, {0, 0, 25, 15}, &owner, 9));
  struct Case {
    int mode;
    std::vector<ui::Rect> dests;
  };
  const Case cases[] = {
      {0, {{0, 0, 10, 10}}},
      {1, {{0, 0, 25, 15}}},
      {2, {{0, 0, 10, 10}, {10, 0, 20, 10}, {20, 0, 25, 10}, {0, 10, 10, 15}, {10, 10, 20, 15}, {20, 10, 25, 15}}},
      {7, {{0, 0, 10, 10}, {10, 0, 20, 10}, {20, 0, 25, 10}, {0, 10, 10, 15}, {10, 10, 20, 15}, {20, 10, 25, 15}}},
  };
  // One button goes through the modes in turn, and own size leaves its window at 25 x 15. Tiling
  // 10 x 10 gives columns at 0, 10 and 20 and rows at 0 and 10, the last column cut to 5 wide and
  // the last row to 5 high: six pieces. Mode 7 draws like 2.
  for (const Case& c : cases) {
    button.SetPictures({uitest::Solid(10, 10, kNormal), {}, {}}, static_cast<skin::FitMode>(c.mode));
    std::vector<ui::Rect> dests;
    for (const DrawOp& op : ui::headless::Paint(button)) {
      if (op.kind == DrawOp::Kind::Bitmap) dests.push_back(op.rect);
    }
    EXPECT_EQ(dests, c.dests) << c.mode;
  }
}

TEST_F(SkinButton, ToolTipTextAndTag) {
  skin::CxSkinButton button;
  Make(button);
  button.SetTipText("first");
  button.SetTipText("second");
  EXPECT_EQ(ui::headless::State(button).toolTip, "second");
  button.SetTag(5);
  EXPECT_EQ(button.Tag(), 5);
}

// A dialog's push button taken over by a picture button keeps place, text and id.
class Panel : public ui::CDialog {
 public:
  Panel() : CDialog(res::FindDialogTemplate(235)) {}
  bool OnInitDialog() override {
    change.SetCaptionColour(ui::Rgb(255, 225, 170));
    // The take-over comes first: if it fails, the short circuit skips the base set-up and false is
    // returned.
    return change.SubclassDlgItem(1036, this) && CDialog::OnInitDialog();
  }
  bool OnCommand(int id, int code) override {
    if (id == 1036) ++changes;
    return CDialog::OnCommand(id, code);
  }
  skin::CxSkinButton change;
  int changes = 0;
};

TEST_F(SkinButton, TakesOverADialogButton) {
  Panel panel;
  ASSERT_TRUE(panel.Create());
  panel.ShowWindow(ui::ShowCommand::ShowNormal);
  EXPECT_EQ(panel.GetDlgItem(1036), &panel.change);
  EXPECT_EQ(panel.change.GetWindowText(), "\xBB\xBB \xB7\xFE");
  // Width 46 x 6 / 4 = 69; height 14 x 13 / 8 = 22.75, rounded to 23.
  EXPECT_EQ(panel.change.GetWindowRect().GetSize(), (ui::Size{69, 23}));  // 46 x 14 units of 6 x 13
  ui::headless::Click(ui::headless::CenterOf(panel.change));
  EXPECT_EQ(panel.changes, 1);
}

}  // namespace

namespace {

// Frames with see-through and half-transparent pixels, as an operator's sprite sheet may have:
// the left column fully transparent (its colour bytes dark grey), the middle half transparent.
base::Bitmap FrameWithTransparency(std::uint32_t opaqueBgra) {
  // The right column keeps the opaque colour. The clear pixels carry colour bytes that differ from
  // the looks and from the white surface, so a copied pixel can be told from a blended one.
  base::Bitmap frame = uitest::Solid(3, 2, opaqueBgra);
  for (int y = 0; y < 2; ++y) {
    frame.SetRawPixel(0, y, 0x00202020);
    frame.SetRawPixel(1, y, (opaqueBgra & 0xFFFFFF) | 0x80000000);
  }
  return frame;
}

// The button drawn into a white surface, first in its pushed look (or not), then normally.
std::vector<std::uint8_t> Draw(skin::CxSkinButton& button, bool pushedFirst) {
  std::vector<std::uint8_t> pixels(3 * 2 * 4, 0xFF);
  // The context draws straight into pixels, 3 * 4 bytes to a row, and nothing is cleared between
  // the two calls: whatever the second does not overwrite stays in the result.
  ui::FrameDC dc(pixels.data(), 3, 2, 3 * 4);
  if (pushedFirst) button.DrawItem(dc, {0, 0, 3, 2}, ui::itemstate::kSelected);
  button.DrawItem(dc, {0, 0, 3, 2}, 0);
  return pixels;
}

}  // namespace

TEST_F(SkinButton, EachLookFullyReplacesThePreviousOne) {
  for (skin::FitMode mode : {skin::FitMode::OwnSize, skin::FitMode::Stretched}) {
    skin::CxSkinButton button;
    // The window is 3 x 2, the same as the frames and the surface, so both modes map one picture
    // pixel to one surface pixel.
    ASSERT_TRUE(button.Create("", ui::style::kChild | ui::style::kVisible, {10, 10, 13, 12}, &owner, 9));
    button.SetPictures({FrameWithTransparency(kNormal), FrameWithTransparency(kDown), {}}, mode);
    // Redrawing only the button after a look change leaves exactly the new look.
    EXPECT_EQ(Draw(button, true), Draw(button, false)) << "mode " << static_cast<int>(mode);
    // The look is copied: its colour bytes, whatever their alpha (premultiplied BGRA here).
    const std::vector<std::uint8_t> once = Draw(button, false);
    EXPECT_EQ(std::vector<std::uint8_t>(once.begin(), once.begin() + 4), (std::vector<std::uint8_t>{0x20, 0x20, 0x20, 0xFF}))
        << "a see-through pixel shows its own colour bytes, not the white below, mode " << static_cast<int>(mode);
    // Blending kNormal at half alpha over white would leave about 0x7F in its zero bytes; the
    // expected bytes are FF 00 00 FF, the colour unmixed and the alpha full.
    EXPECT_EQ(std::vector<std::uint8_t>(once.begin() + 4, once.begin() + 8), (std::vector<std::uint8_t>{kNormal & 0xFF, (kNormal >> 8) & 0xFF, (kNormal >> 16) & 0xFF, 0xFF}))
        << "a half-transparent pixel is copied whole, mode " << static_cast<int>(mode);
  }
}
