// The system fonts and colours of backends that have no system to ask (GTK, headless): the
// values of a default Windows desktop, so that the skins look the same everywhere.
#include "ui/DC.h"

namespace ui {

FontSpec MenuFont() { return {"MS Shell Dlg", 9, 400}; }
FontSpec DefaultGuiFont() { return {"MS Shell Dlg", 8, 400}; }

Colour GetSysColour(SysColour which) {
  switch (which) {
    case SysColour::ButtonFace:
      return Rgb(240, 240, 240);
    case SysColour::ButtonText:
    case SysColour::WindowText:
      return Rgb(0, 0, 0);
    case SysColour::ButtonHighlight:
    case SysColour::Window:
      return Rgb(255, 255, 255);
    case SysColour::GrayText:
      return Rgb(109, 109, 109);
  }
  return 0;
}

}  // namespace ui
