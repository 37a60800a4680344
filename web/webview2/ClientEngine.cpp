// The Windows client's engine: the WebBrowser control, or WebView2 when the operator chose it
// (pageEngine=webview2), decided once per process at the first page: without a usable runtime
// (none, too old, its environment does not start) the control serves the whole run, and the
// trace says why. Here too the control's modes are written at start-up (ControlFeatureKeys.h).
#include <windows.h>

#include <shlobj.h>

#include <string>

#include "base/Trace.h"
#include "sys/win32/Text.h"
#include "web/EngineFactory.h"
#include "web/win32/BrowserWin32.h"
#include "web/win32/ControlFeatureKeys.h"
#include "web/webview2/WebView2Engine.h"

namespace web::webview2 {
namespace {

// The pages' data folder of one operator's game for this Windows user:
// %LOCALAPPDATA%\Tamsel\WebView2\<profile>, the profile's characters that cannot stand in a file
// name written as _XX.
std::string DataFolder(const std::string& profile) {
  PWSTR local = nullptr;
  std::wstring base;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local)) && local) base = local;
  CoTaskMemFree(local);
  if (base.empty()) return {};
  std::string name;
  for (unsigned char c : profile.substr(0, 64)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (plain) {
      name += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      name += '_';
      name += kHex[c >> 4];
      name += kHex[c & 15];
    }
  }
  if (name.empty()) name = "default";
  return ::win32::Narrow(base, CP_UTF8) + "\\Tamsel\\WebView2\\" + name;
}

// Takes WebView2 at the first engine it makes, or the control.
class ChosenEngine final : public web::EngineFactory {
 public:
  const char* Name() const override { return chosen_ ? chosen_->Name() : "webview2"; }
  std::unique_ptr<web::BrowserEngine> CreateEngine(web::EngineEvents& events) const override {
    return Chosen().CreateEngine(events);
  }
  int ClearCache() const override { return chosen_ ? chosen_->ClearCache() : 0; }

 private:
  const web::EngineFactory& Chosen() const {
    if (chosen_) return *chosen_;
    std::string why;
    if (StartEnvironment(why)) {
      chosen_ = &Engine();
      trace::Event("page-engine").Utf8("chosen", "webview2").Write();
    } else {
      chosen_ = &web::win32::ControlEngine();
      trace::Event("page-engine").Utf8("chosen", chosen_->Name()).Utf8("why", why).Write();
    }
    return *chosen_;
  }
  mutable const web::EngineFactory* chosen_ = nullptr;
};

class WindowsClientEngine final : public web::EngineFactory {
 public:
  const char* Name() const override { return web::win32::ControlEngine().Name(); }
  std::unique_ptr<web::BrowserEngine> CreateEngine(web::EngineEvents& events) const override {
    return web::win32::ControlEngine().CreateEngine(events);
  }
  int ClearCache() const override { return web::win32::ControlEngine().ClearCache(); }

  const web::EngineFactory& Configured(const web::EngineSettings& settings) const override {
    web::win32::ControlFeatureSettings features;
    if (settings.controlDocumentMode) features.documentMode = static_cast<DWORD>(*settings.controlDocumentMode);
    if (settings.controlGpuRendering) features.gpuRendering = static_cast<DWORD>(*settings.controlGpuRendering);
    web::win32::ApplyControlFeatures(features, web::win32::ExecutableFileName());
    if (settings.pageEngine == "webview2") {
      SetUserDataFolder(DataFolder(settings.profile));
      static const ChosenEngine chosen;
      return chosen;
    }
    if (!settings.pageEngine.empty() && settings.pageEngine != "control") {
      trace::Event("page-engine").Utf8("chosen", Name()).Text("unknown", settings.pageEngine).Write();
    }
    return web::win32::ControlEngine();
  }
};

}  // namespace
}  // namespace web::webview2

namespace web {

const EngineFactory& ClientEngine() {
  static const webview2::WindowsClientEngine engine;
  return engine;
}

}  // namespace web
