#include "web/CWebUIController.h"

namespace web {

void CWebUIController::SetExternal(ExternalObject* external) {
  external_ = external;
  if (engine_) engine_->ExternalChanged();
}

bool CWebUIController::Hook(BrowserEngine& engine) {
  if (engine_ && engine_ != &engine) Unhook();
  if (!engine.Hook(*this)) return false;
  engine_ = &engine;
  return true;
}

void CWebUIController::Unhook() {
  if (!engine_) return;
  BrowserEngine* engine = engine_;
  engine_ = nullptr;
  engine->Unhook();
}

}  // namespace web
