// The headless peer's platform controls: check state, static pictures and combo boxes kept as
// state, and the clicks a test makes on them, answered as the platform's controls would.
#include "ui/headless/HeadlessPeer.h"

namespace ui::headless {

void HeadlessPeer::SetCheck(int state) { state_.check = state; }

int HeadlessPeer::GetCheck() const { return state_.check; }

void HeadlessPeer::SetStaticBitmap(const Bitmap& bitmap) { state_.staticBitmap = bitmap; }

// An index outside 0 to the item count means append: with three items, both -1 and 7 become 3. The
// index really used is returned.
int HeadlessPeer::ComboInsert(int index, std::string_view cp936) {
  auto& items = state_.comboItems;
  if (index < 0 || index > static_cast<int>(items.size())) index = static_cast<int>(items.size());
  items.insert(items.begin() + index, std::string(cp936));
  // The selection stays on the same item, not the same number: with item 2 selected, an insert at
  // 1 makes it 3. With nothing selected, -1 is below every valid index and stays as it is.
  if (state_.comboSelection >= index) ++state_.comboSelection;
  return index;
}

int HeadlessPeer::ComboCount() const { return static_cast<int>(state_.comboItems.size()); }

int HeadlessPeer::ComboSelection() const { return state_.comboSelection; }

void HeadlessPeer::ComboSelect(int index) {
  // An index out of range clears the selection. No notification is sent from here; SelectComboItem
  // adds it for a user's choice.
  state_.comboSelection = index >= 0 && index < ComboCount() ? index : -1;
}

std::string HeadlessPeer::ComboText(int index) const {
  return index >= 0 && index < ComboCount() ? state_.comboItems[static_cast<std::size_t>(index)] : std::string();
}

void HeadlessPeer::ComboClear() {
  state_.comboItems.clear();
  state_.comboSelection = -1;
}

void ClickControl(CWnd& control) {
  HeadlessPeer* peer = PeerOf(control);
  if (!peer || !control.IsWindowEnabled()) return;
  const std::uint32_t type = control.GetStyle() & style::kButtonTypeMask;
  switch (peer->state_.kind) {
    case WindowKind::CheckBox:
      // Only the automatic type flips itself, and any non-zero state goes to 0. Other check boxes
      // keep their state and leave the change to whoever handles the notification.
      if (type == style::kButtonAutoCheckBox) peer->state_.check = peer->state_.check ? 0 : 1;
      backend::DispatchControlNotify(control, notify::kButtonClicked);
      break;
    case WindowKind::RadioButton:
      if (CWnd* parent = control.GetParent()) {
        for (CWnd* sibling : parent->Children()) {
          if (sibling != &control && sibling->IsWindow() && PeerOf(*sibling)->state_.kind == WindowKind::RadioButton) {
            PeerOf(*sibling)->state_.check = 0;
          }
        }
      }
      // The whole group is settled before the notification goes out, so a handler that reads the
      // buttons finds exactly this one set among its siblings.
      peer->state_.check = 1;
      backend::DispatchControlNotify(control, notify::kButtonClicked);
      break;
    case WindowKind::PushButton:
      backend::DispatchControlNotify(control, notify::kButtonClicked);
      break;
    case WindowKind::StaticText:
    case WindowKind::StaticBitmap:
      if (control.GetStyle() & style::kStaticNotify) backend::DispatchControlNotify(control, notify::kStaticClicked);
      break;
    default:
      break;
  }
}

// The notification goes out even when the index is out of range or already selected; a handler
// must cope with a selection of -1.
void SelectComboItem(CWnd& combo, int index) {
  HeadlessPeer* peer = PeerOf(combo);
  if (!peer) return;
  peer->ComboSelect(index);
  backend::DispatchControlNotify(combo, notify::kComboSelChange);
}

}  // namespace ui::headless
