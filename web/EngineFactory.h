#pragma once
// The engine a browser window opens its pages with, chosen at run time. The window that opens a
// page hands its browser one (CWebBrowser's constructor); the run's state holds the one the
// windows use (session::RunState::Engine()), which the application is given by main(). Each
// engine backend offers its own (web::<backend>::Engine()); web/ itself never chooses one and
// never reads the configuration.
//
// An engine's factory lives for the whole process (a function-local static of its backend), so
// browsers and the run's state hold it by reference.
#include <memory>
#include <optional>
#include <string>

#include "web/BrowserEngine.h"

namespace web {

// What the operator's configuration says about the engines; the application reads it (web/
// never reads the configuration) and hands it to the client's engine once, at start-up.
struct EngineSettings {
  std::string pageEngine;                   // "control" (or empty) or "webview2"
  std::optional<int> controlDocumentMode;   // the WebBrowser control's emulation value
  std::optional<int> controlGpuRendering;   // 0 or 1
  std::string profile;                      // names the pages' data folder (the packed gkey)
};

class EngineFactory {
 public:
  // A short name for the trace ("webbrowser", "webkitgtk", "headless").
  virtual const char* Name() const = 0;
  // A new engine for one browser window; it reports to `events`.
  virtual std::unique_ptr<BrowserEngine> CreateEngine(EngineEvents& events) const = 0;
  // Clears the engine's cache of the sites it has shown. Returns how many entries were deleted
  // where the engine counts them, else 0. User-interface thread only.
  virtual int ClearCache() const = 0;
  // The factory the run uses under `settings`, applied once at start-up. The Windows client's
  // writes the control's modes and, for "webview2", gives a factory that takes WebView2 at the
  // first page or, without a usable runtime, the control for the whole run. Others ignore it.
  virtual const EngineFactory& Configured(const EngineSettings&) const { return *this; }

 protected:
  ~EngineFactory() = default;
};

// The engine the client executable opens its pages with: its platform's (the WebBrowser
// control on Windows, WebKitGTK on Linux). Defined by the platform's engine library, which only
// the client and the tests of that engine link; everything else is handed an engine.
const EngineFactory& ClientEngine();

}  // namespace web
