#pragma once
// CxSkinButton: the picture button of every window. Up to six looks (normal, down, over,
// disabled, focus and a mask that gives the button its outline), a caption drawn over the
// picture, a tool tip, toggle and radio kinds, and a link address opened in the user's browser
// when the button is clicked. The owner receives the ordinary click notification in any case.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Bitmap.h"
#include "config/SkinConfig.h"
#include "skin/SkinButtonLogic.h"
#include "ui/Button.h"

namespace skin {

// How a look fills the button: at its own size, stretched over the button, or tiled.
enum class FitMode { OwnSize = 0, Stretched = 1, Tiled = 2 };

// The three looks every button of the client has: at rest, pressed, under the pointer.
struct ButtonPictures {
  base::Bitmap normal, down, over;
};

// Every look a button can take, each named (an empty bitmap is "none").
struct ButtonImages {
  base::Bitmap normal, down, over, disabled, focus;
  // Gives the button the outline of its non-magenta pixels and, at FitMode::OwnSize, the
  // mask's size.
  base::Bitmap mask;
  FitMode fit = FitMode::Stretched;
  bool drawEdges = false;
  int focusMargin = 0;  // below 0 becomes 0
};

// The three looks of a picture of the sprite sheet, whose frames lie one under the other:
// frames `normal`, `down` and `over` (0-based) of `picture`.
ButtonPictures CutButtonPictures(const base::Bitmap& sheet, const config::GamePicture& picture, int normal = 0,
                                 int down = 1, int over = 2);

class CxSkinButton : public ui::CButton {
 public:
  // The private message that turns a radio button of the group off.
  static constexpr unsigned kUncheckMessage = ui::msg::kUser + 0x100;

  CxSkinButton();
  ~CxSkinButton() override;

  // Takes over the given looks and lets the previous ones go.
  void ApplyImages(ButtonImages images);
  // The client's usual button: three looks, no mask, no edges, no focus look.
  void SetPictures(ButtonPictures pictures, FitMode fit);
  // The address opened on click, with every ";" turned into "&".
  void SetLinkUrl(std::string_view url);
  const std::string& LinkUrl() const { return linkUrl_; }
  void SetTipText(std::string_view text);
  // Returns the previous colour.
  ui::Colour SetCaptionColour(ui::Colour colour);
  void SetTag(std::uint8_t tag) { tag_ = tag; }
  std::uint8_t Tag() const { return tag_; }

  int GetToggleKind() const { return toggleKind_; }
  skin::FitMode Fit() const { return static_cast<skin::FitMode>(fitMode_); }
  bool IsHovering() const { return state_.hovering; }
  bool IsPressed() const { return state_.pressed; }

  void DrawItem(ui::CDC& dc, const ui::Rect& rect, unsigned itemState) override;

  void PreCreateWindow(ui::CreateStruct& create) override;
  bool OnEraseBkgnd(ui::CDC& dc) override;
  void OnLButtonDown(unsigned modifiers, ui::Point client) override;
  void OnLButtonUp(unsigned modifiers, ui::Point client) override;
  void OnLButtonDblClk(unsigned modifiers, ui::Point client) override;
  void OnMouseMove(unsigned modifiers, ui::Point client) override;
  void OnMouseLeave() override;
  void OnKillFocus() override;
  void OnKeyDown(int virtualKey, unsigned modifiers) override;
  bool OnChildNotify(int code) override;
  bool OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

 private:
  void Apply(const ButtonEffects& effects);
  void DrawImage(ui::CDC& dc, const base::Bitmap& image, const ui::Rect& rect) const;
  bool IsOverClient(ui::Point client) const;
  void UncheckGroupPeers();

  std::string linkUrl_;
  int toggleKind_ = kPlainButton;
  ButtonState state_;
  bool tipCreated_ = false;
  base::Bitmap normalImage_, downImage_, disabledImage_, maskImage_, overImage_, focusImage_;
  bool disabledShowsNormal_ = false;
  std::int16_t focusMargin_ = 0;
  ui::Colour captionColour_;
  ui::Region shapeRegion_;
  bool drawEdges_ = false;
  std::uint8_t tag_ = 0;
  std::int16_t fitMode_ = 1;
};

}  // namespace skin
