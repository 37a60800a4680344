/*
 * Keeps the external object, the host list and the hooked engine, none of them owned, and decides
 * which documents may call. A change of object or hosts is announced to the engine at once if one
 * is hooked. Otherwise the engine can read both from this controller once Hook hands it over.
 */
#include "web/CWebUIController.h"

#include "base/Trace.h"
#include "web/OperatorHosts.h"

namespace web {

void CWebUIController::SetOperatorHosts(const OperatorHosts* hosts) {
  hosts_ = hosts;
  if (engine_) engine_->ExternalChanged();
}

bool CWebUIController::IsOperatorDocument(std::string_view documentUrl) const {
  return hosts_ && hosts_->Allows(documentUrl);
}

bool CWebUIController::MayCall(std::string_view documentUrl, std::string_view method) const {
  if (external_ && IsOperatorDocument(documentUrl)) return true;
  trace::Event("external-refused").Text("url", documentUrl).Utf8("method", method).Write();
  return false;
}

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
  // Cleared first, so an Unhook that comes back in during the engine's own finds nothing to do.
  engine_ = nullptr;
  engine->Unhook();
}

}  // namespace web
