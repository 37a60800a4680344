#pragma once
// The surface of a top-level window that draws its whole content itself: per-pixel alpha
// (a premultiplied buffer pushed whole) or a colour key. The skin's layered windows use it.
#include <cstddef>
#include <cstdint>

#include "ui/Geometry.h"

namespace ui::backend {

// A premultiplied 32-bit buffer (blue, green, red, alpha bytes; rows top-down) that becomes
// the whole content of a per-pixel-alpha window when pushed. It is in the screen's own pixels:
// `scale` device pixels to a skin unit (1 at 96 DPI, 2 at 200 %), so a window of w x h skin
// units has a buffer of w x scale by h x scale pixels (rounded to the nearest).
struct LayeredFrame {
  std::uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  std::size_t stride = 0;
  double scale = 1.0;
};

class LayeredSurface {
 public:
  // A buffer for a window of `size` skin units to fill, then pushed whole at the window's
  // top-left (skin units too: the backend converts both to the screen's pixels).
  // BeginLayeredFrame gives no pixels when the buffer cannot be made.
  virtual LayeredFrame BeginLayeredFrame(Size size) = 0;
  // `sameAlpha`: every pixel has the alpha it had in the previous frame (the backend may keep
  // what it derived from it, such as the window's shape).
  virtual void EndLayeredFrame(Point screenTopLeft, bool sameAlpha) = 0;
  // The last pushed frame stays on the screen and no other is expected: the backend lets go of
  // the buffer the frames were filled in where the window keeps its content without it (the
  // system holding its own copy). A later BeginLayeredFrame makes a buffer again.
  virtual void ReleaseFrameBuffer() = 0;
  // Pixels of exactly `key` are invisible and let clicks through.
  virtual void SetColourKey(Colour key) = 0;

 protected:
  ~LayeredSurface() = default;
};

}  // namespace ui::backend
