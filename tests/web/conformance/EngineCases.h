#pragma once
// The engine conformance cases: one list, registered as GoogleTest tests (suite
// "BrowserConformance", one test per case) by each engine's test program with its own driver.
#include <functional>
#include <memory>

#include "tests/web/conformance/EngineDriver.h"

namespace web::conformance {

struct EngineTraits {
  // Whether documents load in this engine here; cases that need a page are left out otherwise.
  bool loadsDocuments = true;
  // Whether the engine tells its host of the page's own full screen (the WebBrowser control
  // tells nothing).
  bool reportsPageFullScreen = true;
};

using DriverFactory = std::function<std::unique_ptr<EngineDriver>()>;

// Registers every case the engine can run; a fresh driver is made for each test. Call before
// RUN_ALL_TESTS (a namespace-scope initialiser will do). Returns true, for that initialiser.
bool RegisterEngineCases(EngineTraits traits, DriverFactory factory);

}  // namespace web::conformance
