/*
 * Creates the title-bar buttons from the skin's entries, then moves, shows, redraws and reskins
 * them. Create comes first: it fills two parallel vectors, so that buttons_[i] belongs to the
 * entry numbered buttonEntries_[i], and later calls get from a button to its entry through that
 * pair. Pictures are cut from the shared sprite sheet in ApplyLooks, both at rest and while
 * blinking. Naming the GM chat button changes its text and its entry; the button itself moves at
 * the next Place.
 */
#include "game/TitleBar.h"

#include <utility>

#include "base/Trace.h"
#include "config/CSkinPackage.h"
#include "game/SpriteSheet.h"

namespace game {

TitleBar::TitleBar(const config::CSkinPackage& package, SpriteSheet& sheet)
    : package_(package), sheet_(sheet), entries_(package.GameButtons()) {}

// No blink tick may arrive for buttons that are gone.
TitleBar::~TitleBar() { blinkTimer_.Stop(); }

// Stops at the first button the platform refuses and returns false; the buttons made before it
// stay stored and usable. Entries without a picture are skipped and do not count as a failure.
bool TitleBar::Create(ui::CWnd& parent, const ui::Rect& workArea) {
  parent_ = &parent;
  const auto& pictures = package_.GamePictures();
  checkBox_ = std::make_unique<ui::CButton>();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const config::GameButton& e = entries_[i];
    const int k = PictureIndex(e.image, pictures.size());
    if (k < 0) continue;  // no picture, no button (its key binding still happens)
    const config::GamePicture& p = pictures[static_cast<std::size_t>(k)];
    const ButtonTypeRule rule = RuleForType(e.type);
    const ui::Point at = ButtonCreationPosition(e, workArea);
    if (e.type == buttontype::kServerList) serverButtonX_ = at.x;

    auto button = std::make_unique<skin::CxSkinButton>();
    if (!button->Create(e.title, ui::style::kChild | ui::style::kVisible,
                        ui::Rect::FromPointSize(at, {p.width, p.height}), &parent, CommandIdForType(e.type))) {
      return false;
    }
    // One check box serves the whole bar: once it has a window, a later entry of such a type does
    // not create it again.
    if (rule.withCheckBox && !checkBox_->IsWindow()) {
      // A check box the platform refuses leaves the button alone; nothing reads the box.
      static_cast<void>(checkBox_->Create("", ui::style::kChild | ui::style::kVisible | ui::style::kButtonAutoCheckBox,
                                          CheckBoxCreationRect(at, p.height), &parent, kCheckBoxId));
    }
    // Stored before ApplyLooks, which finds the entry through EntryIndexOf and would return
    // without setting pictures for a button not yet in buttons_.
    buttons_.push_back(std::move(button));
    // Skipped entries make the positions differ: if entry 1 of three has no picture,
    // buttonEntries_ holds 0 and 2, so a button's position must not be used as an index into
    // entries_.
    buttonEntries_.push_back(static_cast<int>(i));
    skin::CxSkinButton& b = *buttons_.back();
    ApplyLooks(b, kRestingLooks, static_cast<skin::FitMode>(rule.drawMode));
    if (rule.hiddenAtCreation) b.ShowWindow(ui::ShowCommand::Hide);
    if (rule.takesAddress) b.SetLinkUrl(e.url);
    if (!e.tips.empty()) b.SetTipText(e.tips);
    b.SetCaptionColour(static_cast<ui::Colour>(e.color));
    b.SetTag(static_cast<std::uint8_t>(e.type));
  }
  return true;
}

int TitleBar::EntryIndexOf(const skin::CxSkinButton& button) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].get() == &button) return buttonEntries_[i];
  }
  return -1;
}

// The first button of the type wins; null also covers an entry that was skipped for lack of a
// picture.
skin::CxSkinButton* TitleBar::Find(int type) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const auto index = static_cast<std::size_t>(buttonEntries_[i]);
    if (index < entries_.size() && entries_[index].type == type) return buttons_[i].get();
  }
  return nullptr;
}

bool TitleBar::IsOver(ui::Point screen) const {
  for (const auto& button : buttons_) {
    if (button->IsWindow() && button->GetWindowRect().Contains(screen)) return true;
  }
  return false;
}

void TitleBar::ApplyLooks(skin::CxSkinButton& button, ButtonLooks looks, skin::FitMode fit) {
  const int entry = EntryIndexOf(button);
  const auto& pictures = package_.GamePictures();
  const base::Bitmap* sheet = sheet_.Get();
  // The sign of entry is tested before the cast, since -1 would turn into a huge index. On any
  // early return the button keeps the pictures it had.
  if (!sheet || entry < 0 || static_cast<std::size_t>(entry) >= entries_.size()) return;
  const int k = PictureIndex(entries_[static_cast<std::size_t>(entry)].image, pictures.size());
  if (k < 0) return;
  const config::GamePicture& p = pictures[static_cast<std::size_t>(k)];
  button.SetPictures(skin::CutButtonPictures(*sheet, p, looks.normal, looks.pressed, looks.hover), fit);
}

void TitleBar::Place(int windowWidth, bool maximised, const FramePieces& pieces) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const config::GameButton& e = entries_[static_cast<std::size_t>(buttonEntries_[i])];
    const ui::Point at = ButtonPosition(e, windowWidth, maximised, pieces);
    // The size comes from the entry, not from the picture as in Create, so a width set by
    // NameGmChatButton takes effect here.
    buttons_[i]->MoveWindow(ui::Rect::FromPointSize(at, {e.width, e.height}), false);
    if (e.type == buttontype::kWithCheckBox && CheckBox()) checkBox_->MoveWindow(CheckBoxLayoutRect(at), false);
  }
}

// The buttons were moved without repainting and the window clips its children: each is drawn
// at its new place now, or its old pixels would stay where the window's size moved it.
void TitleBar::RedrawShown() {
  for (const auto& button : buttons_) {
    if (button->IsWindowVisible()) button->RedrawWindow();
  }
  if (CheckBox() && checkBox_->IsWindowVisible()) checkBox_->RedrawWindow();
}

// With both buttons present exactly one is visible; a skin may lack either, so each is looked up
// on its own.
void TitleBar::ShowSizeButtons(bool maximised) {
  if (auto* restore = Find(buttontype::kRestore)) {
    restore->ShowWindow(maximised ? ui::ShowCommand::Show : ui::ShowCommand::Hide);
  }
  if (auto* maximise = Find(buttontype::kMaximise)) {
    maximise->ShowWindow(maximised ? ui::ShowCommand::Hide : ui::ShowCommand::Show);
  }
}

void TitleBar::HideAll() {
  for (const auto& button : buttons_) button->ShowWindow(ui::ShowCommand::Hide);
}

void TitleBar::ShowAfterFullScreen(bool maximised, bool gmChatUnavailable) {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const int type = entries_[static_cast<std::size_t>(buttonEntries_[i])].type;
    const bool shown = ShownAfterLeavingFullScreen(type, maximised, gmChatUnavailable);
    buttons_[i]->ShowWindow(shown ? ui::ShowCommand::Show : ui::ShowCommand::Hide);
  }
}

// False means only that there is no GM chat button to name.
bool TitleBar::NameGmChatButton(const std::string& name, int units) {
  skin::CxSkinButton* chat = Find(buttontype::kGmChat);
  if (!chat) return false;
  chat->SetWindowText(name);
  const int index = EntryIndexOf(*chat);
  config::GameButton& e = entries_[static_cast<std::size_t>(index)];
  const auto& pictures = package_.GamePictures();
  const int k = PictureIndex(e.image, pictures.size());
  if (k < 0) return true;
  const int pictureWidth = pictures[static_cast<std::size_t>(k)].width;
  // The entry's right end never moves (the configuration gives the picture's width), so the
  // configured x is found again from it however often the name was announced.
  const int configuredX = e.x + e.width - pictureWidth;
  // With picture width 60, configured x -100 and 5 units of 14, the span is x -110, width 70.
  // Named again, -110 + 70 - 60 gives -100, so the button does not drift.
  const ButtonSpan span = GmChatButtonSpan(configuredX, pictureWidth, units);
  e.x = span.x;
  e.width = span.width;
  return true;
}

ButtonSpan TitleBar::GmChatSpan() const {
  skin::CxSkinButton* chat = Find(buttontype::kGmChat);
  if (!chat) return {};
  const config::GameButton& e = entries_[static_cast<std::size_t>(EntryIndexOf(*chat))];
  return {e.x, e.width};
}

// Restarting while a blink runs is allowed: the old timer stops first and the phase starts over.
// mayShow is asked at every tick, so its answer may change during the blink; an empty function
// counts as yes.
void TitleBar::StartChatBlink(std::function<bool()> mayShow) {
  blinkTimer_.Stop();
  blinkPhase_ = true;
  blinkMayShow_ = std::move(mayShow);
  if (!blinkTimer_.Start(kBlinkPeriodMs, [this] { BlinkTick(); })) {
    trace::Event("game").Utf8("refused", "blink timer").Write();
  }
}

void TitleBar::BlinkTick() {
  if (!parent_ || !parent_->IsWindow()) return;
  skin::CxSkinButton* chat = Find(buttontype::kGmChat);
  if (!chat) return;
  // The frames are cut from the sheet decoded at set-up: decoding it again every 500 ms would
  // cost more than the blink itself.
  ApplyLooks(*chat, BlinkLooks(blinkPhase_), skin::FitMode::Stretched);
  // The phase advances even when the button may not show yet, so the frames keep alternating and
  // the button appears with the current one.
  blinkPhase_ = !blinkPhase_;
  if (blinkMayShow_ && !blinkMayShow_()) return;
  chat->ShowWindow(ui::ShowCommand::Show);
  chat->RedrawWindow();
}

void TitleBar::StopChatBlink() {
  // Without a running blink the button is left untouched, so calling this repeatedly costs no
  // redraw. Visibility is not changed here: a button the blink has shown stays shown, with its
  // resting looks.
  if (!blinkTimer_.IsRunning()) return;
  if (skin::CxSkinButton* chat = Find(buttontype::kGmChat)) {
    ApplyLooks(*chat, kRestingLooks, skin::FitMode::Stretched);
    chat->RedrawWindow();
  }
  blinkTimer_.Stop();
}

}  // namespace game
