// The picture buttons of a dialog group on the headless backend: which others a radio button
// turns off when it is checked, and what the arrow keys do inside the group.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "skin/CxSkinButton.h"
#include "tests/ui/HeadlessFixture.h"
#include "ui/Dialog.h"
#include "ui/DialogTemplate.h"

namespace {

namespace style = ui::style;

const ui::DialogTemplate kEmpty{0, style::kPopup | style::kVisible, 0, 200, 150, "", 8, "", {}};

// In creation order: a toggle that starts a group, a radio group of four (a, b, a toggle, c,
// the last hidden), then a second radio group.
enum Button { kToggleBefore, kA, kB, kToggleInside, kHidden, kC, kD, kCount };
const struct {
  const char* name;
  std::uint32_t style;
} kButtons[kCount] = {
    {"toggle before", style::kButtonAutoCheckBox | style::kGroup | style::kTabStop},
    {"a", style::kButtonAutoRadio | style::kGroup | style::kTabStop},
    {"b", style::kButtonAutoRadio},
    {"toggle inside", style::kButtonAutoCheckBox},
    {"hidden", style::kButtonAutoRadio},
    {"c", style::kButtonAutoRadio | style::kGroup | style::kTabStop},
    {"d", style::kButtonAutoRadio},
};

// A picture button that notes the private message telling it to turn off.
class Noting : public skin::CxSkinButton {
 public:
  bool OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override {
    if (id == kUncheckMessage) toldOff = true;
    return CxSkinButton::OnMessage(id, wParam, lParam, result);
  }
  bool toldOff = false;
};

class RadioGroup : public uitest::Headless {
 protected:
  void SetUp() override {
    Headless::SetUp();
    ASSERT_TRUE(dialog.Create());
    for (int i = 0; i < kCount; ++i) {
      const std::uint32_t visible = i == kHidden ? 0 : style::kVisible;
      ASSERT_TRUE(buttons[i].Create(kButtons[i].name, style::kChild | visible | kButtons[i].style,
                                    {10, 10 + 20 * i, 60, 28 + 20 * i}, &dialog, 300 + i));
    }
    ui::headless::RunPending();
  }

  std::array<int, kCount> ToldOff() {
    std::array<int, kCount> told{};
    for (int i = 0; i < kCount; ++i) told[i] = buttons[i].toldOff ? 1 : 0;
    return told;
  }
  std::array<int, kCount> Checks() {
    std::array<int, kCount> checks{};
    for (int i = 0; i < kCount; ++i) checks[i] = buttons[i].GetCheck();
    return checks;
  }

  ui::CDialog dialog{&kEmpty};
  Noting buttons[kCount];
};

// The group runs from the nearest control at or before the button that starts a group up to the
// next one that starts one; every other control in it is told to turn off, whatever its kind and
// whether it shows, once the posted messages arrive.
TEST_F(RadioGroup, CheckingOneTellsEveryOtherControlOfItsGroupOnly) {
  const struct {
    const char* what;
    Button checked;
    std::array<int, kCount> toldOff;
  } cases[] = {
      {"the group's first", kA, {0, 0, 1, 1, 1, 0, 0}},
      {"inside the group", kB, {0, 1, 0, 1, 1, 0, 0}},
      {"hidden, last of the group", kHidden, {0, 1, 1, 1, 0, 0, 0}},
      {"the second group's first", kC, {0, 0, 0, 0, 0, 0, 1}},
      {"the last control of all", kD, {0, 0, 0, 0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto& button : buttons) button.toldOff = false;
    buttons[c.checked].SetCheck(1);
    EXPECT_EQ(ToldOff(), (std::array<int, kCount>{})) << "told before the posted messages arrive";
    ui::headless::RunPending();
    EXPECT_EQ(ToldOff(), c.toldOff);
    EXPECT_EQ(buttons[c.checked].GetCheck(), 1);
  }
}

// What is turned off goes off: a checked toggle inside the group too, the one before it stays.
TEST_F(RadioGroup, TheToldOffGoOffWhateverTheirKind) {
  buttons[kToggleBefore].SetCheck(1);
  buttons[kToggleInside].SetCheck(1);
  buttons[kC].SetCheck(1);
  ui::headless::RunPending();
  buttons[kA].SetCheck(1);
  ui::headless::RunPending();
  buttons[kB].SetCheck(1);
  ui::headless::RunPending();
  EXPECT_EQ(Checks(), (std::array<int, kCount>{1, 0, 1, 0, 0, 1, 0}));
}

// The headless backend walks no group with the arrow keys: the dialog takes only Enter and
// Escape, a picture button only Space, so an arrow key on a checked radio button of the group
// moves neither the focus nor the check (under Wine the platform's dialog manager moves the focus
// between the group's buttons; none of them is checked by it, all being owner-drawn).
TEST_F(RadioGroup, ArrowKeysMoveNeitherFocusNorCheckHeadless) {
  buttons[kB].SetCheck(1);
  ui::headless::RunPending();
  buttons[kA].SetFocus();
  for (int key : {ui::key::kDown, ui::key::kRight, ui::key::kUp, ui::key::kLeft}) {
    SCOPED_TRACE(key);
    for (auto& button : buttons) button.toldOff = false;
    ui::headless::PressKey(key);
    ui::headless::RunPending();
    EXPECT_EQ(ui::CWnd::GetFocus(), &buttons[kA]);
    EXPECT_EQ(Checks(), (std::array<int, kCount>{0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(ToldOff(), (std::array<int, kCount>{}));
  }
}

}  // namespace
