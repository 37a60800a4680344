#pragma once
// CButton: a push button, check box or radio button. With style::kButtonOwnerDraw the button is
// drawn by its class (DrawItem) and its press, capture and click behaviour is the framework's
// own (ButtonBehaviour.h), the same on every backend; otherwise the platform draws it.
#include "ui/Wnd.h"

namespace ui {

// Item state flags handed to DrawItem (the platform's ODS_* values).
namespace itemstate {
inline constexpr unsigned kSelected = 0x1;
inline constexpr unsigned kDisabled = 0x4;
inline constexpr unsigned kFocus = 0x10;
}  // namespace itemstate

class CButton : public CWnd {
 public:
  CButton();
  ~CButton() override;

  [[nodiscard]] bool Create(std::string_view caption, std::uint32_t style, const Rect& rect, CWnd* parent, int id);

  // The check state (0 or 1), through the check messages so that classes can change them.
  void SetCheck(int state) { SendMessage(msg::kSetCheck, static_cast<std::uintptr_t>(state)); }
  int GetCheck() { return static_cast<int>(SendMessage(msg::kGetCheck)); }
  // The pushed (pressed-looking) state of an owner-drawn button (the platform's SetState).
  void SetState(bool pushed);
  bool GetState() const { return pushed_; }
  bool IsOwnerDraw() const { return (GetStyle() & style::kButtonTypeMask) == style::kButtonOwnerDraw; }

  // Owner-drawn buttons: paints the button in `rect` for the item state flags.
  virtual void DrawItem(CDC& dc, const Rect& rect, unsigned itemState);

  WindowKind GetWindowKind(const CreateStruct& create) const override;
  void OnPaint(CDC& dc) override;
  bool OnEraseBkgnd(CDC& dc) override;
  void OnLButtonDown(unsigned modifiers, Point client) override;
  void OnLButtonUp(unsigned modifiers, Point client) override;
  void OnLButtonDblClk(unsigned modifiers, Point client) override;
  void OnMouseMove(unsigned modifiers, Point client) override;
  void OnKeyDown(int virtualKey, unsigned modifiers) override;
  void OnKeyUp(int virtualKey, unsigned modifiers) override;
  void OnSetFocus() override;
  void OnKillFocus() override;
  void OnEnable(bool enabled) override;
  bool OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

 protected:
  // Reports the click to the parent (after the reflection to this button).
  void NotifyClicked();

 private:
  bool pushed_ = false;
  bool spacePressed_ = false;
  int ownerDrawCheck_ = 0;
};

}  // namespace ui
