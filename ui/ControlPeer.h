#pragma once
// The operations of a platform control (check box, radio button, static picture, combo box) that
// the portable control classes call on their backend. Texts are code page 936.
#include <string>
#include <string_view>

#include "ui/Bitmap.h"

namespace ui::backend {

class ControlPeer {
 public:
  virtual void SetCheck(int state) = 0;
  virtual int GetCheck() const = 0;
  virtual void SetStaticBitmap(const Bitmap& bitmap) = 0;
  virtual int ComboInsert(int index, std::string_view cp936) = 0;
  virtual int ComboCount() const = 0;
  virtual int ComboSelection() const = 0;
  virtual void ComboSelect(int index) = 0;
  virtual std::string ComboText(int index) const = 0;
  virtual void ComboClear() = 0;

 protected:
  ~ControlPeer() = default;
};

}  // namespace ui::backend
