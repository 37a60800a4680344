#include "ui/win32/Win32DC.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>
#include <cstdint>

#include "ui/PictureScale.h"
#include "ui/PixelOps.h"
#include "ui/win32/Win32Native.h"
#include "ui/win32/Win32Peer.h"

namespace ui::win32 {
namespace {

// Whatever influences the created font must be in this key and in its comparison, or two different
// descriptions would share one cached font.
struct FontKey {
  std::string face;
  int points;
  int weight;
  bool operator<(const FontKey& o) const {
    return std::tie(face, points, weight) < std::tie(o.face, o.points, o.weight);
  }
};

// Fonts and brushes made for descriptions and colours, kept for the life of the process (the
// windows ask for the same few again and again).
std::map<FontKey, GdiObject<HFONT>>& Fonts() {
  static std::map<FontKey, GdiObject<HFONT>> fonts;
  return fonts;
}
std::map<Colour, GdiObject<HBRUSH>>& Brushes() {
  static std::map<Colour, GdiObject<HBRUSH>> brushes;
  return brushes;
}

// A DIB header for a bitmap laid out as base::Bitmap keeps it (rows top-down), with its palette.
struct DibInfo {
  // The palette has to follow the header directly, as in a BITMAPINFO, because DrawBitmap passes
  // the whole struct under that type.
  BITMAPINFOHEADER header{};
  RGBQUAD palette[256]{};
};

DibInfo InfoFor(const Bitmap& bitmap) {
  DibInfo info;
  info.header = TopDownDibHeader(bitmap.Width(), bitmap.Height(), bitmap.BitsPerPixel());
  const auto& palette = bitmap.Palette();
  // Capped at 256, the size of the table, so a longer palette cannot write past its end.
  info.header.biClrUsed = static_cast<DWORD>(std::min<std::size_t>(palette.size(), 256));
  for (std::size_t i = 0; i < info.header.biClrUsed; ++i) {
    info.palette[i] = {palette[i].blue, palette[i].green, palette[i].red, 0};
  }
  return info;
}

}  // namespace

BITMAPINFOHEADER TopDownDibHeader(int width, int height, int bitsPerPixel) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  header.biHeight = -height;  // a negative height: the first row is the top one
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bitsPerPixel);
  header.biCompression = BI_RGB;
  return header;
}

HFONT FontFor(const FontSpec& font) {
  auto& fonts = Fonts();
  const FontKey key{font.face, font.pointSize, font.weight};
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second.get();
  LOGFONTW lf{};
  // In skin units (96 DPI): a drawing surface of a window at another scale maps them to its
  // device pixels, so that the text is drawn at the device's resolution.
  lf.lfHeight = -MulDiv(font.pointSize, 96, 72);
  lf.lfWeight = font.weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::wstring face = Wide(font.face);
  lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
  HFONT handle = CreateFontIndirectW(&lf);
  fonts.emplace(key, GdiObject<HFONT>(handle));
  return handle;
}

// The cache owns the brush, as with FontFor. The colour is used as a COLORREF without conversion.
HBRUSH BrushFor(Colour colour) {
  auto& brushes = Brushes();
  auto it = brushes.find(colour);
  if (it != brushes.end()) return it->second.get();
  HBRUSH brush = CreateSolidBrush(colour);
  brushes.emplace(colour, GdiObject<HBRUSH>(brush));
  return brush;
}

Win32DC::Win32DC(HDC dc, double scale) : dc_(dc), scale_(scale) {
  if (scale_ == 1.0) return;
  saved_ = SaveDC(dc_);
  SetGraphicsMode(dc_, GM_ADVANCED);
  const XFORM transform{static_cast<FLOAT>(scale_), 0, 0, static_cast<FLOAT>(scale_), 0, 0};
  SetWorldTransform(dc_, &transform);
}

Win32DC::~Win32DC() {
  if (saved_) RestoreDC(dc_, saved_);
}

void Win32DC::DrawScaledBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  const PictureChoice choice = PictureFor(bitmap, scale_);
  const Rect from =
      ToDevice(source, choice.pictureScale).Intersect({0, 0, choice.picture.Width(), choice.picture.Height()});
  const Rect to = ToDevice(dest, scale_);
  if (from.IsEmpty() || to.IsEmpty()) return;
  const std::vector<std::uint32_t> pixels = ResamplePremultiplied(choice.picture, from, to.GetSize());
  if (pixels.empty()) return;
  BITMAPINFO info{};
  info.bmiHeader = TopDownDibHeader(to.Width(), to.Height(), 32);
  void* bits = nullptr;
  GdiObject<HBITMAP> dib(CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib) return;
  std::memcpy(bits, pixels.data(), pixels.size() * sizeof pixels[0]);
  MemoryDC memory(dc_);
  SelectedObject selected(memory.get(), dib.get());
  // One to one in device pixels: the world transform is set aside for the copy.
  ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY);
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc_, to.left, to.top, to.Width(), to.Height(), memory.get(), 0, 0, to.Width(), to.Height(), blend);
  const XFORM transform{static_cast<FLOAT>(scale_), 0, 0, static_cast<FLOAT>(scale_), 0, 0};
  SetWorldTransform(dc_, &transform);
}

// An opaque ExtTextOutW with no text fills the rectangle with the background colour, which saves
// making a brush.
void Win32DC::FillSolidRect(const Rect& rect, Colour colour) {
  const COLORREF previous = SetBkColor(dc_, colour);
  const RECT r{rect.left, rect.top, rect.right, rect.bottom};
  ExtTextOutW(dc_, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  SetBkColor(dc_, previous);
}

void Win32DC::DrawBitmap(const Bitmap& bitmap, const Rect& dest, const Rect& source) {
  if (bitmap.Empty() || dest.IsEmpty() || source.IsEmpty()) return;
  if (scale_ != 1.0) {
    DrawScaledBitmap(bitmap, dest, source);
    return;
  }
  if (bitmap.BitsPerPixel() == 32 && bitmap.HasAlpha()) {
    // AlphaBlend wants premultiplied pixels in a DIB section selected into a memory DC.
    const Bitmap premultiplied = ToPremultiplied(bitmap);
    BITMAPINFO info{};
    info.bmiHeader = TopDownDibHeader(premultiplied.Width(), premultiplied.Height(), 32);
    void* bits = nullptr;
    GdiObject<HBITMAP> dib(CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib) return;
    std::memcpy(bits, premultiplied.Row(0), premultiplied.Stride() * static_cast<std::size_t>(premultiplied.Height()));
    MemoryDC memory(dc_);
    SelectedObject selected(memory.get(), dib.get());
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(dc_, dest.left, dest.top, dest.Width(), dest.Height(), memory.get(), source.left, source.top,
               source.Width(), source.Height(), blend);
    return;
  }
  const DibInfo info = InfoFor(bitmap);
  const int previousMode = SetStretchBltMode(dc_, COLORONCOLOR);  // nearest pixel, no smoothing
  // StretchDIBits counts source rows from the bottom of the image even for top-down bitmaps.
  StretchDIBits(dc_, dest.left, dest.top, dest.Width(), dest.Height(), source.left,
                bitmap.Height() - source.bottom, source.Width(), source.Height(), bitmap.Pixels().data(),
                reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
  SetStretchBltMode(dc_, previousMode);
}

// LineTo leaves out the end point: a line of width 1 from (0, 0) to (10, 0) colours x from 0 to 9.
void Win32DC::Line(Point from, Point to, Colour colour, int width) {
  GdiObject<HPEN> pen(CreatePen(PS_SOLID, width, colour));
  SelectedObject selected(dc_, pen.get());
  MoveToEx(dc_, from.x, from.y, nullptr);
  LineTo(dc_, to.x, to.y);
}

void Win32DC::DrawText(std::string_view cp936, const Rect& rect, unsigned format, const FontSpec& font, Colour colour) {
  std::wstring text = Wide(cp936);
  SelectedObject selected(dc_, FontFor(font));
  // Keeps what is already painted behind the letters; the default mode would fill their cells with
  // the background colour.
  const int previousMode = SetBkMode(dc_, TRANSPARENT);
  const COLORREF previousColour = SetTextColor(dc_, colour);
  RECT r{rect.left, rect.top, rect.right, rect.bottom};
  ::DrawTextW(dc_, text.data(), static_cast<int>(text.size()), &r, format);
  SetTextColor(dc_, previousColour);
  SetBkMode(dc_, previousMode);
}

void Win32DC::DrawIcon(const Icon& icon, Point at) {
  // LoadIconW returns a shared icon that must not be destroyed, so the handle is simply dropped.
  // An unknown resource id draws nothing.
  if (HICON handle = LoadIconW(ModuleInstance(), MAKEINTRESOURCEW(icon.resourceId))) ::DrawIcon(dc_, at.x, at.y, handle);
}

// The rectangle is drawn with XOR, so drawing the same one a second time removes it.
void Win32DC::DrawFocusRect(const Rect& rect) {
  const RECT r{rect.left, rect.top, rect.right, rect.bottom};
  ::DrawFocusRect(dc_, &r);
}

void Win32DC::DrawEdge(const Rect& rect, Edge edge) {
  RECT r{rect.left, rect.top, rect.right, rect.bottom};
  ::DrawEdge(dc_, &r, edge == Edge::Raised ? EDGE_RAISED : EDGE_SUNKEN, BF_RECT);
}

// The font must be selected before measuring, since GetTextMetricsW describes the DC's current
// font. The width is in the DC's logical units.
int Win32DC::MaxCharWidth(const FontSpec& font) {
  SelectedObject selected(dc_, FontFor(font));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  return metrics.tmMaxCharWidth;
}

}  // namespace ui::win32

namespace ui {
namespace {

// Reverses the height calculation of FontFor: a height of -12 at 96 dots per inch becomes
// MulDiv(12, 72, 96) = 9 points. The sign is dropped, and a weight of 0, which means unspecified,
// becomes the normal 400.
FontSpec SpecOf(const LOGFONTW& lf) {
  win32::WindowDC screen(nullptr);
  const int dpi = GetDeviceCaps(screen.get(), LOGPIXELSY);
  const int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  return {win32::Narrow(lf.lfFaceName), dpi > 0 ? MulDiv(height, 72, dpi) : 9, lf.lfWeight ? lf.lfWeight : 400};
}

}  // namespace

// Falls back to a fixed description when the system does not report its metrics.
FontSpec MenuFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return {"MS Shell Dlg", 9, 400};
  return SpecOf(metrics.lfMenuFont);
}

FontSpec DefaultGuiFont() {
  LOGFONTW lf{};
  if (!GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf)) return {"MS Shell Dlg", 8, 400};
  return SpecOf(lf);
}

Colour GetSysColour(SysColour which) {
  switch (which) {
    case SysColour::ButtonFace:
      return GetSysColor(COLOR_BTNFACE);
    case SysColour::ButtonText:
      return GetSysColor(COLOR_BTNTEXT);
    case SysColour::ButtonHighlight:
      return GetSysColor(COLOR_BTNHIGHLIGHT);
    case SysColour::GrayText:
      return GetSysColor(COLOR_GRAYTEXT);
    case SysColour::Window:
      return GetSysColor(COLOR_WINDOW);
    case SysColour::WindowText:
      return GetSysColor(COLOR_WINDOWTEXT);
  }
  // Reached only by a value outside the cases above; it gives black.
  return 0;
}

}  // namespace ui
