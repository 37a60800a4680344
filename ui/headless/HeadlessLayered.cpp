// The headless peer's layered surface: the pushed frame is kept for tests, and WindowFromPoint
// lets clicks through its transparent pixels.
#include "ui/headless/HeadlessPeer.h"

namespace ui::headless {

backend::LayeredFrame HeadlessPeer::BeginLayeredFrame(Size size) {
  if (size.cx <= 0 || size.cy <= 0) return {};
  frame_.resize(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy) * 4);
  frameSize_ = size;
  return {frame_.data(), size.cx, size.cy, static_cast<std::size_t>(size.cx) * 4};
}

void HeadlessPeer::EndLayeredFrame(Point screenTopLeft, bool /*sameAlpha*/) {
  state_.layeredPixels = frame_;
  state_.layeredSize = frameSize_;
  ++state_.layeredPushes;
  if (WindowRect() != Rect::FromPointSize(screenTopLeft, frameSize_)) {
    Move(Rect::FromPointSize(screenTopLeft, frameSize_), false);
  }
}

void HeadlessPeer::ReleaseFrameBuffer() {
  if (frame_.empty()) return;
  std::vector<std::uint8_t>().swap(frame_);  // the pushed copy in the state stays on the "screen"
  frameSize_ = {};
  ++state_.layeredBufferReleases;
}

void HeadlessPeer::SetColourKey(Colour key) {
  state_.colourKeyed = true;
  state_.colourKey = key;
}

}  // namespace ui::headless
