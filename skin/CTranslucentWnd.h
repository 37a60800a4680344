#pragma once
// CTranslucentWnd: a child control with no look of its own on screen; it paints into its
// per-pixel-alpha dialog's buffer (PaintInto) and asks the dialog to render when its visible
// or enabled state changes.
#include <cstddef>
#include <memory>
#include <vector>

#include "skin/IRenderListener.h"
#include "base/Bitmap.h"
#include "ui/Wnd.h"

namespace skin {

class CTranslucentWnd : public ui::CWnd {
 public:
  CTranslucentWnd();
  ~CTranslucentWnd() override;

  // Shows or hides the window; a change of the visible style notifies the listener once.
  bool ShowWindow(ui::ShowCommand command);
  void NotifyRenderListener();
  // Releases state image `index` if there is one.
  void ReleaseStateImage(std::size_t index);

  void SetRenderListener(IRenderListener* listener) { renderListener_ = listener; }
  IRenderListener* RenderListener() const { return renderListener_; }
  bool IsDisabledState() const { return disabled_; }
  bool IsVisibleState() const { return visible_; }

  // Draws the current look at the child's own place within the dialog.
  virtual void PaintInto(ui::CDC& dc) = 0;
  // The enabled state changed; the default asks the dialog to render.
  virtual void StateChanged();

  void PreSubclassWindow() override;
  void OnEnable(bool enabled) override;

 protected:
  std::vector<std::unique_ptr<base::Bitmap>> stateImages_;

 private:
  IRenderListener* renderListener_ = nullptr;  // not owned
  bool disabled_ = false;
  bool visible_ = true;
};

}  // namespace skin
