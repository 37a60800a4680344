#pragma once
// The game window's title-bar buttons as one part: one skinned button per gamebutton<n> entry
// with a picture (looks cut from the sprite sheet), the check box beside a type 18 button, their
// places in each size state, which of them show, the GM chat button's span once the page named
// the GM, and its blinking. The window owns one and tells it its size and state; the rules it
// applies are game/GameLayout's and game/TitleButtonRules'.
//
// User-interface thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/SkinConfig.h"
#include "game/GameLayout.h"
#include "game/PageBridgeRules.h"
#include "game/TitleButtonRules.h"
#include "skin/CxSkinButton.h"
#include "ui/Button.h"
#include "ui/Timer.h"

namespace config {
class CSkinPackage;
}

namespace game {

class SpriteSheet;

class TitleBar {
 public:
  // Both must outlive the title bar.
  TitleBar(const config::CSkinPackage& package, SpriteSheet& sheet);
  ~TitleBar();
  TitleBar(const TitleBar&) = delete;
  TitleBar& operator=(const TitleBar&) = delete;

  // The window's button entries: the configured ones, with the GM chat button's span as the
  // page's GM name made it.
  const std::vector<config::GameButton>& Entries() const { return entries_; }

  // Makes the buttons, children of `parent`, where they go in a window over `workArea`, in entry
  // order; an entry without a picture gets none. False when the platform refuses a button: the
  // ones before it stay.
  [[nodiscard]] bool Create(ui::CWnd& parent, const ui::Rect& workArea);

  const std::vector<std::unique_ptr<skin::CxSkinButton>>& Buttons() const { return buttons_; }
  // The first button of the given type, in creation order; null when there is none.
  skin::CxSkinButton* Find(int type) const;
  // Whether a screen point lies on a button.
  bool IsOver(ui::Point screen) const;
  // The x the server list button was created at: the panel's anchor.
  int ServerButtonX() const { return serverButtonX_; }

  // Moves every button (and the check box) to its place in a window `windowWidth` wide, without
  // repainting; RedrawShown draws the shown ones at their places afterwards.
  void Place(int windowWidth, bool maximised, const FramePieces& pieces);
  void RedrawShown();
  // The restore button shows while maximised, the maximise button in the normal state.
  void ShowSizeButtons(bool maximised);
  // Full screen hides them all; its end shows those that show in the size state returned to.
  void HideAll();
  void ShowAfterFullScreen(bool maximised, bool gmChatUnavailable);

  // The page named its GM: the GM chat button takes `name` (`units` UTF-16 units) as caption and
  // becomes as wide as the name, its right end kept. True when there is such a button.
  bool NameGmChatButton(const std::string& name, int units);
  // The GM chat button's entry span (the configured one before any name); zero without one.
  ButtonSpan GmChatSpan() const;

  // The GM chat button blinks every 500 ms, hover look first; a second start starts again.
  // `mayShow` is asked at each tick whether the button may be shown (not in full screen, whose
  // end shows the blinking again).
  void StartChatBlink(std::function<bool()> mayShow);
  // Back to its normal look.
  void StopChatBlink();
  bool IsChatBlinking() const { return blinkTimer_.IsRunning(); }
  // The window is going: no tick may arrive any more.
  void StopTimer() { blinkTimer_.Stop(); }

 private:
  int EntryIndexOf(const skin::CxSkinButton& button) const;
  // The three looks of a button's picture cut from the sprite sheet; a button without a picture
  // keeps the looks it has.
  void ApplyLooks(skin::CxSkinButton& button, ButtonLooks looks, skin::FitMode fit);
  ui::CButton* CheckBox() const { return checkBox_ && checkBox_->IsWindow() ? checkBox_.get() : nullptr; }
  void BlinkTick();

  const config::CSkinPackage& package_;
  SpriteSheet& sheet_;
  std::vector<config::GameButton> entries_;
  ui::CWnd* parent_ = nullptr;
  std::vector<std::unique_ptr<skin::CxSkinButton>> buttons_;
  std::vector<int> buttonEntries_;  // entry index of each button, in the same order
  std::unique_ptr<ui::CButton> checkBox_;
  int serverButtonX_ = 0;
  ui::PeriodicTimer blinkTimer_;
  bool blinkPhase_ = false;
  std::function<bool()> blinkMayShow_;
};

}  // namespace game
