#pragma once
// What the engine conformance cases need from an engine's test program: an owner window, a
// way to make the engine ask for navigations and make calls of window.external as a page would,
// and a look at whether the view is drawn. Each engine's test program implements one driver;
// the cases in EngineCases.cpp run over it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "web/ScriptValue.h"

namespace ui {
class CWnd;
}

namespace web {
class CWebBrowserEx;
class EngineFactory;
}

namespace web::conformance {

// What a page got when its script called window.external.<method>(...).
enum class ExternalOutcome {
  kNoExternal,  // the page has no window.external
  kNoMethod,    // window.external has no such method (script gets a TypeError)
  kCalled,      // the call reached the object
  kNoAnswer,    // the page never gave its answer: its browser was destroyed during the call
};

struct ViewState {
  int width = 0;   // the engine's view, in pixels
  int height = 0;
  bool drawing = false;  // the view is shown and painted
};

class EngineDriver {
 public:
  virtual ~EngineDriver() = default;

  // The engine under test: every browser a case makes is made with it.
  virtual const web::EngineFactory& Engine() = 0;
  // The visible top-level window the cases create their browsers in.
  virtual ui::CWnd& Owner() = 0;
  // Called once for every browser a case creates, right after Create.
  virtual void Attach(web::CWebBrowserEx& browser) = 0;

  // Loads the test page into the top-level document and waits until it is complete. Engines
  // that load no document (the WebBrowser control under Wine) return true at once.
  virtual bool LoadPage(web::CWebBrowserEx& browser) = 0;
  // The address of that page as the owner's events name it; empty when no document loads.
  virtual std::string PageAddress() = 0;
  // An address on the host of the documents CallExternal calls from: the cases make that host
  // the operator's, so that those documents get window.external.
  virtual std::string OperatorAddress() { return PageAddress(); }

  // Makes the engine ask for a navigation of the top-level document (or of a new frame) to an
  // address on the page's server with `query` as its query; returns the address the owner's
  // before-navigate event will carry. The owner may destroy the browser meanwhile: a driver
  // touches it only before it asks.
  virtual std::string RequestNavigation(web::CWebBrowserEx& browser, const std::string& query) = 0;
  virtual std::string RequestFrameNavigation(web::CWebBrowserEx& browser, const std::string& query) = 0;

  // window.external.<method>(arguments...) as the current page's script makes it, arguments
  // in script order. Same rule as above if the object's handler destroys the browser.
  virtual ExternalOutcome CallExternal(web::CWebBrowserEx& browser, std::string_view method,
                                       const web::Arguments& arguments) = 0;

  // window.open(url) as the current page's script makes it right after the player's click.
  virtual void RequestNewWindow(web::CWebBrowserEx& browser, const std::string& url) = 0;
  // element.requestFullscreen() as the current page's script makes it after a click; only for
  // engines whose traits say they report it.
  virtual void RequestPageFullScreen(web::CWebBrowserEx&) {}

  virtual ViewState View(web::CWebBrowserEx& browser) = 0;
  // The viewport (width and height) the current page had when it loaded; no value from
  // engines that load no document.
  virtual std::optional<std::pair<int, int>> ViewportAtLoad(web::CWebBrowserEx& browser) = 0;

  // Runs the engine's events until `done` or the time is up; returns done().
  virtual bool PumpUntil(const std::function<bool()>& done, int milliseconds) = 0;
};

}  // namespace web::conformance
