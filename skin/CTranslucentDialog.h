#pragma once
// CTranslucentDialog: a dialog drawn as a per-pixel-alpha window from a 32-bit picture with
// alpha, with a colour-keyed companion dialog (CStandardDialog) laid exactly over it that
// carries the real controls. It renders the picture and its translucent children into an
// image-sized premultiplied buffer and pushes it whole; it centres itself on creation, can be
// dragged by any point, stays inside the work area while moved, and owns its companion.
#include <cstdint>
#include <memory>
#include <vector>

#include "skin/CStandardDialog.h"
#include "skin/CTranslucentWnd.h"
#include "skin/IRenderListener.h"
#include "base/Bitmap.h"
#include "ui/Dialog.h"

namespace skin {

class CTranslucentDialog : public ui::CDialog, public IRenderListener {
 public:
  // `background` must be loaded: the window's size is the picture's.
  CTranslucentDialog(int templateId, std::shared_ptr<const base::Bitmap> background, ui::CWnd* parent = nullptr);
  ~CTranslucentDialog() override;

  // Rebuilds the whole buffer from the picture and the visible children and pushes it.
  void RenderLayered();
  void AttachChild(CTranslucentWnd* child);
  void DetachChild(CTranslucentWnd* child);
  // Folds several child changes into one render.
  void BeginBatch();
  void EndBatch();
  // Lets go of the picture once a frame without translucent children has been pushed (with the
  // surface's buffer): the window keeps showing that frame, later renders do nothing. For a
  // window whose picture never changes and whose SetUpChildren attaches no translucent child.
  void SetReleasePictureWhenPushed(bool on) { releasePictureWhenPushed_ = on; }
  bool HasPicture() const { return background_ != nullptr; }
  void SetDragAnywhere(bool on) { dragAnywhere_ = on; }

  void RenderRequested(CTranslucentWnd* child) override;

  CStandardDialog* Companion() const { return companion_.get(); }
  const std::vector<CTranslucentWnd*>& TranslucentChildren() const { return children_; }
  bool IsBatching() const { return batching_; }

 protected:
  // A new companion (constructed, its window not yet created) whose parent is this dialog, or
  // null for none. The dialog owns it.
  virtual std::unique_ptr<CStandardDialog> MakeCompanion() = 0;
  // Creates and attaches translucent children; runs once, just before the first render.
  virtual void SetUpChildren() = 0;

  void PreCreateWindow(ui::CreateStruct& create) override;
  int OnCreate(ui::CreateStruct& create) override;
  bool OnInitDialog() override;
  bool OnEraseBkgnd(ui::CDC& dc) override;
  void OnMove(ui::Point topLeft) override;
  void OnMoving(ui::Rect& proposed) override;
  void OnLButtonDown(unsigned modifiers, ui::Point client) override;

 private:
  std::shared_ptr<const base::Bitmap> background_;
  bool dragAnywhere_ = true;
  bool batching_ = false;
  bool releasePictureWhenPushed_ = false;
  std::unique_ptr<CStandardDialog> companion_;
  std::vector<CTranslucentWnd*> children_;  // not owned
  // What the last push was made of.
  bool pushedOnce_ = false;
  bool childrenPaintedLast_ = false;
  std::shared_ptr<const base::Bitmap> pushedBackground_;
};

}  // namespace skin
