/*
 * Runs a picture-skinned push, toggle or radio button. The mouse, focus and click handlers turn
 * each event into an input for Step, which works on the shared state_, and Apply then carries out
 * the effects it returns. Painting goes the other way: DrawItem gathers state_, the item state and
 * the pictures at hand into a LookInput, and PlanLook chooses the picture, edge and caption
 * treatment. The check state also changes through messages, which is how radio buttons of one
 * group uncheck each other. The toggle kind is taken from the style before the window is created.
 */
#include "skin/CxSkinButton.h"

#include <algorithm>

#include "base/Trace.h"
#include "config/SkinImage.h"
#include "sys/Browser.h"

namespace skin {

CxSkinButton::CxSkinButton() : captionColour_(ui::GetSysColour(ui::SysColour::ButtonText)) {}

// The window goes while this object is still whole, so messages sent during destruction reach
// these overrides. In a base destructor they would no longer be called.
CxSkinButton::~CxSkinButton() { DestroyWindow(); }

void CxSkinButton::PreCreateWindow(ui::CreateStruct& create) {
  // Read before the owner-draw bits go in; afterwards the style no longer shows just the kind that
  // was asked for.
  toggleKind_ = ToggleKindFromStyle(create.style);
  // Drawn by this class, whatever kind of button the style asked for.
  create.style |= ui::style::kButtonOwnerDraw;
}

ButtonPictures CutButtonPictures(const base::Bitmap& sheet, const config::GamePicture& picture, int normal, int down,
                                 int over) {
  // The frames share one column of the sheet: x, width and height stay the same and only the top
  // moves with the frame number.
  auto frame = [&](int k) { return config::CutBitmap(sheet, picture.x, picture.FrameTop(k), picture.width, picture.height); };
  return {frame(normal), frame(down), frame(over)};
}

// Fills three looks and leaves the rest of ButtonImages at its defaults, which ApplyImages then
// puts in place of earlier settings.
void CxSkinButton::SetPictures(ButtonPictures pictures, FitMode fit) {
  ButtonImages images;
  images.normal = std::move(pictures.normal);
  images.down = std::move(pictures.down);
  images.over = std::move(pictures.over);
  images.fit = fit;
  ApplyImages(std::move(images));
}

void CxSkinButton::ApplyImages(ButtonImages images) {
  // The looks are copied onto the window, not blended over what is there: only the button is
  // redrawn when its look changes, and a blended look would show the previous one through its
  // see-through pixels (and darken its edge a little more with every hover).
  normalImage_ = AsCopiedLook(std::move(images.normal));
  downImage_ = AsCopiedLook(std::move(images.down));
  overImage_ = AsCopiedLook(std::move(images.over));
  // Must be noted before the next line moves the picture away. DrawItem uses it to let the normal
  // picture stand in.
  disabledShowsNormal_ = images.disabled.Empty();
  disabledImage_ = AsCopiedLook(std::move(images.disabled));
  focusImage_ = AsCopiedLook(std::move(images.focus));
  maskImage_ = std::move(images.mask);
  // 0 draws at the picture's own size, 1 stretches, 2 tiles. A value outside is pulled to the
  // nearest end: 5 becomes 2.
  fitMode_ = static_cast<std::int16_t>(std::clamp(static_cast<int>(images.fit), 0, 2));
  drawEdges_ = images.drawEdges;
  // Limited to what 16 signed bits hold: 40000 becomes 32767 and -3 becomes 0.
  focusMargin_ = static_cast<std::int16_t>(std::max(0, std::min(images.focusMargin, 0x7FFF)));
  if (!maskImage_.Empty()) {
    ui::Region region = RegionFromMask(maskImage_);
    if (!region.IsEmpty()) {
      shapeRegion_ = std::move(region);
      SetWindowRgn(&shapeRegion_, true);
    }
    // Only the unscaled mode takes its size from the mask, and only once there is a window to
    // size.
    if (fitMode_ == 0 && IsWindow()) SetWindowSize({maskImage_.Width(), maskImage_.Height()});
  }
  Invalidate(false);
}

void CxSkinButton::SetLinkUrl(std::string_view url) { linkUrl_ = LinkWithAmpersands(url); }

void CxSkinButton::SetTipText(std::string_view text) {
  // The first call makes the tool tip with the whole button as its one tool; later calls only
  // change its text.
  tipCreated_ = true;
  SetToolTip(text);
}

ui::Colour CxSkinButton::SetCaptionColour(ui::Colour colour) {
  const ui::Colour previous = captionColour_;
  captionColour_ = colour;
  return previous;
}

bool CxSkinButton::IsOverClient(ui::Point client) const {
  // An empty region means no shape was set, so the whole client rectangle counts. With a shape, a
  // point in a cut-off corner is off the button.
  if (!GetClientRect().Contains(client)) return false;
  return shapeRegion_.IsEmpty() || shapeRegion_.Contains(client);
}

void CxSkinButton::Apply(const ButtonEffects& effects) {
  if (effects.cancelLeave) CancelMouseLeave();
  if (effects.capture) {
    SetCapture();
    if (ui::CWnd::GetFocus() != this) SetFocus();
  }
  // Another window may have taken the capture meanwhile; releasing it then would break that
  // window's drag.
  if (effects.releaseCapture && ui::CWnd::GetCapture() == this) ui::CWnd::ReleaseCapture();
  SetState(state_.pushed);
  if (effects.repaint) Invalidate(false);
}

void CxSkinButton::OnMouseMove(unsigned /*modifiers*/, ui::Point client) {
  const bool over = IsOverClient(client);
  // Only a move that wants a leave notification asks the platform for one.
  const bool wantsLeave = !(state_.pressed && state_.captured) && !state_.hovering;
  // When no request is made, granted is true, so Step sees false only after a refused request.
  const bool granted = wantsLeave ? TrackMouseLeave() : true;
  Apply(Step(state_, over ? ButtonInput::MoveOver : ButtonInput::MoveOff, toggleKind_, granted));
}

void CxSkinButton::OnLButtonDown(unsigned /*modifiers*/, ui::Point /*client*/) {
  Apply(Step(state_, ButtonInput::LeftDown, toggleKind_));
}

void CxSkinButton::OnLButtonDblClk(unsigned modifiers, ui::Point client) {
  // A quick second click is a click.
  OnLButtonDown(modifiers, client);
}

void CxSkinButton::OnLButtonUp(unsigned /*modifiers*/, ui::Point client) {
  const bool over = IsOverClient(client);
  const bool wasCaptured = state_.captured && ui::CWnd::GetCapture() == this;
  // If the capture was lost during the press, Step must not take this release for the end of a
  // press still held here.
  if (!wasCaptured) state_.captured = false;
  const ButtonEffects effects = Step(state_, over ? ButtonInput::LeftUpOver : ButtonInput::LeftUpOff, toggleKind_);
  // Comes before NotifyClicked, so that whoever handles the click reads the new check state.
  if (effects.checkChanged) SetCheck(state_.checked ? 1 : 0);
  Apply(effects);
  if (effects.click) NotifyClicked();
}

void CxSkinButton::OnMouseLeave() { Apply(Step(state_, ButtonInput::MouseLeave, toggleKind_)); }

void CxSkinButton::OnKillFocus() {
  Apply(Step(state_, ButtonInput::KillFocus, toggleKind_));
  CButton::OnKillFocus();
}

void CxSkinButton::OnKeyDown(int virtualKey, unsigned modifiers) {
  if (virtualKey == ui::key::kSpace && toggleKind_ != kPlainButton) {
    // A toggle flips, while the other checkable kind can only be turned on: Space on a checked
    // radio button leaves it checked.
    SetCheck(toggleKind_ == kToggleButton ? (state_.checked ? 0 : 1) : 1);
  }
  CButton::OnKeyDown(virtualKey, modifiers);
}

bool CxSkinButton::OnChildNotify(int code) {
  if (code != ui::notify::kButtonClicked) return false;
  Apply(Step(state_, ButtonInput::Clicked, toggleKind_));
  if (!linkUrl_.empty()) {
    const bool opened = sys::OpenInUserBrowser(linkUrl_);  // refuses what is not a web address
    trace::Event("link").Text("url", linkUrl_).Bool("opened", opened).Write();
  }
  return false;  // the parent receives the click too
}

void CxSkinButton::UncheckGroupPeers() {
  ui::CWnd* parent = GetParent();
  if (!parent) return;
  // The dialog group around this button: from the nearest control at or before it that starts
  // a group, up to the next control that starts one.
  std::vector<ui::CWnd*> controls;
  for (ui::CWnd* child : parent->Children()) {
    if (child->IsChild() && child->IsWindow()) controls.push_back(child);
  }
  const auto self = std::find(controls.begin(), controls.end(), this);
  if (self == controls.end()) return;
  auto first = self;
  while (first != controls.begin() && !((*first)->GetStyle() & ui::style::kGroup)) --first;
  // Starts after this button, so its own group style does not end the range. With A (group), B,
  // this, C, D (group), the range is A to C.
  auto last = self + 1;
  while (last != controls.end() && !((*last)->GetStyle() & ui::style::kGroup)) ++last;
  for (auto it = first; it != last; ++it) {
    // Posted, so no sibling changes while this click is handled; a full queue unchecks it now.
    if (*it != this && !(*it)->PostMessage(kUncheckMessage)) (*it)->SendMessage(kUncheckMessage);
  }
}

bool CxSkinButton::OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
  switch (id) {
    case ui::msg::kSetCheck:
      // A plain push button never keeps the check state.
      state_.checked = wParam != 0 && toggleKind_ != kPlainButton;
      // Only checking reaches the peers; unchecking a radio button can leave its group with none
      // checked.
      if (toggleKind_ == kRadioButton && state_.checked) UncheckGroupPeers();
      Invalidate(false);
      result = 0;
      return true;
    case ui::msg::kGetCheck:
      result = state_.checked ? 1 : 0;
      return true;
    case kUncheckMessage:
      if (state_.checked) {
        state_.checked = false;
        Invalidate(false);
      }
      result = 0;
      return true;
    default:
      return CButton::OnMessage(id, wParam, lParam, result);
  }
}

bool CxSkinButton::OnEraseBkgnd(ui::CDC& /*dc*/) { return true; }

void CxSkinButton::DrawImage(ui::CDC& dc, const base::Bitmap& image, const ui::Rect& rect) const {
  // Also guards the tiling loops, which would never advance with a picture of zero width or
  // height.
  if (image.Empty() || rect.IsEmpty()) return;
  const int bw = image.Width();
  const int bh = image.Height();
  if (fitMode_ == 2) {
    for (int y = rect.top; y < rect.bottom; y += bh) {
      for (int x = rect.left; x < rect.right; x += bw) {
        // The last column and row are cropped: a 40-pixel picture across 100 pixels gives tiles of
        // 40, 40 and 20.
        const int w = std::min(bw, rect.right - x);
        const int h = std::min(bh, rect.bottom - y);
        dc.DrawBitmap(image, {x, y, x + w, y + h}, {0, 0, w, h});
      }
    }
    return;
  }
  const base::Bitmap masked = maskImage_.Empty() ? base::Bitmap() : ApplyMask(image, maskImage_);
  // Refers to one of two bitmaps without copying, so masked has to live until the drawing is done.
  const base::Bitmap& source = maskImage_.Empty() ? image : masked;
  if (fitMode_ == 1) {
    dc.StretchBitmap(source, rect);
    return;
  }
  const int w = std::min(bw, rect.Width());
  const int h = std::min(bh, rect.Height());
  dc.DrawBitmap(source, {rect.left, rect.top, rect.left + w, rect.top + h}, {0, 0, w, h});
}

void CxSkinButton::DrawItem(ui::CDC& dc, const ui::Rect& rect, unsigned itemState) {
  const ui::FontSpec font = ui::MenuFont();
  if (state_.pressed && ui::CWnd::GetCapture() == this) {
    // The pointer went down here and is held: the pushed look follows the pointer; the state
    // change draws again.
    const bool over = IsCursorOver();
    // After SetState the two agree, so the next draw passes this test and paints instead of asking
    // again.
    if (over != GetState()) {
      state_.pushed = over;
      SetState(over);
      return;
    }
  }
  const std::string caption = GetWindowText();
  ui::Rect textRect{rect.left + focusMargin_ + 2, rect.top, rect.right - focusMargin_ - 2, rect.bottom};
  const unsigned format = ui::text::kCenter | ui::text::kVCenter | ui::text::kSingleLine;

  LookInput in;
  in.disabled = (itemState & ui::itemstate::kDisabled) != 0;
  in.selected = (itemState & ui::itemstate::kSelected) != 0;
  in.checked = state_.checked;
  in.hovering = state_.hovering;
  in.focused = (itemState & ui::itemstate::kFocus) != 0;
  in.hasNormal = !normalImage_.Empty();
  in.hasDown = !downImage_.Empty();
  in.hasOver = !overImage_.Empty();
  // The fallback to the normal picture has to match the one in the Disabled case below, or
  // PlanLook would choose a look that cannot be drawn.
  in.hasDisabled = !disabledImage_.Empty() || (disabledShowsNormal_ && !normalImage_.Empty());
  in.hasFocus = !focusImage_.Empty();
  in.drawEdges = drawEdges_;
  in.focusMargin = focusMargin_;
  const LookPlan plan = PlanLook(in);

  const ui::Colour face = ui::GetSysColour(ui::SysColour::ButtonFace);
  switch (plan.image) {
    case ImageSlot::ButtonFace:
      dc.FillSolidRect(rect, face);
      break;
    case ImageSlot::Normal:
      DrawImage(dc, normalImage_, rect);
      break;
    case ImageSlot::Down:
      DrawImage(dc, downImage_, rect);
      break;
    case ImageSlot::Over:
      DrawImage(dc, overImage_, rect);
      break;
    case ImageSlot::Disabled:
      DrawImage(dc, disabledImage_.Empty() ? normalImage_ : disabledImage_, rect);
      break;
    case ImageSlot::Focus:
      DrawImage(dc, focusImage_, rect);
      break;
  }
  if (plan.edge != EdgeKind::None) dc.DrawEdge(rect, plan.edge == EdgeKind::Raised ? ui::Edge::Raised : ui::Edge::Sunken);
  if (plan.embossedCaption) {
    // The highlight goes first and the grey text over it, one pixel up and left, leaving a light
    // rim at the lower right.
    dc.DrawText(caption, textRect, format, font, ui::GetSysColour(ui::SysColour::ButtonHighlight));
    dc.DrawText(caption, textRect.Offset(-1, -1), format, font, ui::GetSysColour(ui::SysColour::GrayText));
    return;
  }
  textRect = textRect.Offset(plan.captionShift, plan.captionShift);
  if (plan.focusRect) dc.DrawFocusRect(rect.Deflate(focusMargin_, focusMargin_));
  dc.DrawText(caption, textRect, format, font, captionColour_);
}

}  // namespace skin
