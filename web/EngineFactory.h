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

#include "web/BrowserEngine.h"

namespace web {

class EngineFactory {
 public:
  // A short name for the trace ("webbrowser", "webkitgtk", "headless").
  virtual const char* Name() const = 0;
  // A new engine for one browser window; it reports to `events`.
  virtual std::unique_ptr<BrowserEngine> CreateEngine(EngineEvents& events) const = 0;
  // Clears the engine's cache of the sites it has shown. Returns how many entries were deleted
  // where the engine counts them, else 0. User-interface thread only.
  virtual int ClearCache() const = 0;

 protected:
  ~EngineFactory() = default;
};

// The engine the client executable opens its pages with: its platform's (the WebBrowser
// control on Windows, WebKitGTK on Linux). Defined by the platform's engine library, which only
// the client and the tests of that engine link; everything else is handed an engine.
const EngineFactory& ClientEngine();

}  // namespace web
