#include "skin/CTranslucentDialog.h"

#include <algorithm>

#include "res/Resources.h"
#include "skin/LayeredGeometry.h"
#include "ui/FrameDC.h"
#include "ui/PictureScale.h"
#include "ui/Screen.h"
#include "ui/LayeredSurface.h"

namespace skin {

CTranslucentDialog::CTranslucentDialog(int templateId, std::shared_ptr<const base::Bitmap> background,
                                       ui::CWnd* parent)
    : CDialog(res::FindDialogTemplate(templateId), parent), background_(std::move(background)) {}

CTranslucentDialog::~CTranslucentDialog() {
  // The companion's window goes with this window (it is owned); then the object.
  DestroyWindow();
  companion_.reset();
  // The children are not ours and may already be gone (members of a subclass are): the list is
  // only emptied.
  children_.clear();
}

void CTranslucentDialog::PreCreateWindow(ui::CreateStruct& create) {
  // Some platforms fix a window's pixel format when it is made: ask for alpha from the start.
  create.exStyle |= ui::exstyle::kLayered;
}

int CTranslucentDialog::OnCreate(ui::CreateStruct& create) {
  const ui::Size image{background_ ? background_->Width() : 0, background_ ? background_->Height() : 0};
  // Centred with the frame of the current style, though the window gets the bare picture size.
  const ui::Rect framed = ui::AdjustWindowRect({0, 0, image.cx, image.cy}, GetStyle(), GetExStyle());
  const ui::Point topLeft = CentreOnWorkArea(framed.GetSize(), ui::GetWorkArea());
  if (CDialog::OnCreate(create) == -1) return -1;
  companion_ = MakeCompanion();
  // A companion the platform refuses is dropped: the picture still shows and the window closes.
  if (companion_ && !companion_->Create(this)) companion_.reset();
  if (companion_) companion_->ShowWindow(ui::ShowCommand::Show);
  ModifyStyle(ui::style::kCaption, ui::style::kPopup);
  MoveWindow(ui::Rect::FromPointSize(topLeft, image), true);  // the companion follows (OnMove)
  if (companion_ && companion_->IsWindow()) companion_->SetWindowSize(image);
  return 0;
}

bool CTranslucentDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetUpChildren();
  RenderLayered();
  return true;
}

void CTranslucentDialog::RenderLayered() {
  if (!background_ || background_->Empty() || !IsWindow()) return;
  const int width = background_->Width();
  const int height = background_->Height();
  if (!(GetExStyle() & ui::exstyle::kLayered)) ModifyStyleEx(0, ui::exstyle::kLayered);
  ui::backend::LayeredSurface* surface = Surface();
  if (!surface) return;
  const ui::backend::LayeredFrame frame = surface->BeginLayeredFrame({width, height});
  if (!frame.pixels) return;  // no buffer: the window keeps its previous content
  // The picture covers the whole buffer: drawn over transparent black it is its premultiplied
  // copy. The buffer is in device pixels: at 150 % and more the picture's doubled twin, when the
  // skin has one; any size but the picture's own is resampled smoothly.
  const ui::PictureChoice picture = ui::PictureFor(*background_, frame.scale);
  ui::FillFrameFrom(picture.picture, frame.pixels, frame.stride, frame.width, frame.height);
  bool childrenPainted = false;
  if (!children_.empty()) {
    ui::FrameDC dc(frame.pixels, frame.width, frame.height, frame.stride, frame.scale);
    for (CTranslucentWnd* child : children_) {
      if (!child->IsVisibleState()) continue;
      child->PaintInto(dc);
      childrenPainted = true;
    }
  }
  // The picture alone gives the same alpha every time: the backend may keep what it derived.
  const bool sameAlpha = pushedOnce_ && !childrenPainted && !childrenPaintedLast_ && pushedBackground_ == background_;
  surface->EndLayeredFrame(GetWindowRect().TopLeft(), sameAlpha);
  pushedOnce_ = true;
  childrenPaintedLast_ = childrenPainted;
  pushedBackground_ = background_;
  if (releasePictureWhenPushed_ && children_.empty()) {
    // Nothing can change this frame any more: the decoded picture (3.8 MB for the launcher)
    // and the buffer it was pushed from are not needed again.
    background_.reset();
    pushedBackground_.reset();
    surface->ReleaseFrameBuffer();
  }
}

void CTranslucentDialog::AttachChild(CTranslucentWnd* child) {
  child->SetRenderListener(this);
  children_.push_back(child);
}

void CTranslucentDialog::DetachChild(CTranslucentWnd* child) {
  child->SetRenderListener(nullptr);
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it != children_.end()) children_.erase(it);
}

void CTranslucentDialog::BeginBatch() {
  if (batching_) EndBatch();
  batching_ = true;
}

void CTranslucentDialog::EndBatch() {
  if (!batching_) return;
  RenderLayered();
  batching_ = false;
}

void CTranslucentDialog::RenderRequested(CTranslucentWnd* /*child*/) {
  if (!batching_) RenderLayered();
}

bool CTranslucentDialog::OnEraseBkgnd(ui::CDC& /*dc*/) { return true; }

void CTranslucentDialog::OnMove(ui::Point topLeft) {
  CDialog::OnMove(topLeft);
  if (companion_ && companion_->IsWindow()) companion_->SetWindowPosition(topLeft);
}

void CTranslucentDialog::OnMoving(ui::Rect& proposed) { proposed = ClampToWorkArea(proposed, ui::GetWorkArea()); }

void CTranslucentDialog::OnLButtonDown(unsigned modifiers, ui::Point client) {
  if (dragAnywhere_) BeginMoveDrag();
  CDialog::OnLButtonDown(modifiers, client);
}

}  // namespace skin
