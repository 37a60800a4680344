#pragma once
// The framework draws base/'s pixel buffers (the configuration decodes the skin's pictures into
// them); inside ui/ they keep their short name.
#include "base/Bitmap.h"

namespace ui {
using base::Bitmap;
using base::PaletteEntry;
}  // namespace ui
