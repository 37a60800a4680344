/*
 * Keeps a child's visible and disabled flags in step with its window style and asks the render
 * listener for a new frame when one of them flips. PreSubclassWindow seeds both flags, so
 * ShowWindow and OnEnable have something to compare against.
 */
#include "skin/CTranslucentWnd.h"

namespace skin {

CTranslucentWnd::CTranslucentWnd() = default;
CTranslucentWnd::~CTranslucentWnd() { DestroyWindow(); }

bool CTranslucentWnd::ShowWindow(ui::ShowCommand command) {
  const bool result = CWnd::ShowWindow(command);
  // Read back after the base call, so a command that leaves the style as it was requests no
  // render.
  const bool visible = (GetStyle() & ui::style::kVisible) != 0;
  if (visible != visible_) {
    visible_ = visible;
    NotifyRenderListener();
  }
  return result;
}

void CTranslucentWnd::NotifyRenderListener() {
  if (renderListener_) renderListener_->RenderRequested(this);
}

void CTranslucentWnd::ReleaseStateImage(std::size_t index) {
  if (index < stateImages_.size()) stateImages_[index].reset();
}

void CTranslucentWnd::StateChanged() { NotifyRenderListener(); }

void CTranslucentWnd::PreSubclassWindow() {
  // Read from the style, without a notification.
  visible_ = (GetStyle() & ui::style::kVisible) != 0;
  disabled_ = (GetStyle() & ui::style::kDisabled) != 0;
}

void CTranslucentWnd::OnEnable(bool enabled) {
  if (disabled_ == !enabled) return;
  disabled_ = !enabled;
  StateChanged();
}

}  // namespace skin
