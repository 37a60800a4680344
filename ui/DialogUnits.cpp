
#include "ui/DialogTemplate.h"

namespace ui {

Size DialogBaseUnits(std::string_view fontFace, int pointSize) {
  // The platform's dialog manager measures the template font: the average width of the Latin
  // letters and the character height at 96 dots per inch. The fonts of our templates have
  // fixed, known measures; other fonts get the usual proportions of a sans-serif face.
  const int pixels = (pointSize * 96 + 36) / 72;
  if (fontFace == "\xCB\xCE\xCC\xE5" || fontFace == "SimSun") return {pixels / 2, pixels};  // 宋体: half-width Latin
  if (fontFace == "MS Shell Dlg" || fontFace == "MS Shell Dlg 2") return {(pixels + 1) / 2, pixels + 2};
  return {(pixels + 1) / 2, pixels + 2};
}

Rect DialogUnitsToPixels(const Rect& units, Size baseUnits) {
  // MulDiv rounding, as the platform's MapDialogRect.
  auto scale = [](int value, int base, int divisor) {
    const long long product = static_cast<long long>(value) * base;
    const long long half = divisor / 2;
    return static_cast<int>(product >= 0 ? (product + half) / divisor : -((-product + half) / divisor));
  };
  return {scale(units.left, baseUnits.cx, 4), scale(units.top, baseUnits.cy, 8), scale(units.right, baseUnits.cx, 4),
          scale(units.bottom, baseUnits.cy, 8)};
}

}  // namespace ui
