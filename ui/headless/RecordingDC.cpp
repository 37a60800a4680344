/*
 * Turns drawing calls into data: each drawing override fills a DrawOp from its arguments and
 * appends it to ops, so the vector holds the calls in paint order. Fields a kind does not use keep
 * their DrawOp defaults. Nothing here clears ops, so operations pile up over repeated paints.
 */
#include "ui/headless/RecordingDC.h"

namespace ui::headless {

void RecordingDC::FillSolidRect(const Rect& rect, Colour colour) {
  DrawOp op;
  op.kind = DrawOp::Kind::Fill;
  op.rect = rect;
  op.colour = colour;
  ops.push_back(op);
}

void RecordingDC::DrawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  DrawOp op;
  op.kind = DrawOp::Kind::Bitmap;
  op.rect = dest;
  op.source = source;
  // Only the address is kept; the size and first pixel are copied beside it, so they stay readable
  // after the bitmap is gone.
  op.bitmap = &bitmap;
  op.bitmapWidth = bitmap.Width();
  op.bitmapHeight = bitmap.Height();
  if (!bitmap.Empty()) op.firstPixel = bitmap.Bgra(0, 0);
  ops.push_back(op);
}

void RecordingDC::Line(Point from, Point to, Colour colour, int width) {
  DrawOp op;
  op.kind = DrawOp::Kind::Line;
  op.from = from;
  op.to = to;
  op.colour = colour;
  op.width = width;
  ops.push_back(op);
}

void RecordingDC::DrawText(std::string_view cp936, const Rect& rect, unsigned format, const FontSpec& font,
                           Colour colour) {
  DrawOp op;
  op.kind = DrawOp::Kind::Text;
  op.text = std::string(cp936);
  op.rect = rect;
  op.format = format;
  op.font = font;
  op.colour = colour;
  ops.push_back(op);
}

void RecordingDC::DrawIcon(const Icon& icon, Point at) {
  DrawOp op;
  op.kind = DrawOp::Kind::Icon;
  // Icons are recorded as 32 by 32: one drawn at (10, 20) gives {10, 20, 42, 52}.
  op.rect = {at.x, at.y, at.x + 32, at.y + 32};
  // The resource id travels in width, which lines use for their thickness.
  op.width = icon.resourceId;
  ops.push_back(op);
}

void RecordingDC::DrawFocusRect(const Rect& rect) {
  DrawOp op;
  op.kind = DrawOp::Kind::FocusRect;
  op.rect = rect;
  ops.push_back(op);
}

void RecordingDC::DrawEdge(const Rect& rect, Edge edge) {
  DrawOp op;
  op.kind = DrawOp::Kind::Edge;
  op.rect = rect;
  op.edge = edge;
  ops.push_back(op);
}

// A fixed measure so that layouts computed from it are the same on every test machine.
int RecordingDC::MaxCharWidth(const FontSpec& font) { return font.pointSize + 3; }

}  // namespace ui::headless
