// The Win32 peer's platform-control operations: check state, static pictures, combo boxes.
#include <windows.h>

#include <cstring>

#include "ui/PictureScale.h"
#include "ui/win32/Win32Native.h"
#include "ui/win32/Win32Peer.h"

namespace ui::win32 {

// Drives the native control behind hwnd_ with synchronous messages, so each result is the
// control's own answer at that moment. Combo text comes in as code page 936 and is converted to
// wide characters for the control, then back on reading. The combo calls pass on the control's
// negative error values, so a selection of -1 means none.
void Win32Peer::SetCheck(int state) { SendMessageW(hwnd_, BM_SETCHECK, static_cast<WPARAM>(state), 0); }
int Win32Peer::GetCheck() const { return static_cast<int>(SendMessageW(hwnd_, BM_GETCHECK, 0, 0)); }

void Win32Peer::SetStaticBitmap(const Bitmap& picture) {
  // In the window's device pixels: from the doubled twin, or resampled smoothly by us.
  Bitmap scaled;
  const double scale = Scale();
  // At scale 1, or for an empty picture, scaled stays empty and the picture itself is used below.
  // At 1.5 a 100 x 40 picture becomes 150 x 60: 9000 pixels, 36000 bytes to copy.
  if (scale != 1.0 && !picture.Empty()) {
    const Size device{ToDevice(picture.Width()), ToDevice(picture.Height())};
    const PictureChoice choice = PictureFor(picture, scale);
    const auto pixels =
        ResamplePremultiplied(choice.picture, {0, 0, choice.picture.Width(), choice.picture.Height()}, device);
    scaled = Bitmap(device.cx, device.cy, 32, false);  // drawn as a plain copy, as the 1x picture is
    if (!pixels.empty() && !scaled.Empty()) std::memcpy(scaled.Row(0), pixels.data(), pixels.size() * 4);
  }
  const Bitmap& bitmap = scaled.Empty() ? picture : scaled;
  GdiObject<HBITMAP> dib(MakeDib(bitmap));
  SendMessageW(hwnd_, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(dib.get()));
  // Stored only after the control has switched to the new bitmap, so the old one is not let go
  // while still on show.
  staticBitmap_ = std::move(dib);  // the control does not take it over
}

int Win32Peer::ComboInsert(int index, std::string_view cp936) {
  const std::wstring text = Wide(cp936);
  return static_cast<int>(SendMessageW(hwnd_, CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str())));
}
int Win32Peer::ComboCount() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }
int Win32Peer::ComboSelection() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }
void Win32Peer::ComboSelect(int index) { SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
std::string Win32Peer::ComboText(int index) const {
  const LRESULT length = SendMessageW(hwnd_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  // The reported length leaves out the terminator, which the control writes too: "abc" gives 3,
  // needs 4, and is cut back to 3.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(hwnd_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return Narrow(text);
}
void Win32Peer::ComboClear() { SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0); }

}  // namespace ui::win32
