#pragma once
// Test side of the headless browser engine: the engine behind every CWebBrowser a unit test
// makes with Engine(). It records what the client asks of it, and the test plays the page: loads (with their
// before-navigate, navigate-complete and document-complete events), documents with script
// functions, and calls of window.external.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Geometry.h"
#include "web/BrowserEngine.h"
#include "web/ExternalObject.h"

namespace web {
class CWebBrowser;
}

namespace web {
class EngineFactory;
}

namespace web::headless {

// The fake engine as a choice the windows are handed (web/EngineFactory.h): what unit tests
// give their browsers and the run's state.
const web::EngineFactory& Engine();

// A page's document: global functions the test defines.
class FakeDocument : public web::Document, public std::enable_shared_from_this<FakeDocument> {
 public:
  // Returns the function's value; no value means the function throws.
  using Function = std::function<std::optional<web::Value>(const std::vector<std::string>& arguments)>;
  struct Call {
    std::string name;
    std::vector<std::string> arguments;
  };

  explicit FakeDocument(bool html = true) : html_(html) {}
  void Define(std::string name, Function function) { functions_[std::move(name)] = std::move(function); }
  const std::vector<Call>& Calls() const { return calls_; }

  bool IsHtml() const override { return html_; }
  std::shared_ptr<web::ScriptObject> Script() override;

 private:
  friend class FakeScript;
  bool html_;
  std::map<std::string, Function> functions_;
  std::vector<Call> calls_;
};

// The text the fake gives for a function the page does not define (the system's text for an
// unknown name).
inline constexpr char kUnknownNameText[] = "Unknown name.";

// Whether the fakes made from now on play the WebBrowser control, which needs a blank document
// before it is hooked (true, the default), or WebKitGTK, which needs none. A test that changes
// it sets it back.
void SetBlankDocumentFirst(bool needed);

class FakeBrowser : public web::BrowserEngine {
 public:
  explicit FakeBrowser(web::EngineEvents& events);

  // The fake behind a browser window; null when it has none.
  static FakeBrowser* Of(web::CWebBrowser& browser);

  // ---- what the client asked
  const std::vector<std::string>& Navigations() const { return navigations_; }
  // The client's own pages shown (ShowPage), in order; code page 936.
  const std::vector<std::string>& ShownPages() const { return shownPages_; }
  // What each top-level document saw when it started: its address, its viewport (the host
  // window's size then) and whether the host drew it.
  struct LoadView {
    std::string url;
    ui::Size viewport;
    bool drawn = false;
  };
  const std::vector<LoadView>& LoadViews() const { return loadViews_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Silent() const { return silent_; }
  bool Hooked() const { return controller_ != nullptr; }
  // The object the page sees as window.external: the controller's, while hooked.
  web::ExternalObject* PageExternal() const;

  // ---- the page
  // A navigation of the top-level document: before-navigate, and unless cancelled,
  // navigate-complete and document-complete; `document` becomes the current one. Returns
  // whether the navigation went ahead.
  bool Load(std::string_view url, std::shared_ptr<FakeDocument> document = std::make_shared<FakeDocument>());
  // A top-level navigation that fails (refused, an HTTP error, no answer): before-navigate,
  // and unless cancelled, the engine's error with `cause`. Returns whether it went ahead.
  bool Fail(std::string_view url, std::string_view cause);
  // The same for a frame of the current page.
  bool LoadFrame(std::string_view url, std::shared_ptr<FakeDocument> document = std::make_shared<FakeDocument>());
  // window.external.<name>(arguments) as script of the top-level document makes it: no value
  // when the page has no window.external (none set, not hooked, or a document that is not the
  // operator's) or the object has no such method (script would get a TypeError).
  std::optional<web::CallReply> CallExternal(std::string_view name, const web::Arguments& arguments);
  // The same from the document at `documentUrl` (a frame's, say).
  std::optional<web::CallReply> CallExternalFrom(std::string_view documentUrl, std::string_view name,
                                                 const web::Arguments& arguments);
  // A download the page started, which the engine cancels.
  void StartDownload(std::string_view url) { events_.EngineDownloadRefused(std::string(url)); }
  // window.open(url) or a link with target="_blank", after a click or key press or without.
  void RequestNewWindow(std::string_view url, bool userGesture) {
    events_.EngineNewWindow({std::string(url), userGesture});
  }
  // The page's element.requestFullscreen() (true) or document.exitFullscreen() (false).
  void SetPageFullScreen(bool entered) { events_.EnginePageFullScreenChanged(entered); }
  // The page's engine process ends for `reason`.
  void EndProcess(std::string_view reason) { events_.EngineProcessEnded({documentUrl_, std::string(reason)}); }
  // How often the client asked the page to leave its full screen.
  int ExitFullScreenRequests() const { return exitFullScreenRequests_; }

  // ---- web::BrowserEngine
  bool Create(ui::CWnd& host) override;
  bool Navigate(std::string_view url) override;
  void Stop() override {}
  bool ShowPage(std::string_view html) override;
  std::shared_ptr<web::Document> GetDocument() override { return document_; }
  bool SetWidth(int width) override;
  bool SetHeight(int height) override;
  bool SetSilent(bool silent) override;
  void HostResized() override {}
  bool NeedsBlankDocumentFirst() const override { return blankDocumentFirst_; }
  bool Hook(web::CWebUIController& controller) override;
  void Unhook() override { controller_ = nullptr; }
  void ExternalChanged() override {}
  // As WebKit does: the page leaves at once, inside the call.
  bool ExitPageFullScreen() override {
    ++exitFullScreenRequests_;
    events_.EnginePageFullScreenChanged(false);
    return true;
  }

 private:
  bool Deliver(std::string_view url, bool topLevel, std::shared_ptr<FakeDocument> document);

  web::EngineEvents& events_;
  ui::CWnd* host_ = nullptr;
  web::CWebUIController* controller_ = nullptr;
  std::vector<std::string> navigations_;
  std::vector<std::string> shownPages_;
  std::vector<LoadView> loadViews_;
  std::shared_ptr<FakeDocument> document_;
  std::string documentUrl_;  // of the top-level document
  int width_ = -1;
  int height_ = -1;
  bool silent_ = false;
  int exitFullScreenRequests_ = 0;
  bool blankDocumentFirst_;
};

}  // namespace web::headless
