// The headless peer's layered surface: the pushed frame is kept for tests, and WindowFromPoint
// lets clicks through its transparent pixels. Frames are in device pixels at the screen scale a
// test sets (SetScreenScale); the window's geometry stays in skin units.
#include <cmath>

#include "ui/headless/HeadlessPeer.h"

namespace ui::headless {

backend::LayeredFrame HeadlessPeer::BeginLayeredFrame(Size size) {
  if (size.cx <= 0 || size.cy <= 0) return {};
  const double scale = The().scale;
  const Size device{static_cast<int>(std::lround(size.cx * scale)), static_cast<int>(std::lround(size.cy * scale))};
  frame_.assign(static_cast<std::size_t>(device.cx) * static_cast<std::size_t>(device.cy) * 4, 0);
  frameSize_ = device;
  frameUnits_ = size;
  frameScale_ = scale;
  return {frame_.data(), device.cx, device.cy, static_cast<std::size_t>(device.cx) * 4, scale};
}

void HeadlessPeer::EndLayeredFrame(Point screenTopLeft, bool /*sameAlpha*/) {
  state_.layeredPixels = frame_;
  state_.layeredSize = frameSize_;
  state_.layeredScale = frameScale_;
  ++state_.layeredPushes;
  if (WindowRect() != Rect::FromPointSize(screenTopLeft, frameUnits_)) {
    Move(Rect::FromPointSize(screenTopLeft, frameUnits_), false);
  }
}

void HeadlessPeer::ReleaseFrameBuffer() {
  if (frame_.empty()) return;
  std::vector<std::uint8_t>().swap(frame_);  // the pushed copy in the state stays on the "screen"
  frameSize_ = {};
  frameUnits_ = {};
  ++state_.layeredBufferReleases;
}

void HeadlessPeer::SetColourKey(Colour key) {
  state_.colourKeyed = true;
  state_.colourKey = key;
}

}  // namespace ui::headless
