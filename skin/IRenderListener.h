#pragma once
// How a translucent child tells its per-pixel-alpha dialog that its look changed.
namespace skin {

class CTranslucentWnd;

class IRenderListener {
 public:
  virtual ~IRenderListener() = default;
  // `child` is the child whose state changed; implementations may ignore it.
  virtual void RenderRequested(CTranslucentWnd* child) = 0;
};

}  // namespace skin
