/*
 * Turns plain values into decisions for a picture button and touches no window: the caller gathers
 * the inputs, then carries out the plan, region, bitmap or effects it gets back. Press and hover
 * handling runs through one caller-owned state record, which is changed in place while the
 * returned effects say what the window must do. That state has to persist from one input to the
 * next, since a release is judged by what the earlier press and moves left in it. The picture
 * helpers build their results from the pixels passed in.
 */
#include "skin/SkinButtonLogic.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace skin {

int ToggleKindFromStyle(std::uint32_t style) {
  const std::uint32_t low = style & 0xFFFF;
  // Order matters for 11 (binary 1011), which passes both tests and must end as a toggle; 9
  // (binary 1001) fails this one and reaches the next.
  if ((low & 0x3) == 0x3) return kToggleButton;
  if ((low & 0x9) == 0x9) return kRadioButton;
  return kPlainButton;
}

LookPlan PlanLook(const LookInput& in) {
  LookPlan plan;
  if (in.disabled) {
    plan.image = in.hasDisabled ? ImageSlot::Disabled : ImageSlot::ButtonFace;
    plan.edge = in.drawEdges ? EdgeKind::Raised : EdgeKind::None;
    plan.embossedCaption = true;
    // Leaving here keeps the caption unshifted and the focus rectangle off, even for a focused or
    // checked button.
    return plan;
  }
  if (in.selected || in.checked) {
    plan.image = in.hasDown ? ImageSlot::Down : ImageSlot::ButtonFace;
    plan.captionShift = 1;
    plan.edge = in.drawEdges ? EdgeKind::Sunken : EdgeKind::None;
  } else {
    // Without a normal picture the over and focus pictures are not considered.
    if (!in.hasNormal) {
      plan.image = ImageSlot::ButtonFace;
    } else if (in.hovering && in.hasOver) {
      plan.image = ImageSlot::Over;
    } else if (in.focused && in.hasFocus) {
      plan.image = ImageSlot::Focus;
    } else {
      plan.image = ImageSlot::Normal;
    }
    plan.edge = in.drawEdges ? EdgeKind::Raised : EdgeKind::None;
  }
  plan.focusRect = in.focused && in.focusMargin > 0;
  return plan;
}

ui::Region RegionFromMask(const base::Bitmap& mask, std::uint32_t keyColour) {
  ui::Region region;
  const int width = mask.Width();
  const int height = mask.Height();
  // The key as the bitmap stores a pixel: blue | green << 8 | red << 16.
  const std::uint32_t key = ((keyColour & 0xFF) << 16) | (keyColour & 0xFF00) | ((keyColour >> 16) & 0xFF);
  // The top byte is masked off, so a key pixel matches whatever its alpha.
  auto isKey = [&](int x, int y) { return (mask.Bgra(x, y) & 0xFFFFFF) == key; };
  region.rects.reserve(40);
  for (int y = height - 1; y >= 0; --y) {
    int x = 0;
    while (x < width) {
      while (x < width && isKey(x, y)) ++x;
      // Right edges are exclusive: in a row of key, A, A, key, B the runs are 1 to 3 and 4 to 5. A
      // row ending in key pixels leaves start equal to width, and nothing is added.
      const int start = x;
      while (x < width && !isKey(x, y)) ++x;
      if (x > start) {
        // The list of rectangles grows in blocks of 40, as the outline is built.
        if (region.rects.size() == region.rects.capacity()) region.rects.reserve(region.rects.size() + 40);
        region.rects.push_back({start, y, x, y + 1});
      }
    }
  }
  return region;
}

base::Bitmap ApplyMask(const base::Bitmap& image, const base::Bitmap& mask) {
  base::Bitmap out(image.Width(), image.Height(), 32, true);
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const std::uint32_t pixel = image.Bgra(x, y);
      // Pixels beyond a smaller mask keep their own alpha.
      unsigned coverage = 255;
      if (x < mask.Width() && y < mask.Height()) {
        const std::uint32_t m = mask.Bgra(x, y);
        const unsigned grey = ((m & 0xFF) + ((m >> 8) & 0xFF) + ((m >> 16) & 0xFF)) / 3;
        coverage = 255 - grey;
      }
      // The mask can only lower alpha: grey 128 gives coverage 127, so alpha 200 becomes 99.
      const unsigned alpha = (pixel >> 24) * coverage / 255;
      out.SetRawPixel(x, y, (pixel & 0xFFFFFF) | (alpha << 24));
    }
  }
  return out;
}

base::Bitmap AsCopiedLook(base::Bitmap image) {
  if (image.Empty() || image.BitsPerPixel() != 32 || !image.HasAlpha()) return image;
  base::Bitmap opaque(image.Width(), image.Height(), 32, false);
  opaque.Pixels() = std::move(image.Pixels());  // same size and depth: same layout
  // The doubled twin (screens of 150 % and more) is copied the same way.
  if (image.MayHaveDoubled()) {
    // The maker captures the source's own maker, because the source itself ends with this call; a
    // null twin stays null.
    opaque.SetDoubledMaker([twinOf = image.DoubledOf()]() -> std::shared_ptr<const base::Bitmap> {
      const std::shared_ptr<const base::Bitmap> twin = twinOf();
      return twin ? std::make_shared<const base::Bitmap>(AsCopiedLook(*twin)) : nullptr;
    });
  }
  return opaque;
}

ButtonEffects Step(ButtonState& s, ButtonInput input, int toggleKind, bool leaveGranted) {
  ButtonEffects e;
  switch (input) {
    case ButtonInput::MoveOver:
    case ButtonInput::MoveOff: {
      const bool over = input == ButtonInput::MoveOver;
      // While the button is held, moves only switch the pushed look; hovering stays as it is.
      if (s.pressed && s.captured) {
        if (over != s.pushed) {
          s.pushed = over;
          e.repaint = true;
        }
      } else if (!s.hovering) {
        e.requestLeave = true;
        // A refused request leaves hovering false, so the next move asks again.
        if (leaveGranted) {
          s.hovering = true;
          e.repaint = true;
        }
      }
      break;
    }
    case ButtonInput::LeftDown:
      if (s.hovering) {
        e.cancelLeave = true;
        s.hovering = false;
      }
      // The platform's part: capture, the pushed look (and the focus).
      s.captured = true;
      s.pushed = true;
      e.capture = true;
      s.pressed = true;
      e.repaint = true;
      break;
    case ButtonInput::LeftUpOver:
    case ButtonInput::LeftUpOff: {
      const bool over = input == ButtonInput::LeftUpOver;
      if (toggleKind != kPlainButton && over) {
        const bool before = s.checked;
        if (toggleKind == kToggleButton) s.checked = !s.checked;
        if (toggleKind == kRadioButton) s.checked = true;
        e.checkChanged = s.checked != before || toggleKind == kRadioButton;
      }
      s.pressed = false;
      if (s.captured) {
        // Must be read before pushed is cleared below.
        e.click = s.pushed && over;
        s.captured = false;
        s.pushed = false;
        e.releaseCapture = true;
      }
      e.repaint = true;
      break;
    }
    case ButtonInput::MouseLeave:
      s.hovering = false;
      e.repaint = true;
      break;
    case ButtonInput::KillFocus:
      if (s.captured) {
        s.captured = false;
        s.pressed = false;
        e.releaseCapture = true;
      }
      if (s.pushed) {
        s.pushed = false;
        e.repaint = true;
      }
      break;
    case ButtonInput::Clicked:
      // After an ordinary release captured is already false, so no second release is requested.
      if (s.captured) {
        s.captured = false;
        e.releaseCapture = true;
      }
      s.pressed = false;
      break;
  }
  return e;
}

std::string LinkWithAmpersands(std::string_view url) {
  std::string out(url);
  std::replace(out.begin(), out.end(), ';', '&');
  return out;
}

}  // namespace skin
