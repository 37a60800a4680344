/*
 * Draws a one-pixel raised or sunken edge using only FillSolidRect, so it works on whatever CDC it
 * is given.
 */
#include "ui/DC.h"

namespace ui {

void DrawFrameEdge(CDC& dc, const Rect& rect, Edge edge) {
  const Colour light = GetSysColour(SysColour::ButtonHighlight);
  const Colour dark = Rgb(105, 105, 105);  // the 3-D dark shadow of the platform's standard look
  const Colour topLeft = edge == Edge::Raised ? light : dark;
  const Colour bottomRight = edge == Edge::Raised ? dark : light;
  dc.FillSolidRect({rect.left, rect.top, rect.right, rect.top + 1}, topLeft);
  dc.FillSolidRect({rect.left, rect.top, rect.left + 1, rect.bottom}, topLeft);
  // The bottom and right sides come last and so own the two corners they share with the top and
  // left.
  dc.FillSolidRect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
  dc.FillSolidRect({rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
}

}  // namespace ui
