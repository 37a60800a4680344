#pragma once
// The contract between the browser window classes (CWebBrowser, CWebBrowserEx) and an engine
// backend: the WebBrowser control (web/win32/Browser*), WebKitGTK (web/gtk/Browser*) or the
// headless fake for unit tests (web/headless/). One engine per browser window, made by the
// EngineFactory the window was given (web/EngineFactory.h); all of it runs on the
// user-interface thread.
#include <memory>
#include <string>
#include <string_view>

#include "web/Document.h"

namespace ui {
class CWnd;
}

namespace web {

class ExternalObject;
class CWebUIController;

// A frame or the top-level browser as an event names it.
class Frame {
 public:
  virtual ~Frame() = default;
  // The frame's current document; null when it has none.
  virtual std::shared_ptr<Document> GetDocument() = 0;
};

// Which document a navigation is for, where the engine can tell: the WebBrowser control's
// event names the frame; WebKitGTK's navigation decisions do not.
enum class NavigatingDocument { Unknown, Top, Frame };

struct BeforeNavigateEvent {
  std::string url;      // code page 936
  bool cancel = false;  // set by a handler: the navigation does not happen
  NavigatingDocument document = NavigatingDocument::Unknown;
};

struct FrameEvent {
  std::string url;        // code page 936: the frame's address
  bool topLevel = false;  // the browser's own document rather than a frame's
  std::shared_ptr<Frame> frame;
};

// A top-level page that could not be loaded: refused, no route, an HTTP error status, no answer.
struct NavigateErrorEvent {
  std::string url;    // code page 936: the address that failed
  std::string cause;  // code page 936: what the engine said ("HTTP 500", the network error's text)
};

// A page asked for a window of its own (window.open, a link with target="_blank"). The engine
// has already refused it: no window of the engine's ever opens.
struct NewWindowEvent {
  std::string url;           // code page 936: the address the window was to open (may be empty)
  bool userGesture = false;  // a click or key press of the player led to it
};

// The engine process behind the page ended (it crashed, ran out of memory, was killed, or the
// engine ended it). The browser shows its failure page for `url`, as for a page that failed.
struct ProcessEndedEvent {
  std::string url;     // code page 936: the page it was showing
  std::string reason;  // what the engine said ("crashed", "exceeded memory limit", "terminated by API")
};

// What the engine reports. The browser window turns these into the owner's events.
class EngineEvents {
 public:
  virtual void EngineBeforeNavigate(BeforeNavigateEvent& event) = 0;
  virtual void EngineNavigateComplete(const FrameEvent& event) = 0;
  virtual void EngineDocumentComplete(const FrameEvent& event) = 0;
  // Only for the top-level page, never for the client's own page (ShowPage) or about:blank.
  virtual void EngineNavigateError(const NavigateErrorEvent& event) = 0;
  // A download the page started, cancelled by the engine (the client has no downloads). `url`
  // is empty where the engine does not say.
  virtual void EngineDownloadRefused(const std::string& url) = 0;
  virtual void EngineNewWindow(const NewWindowEvent& event) = 0;
  // The page entered or left its own full screen (the Fullscreen API), where the engine tells.
  virtual void EnginePageFullScreenChanged(bool entered) = 0;
  virtual void EngineProcessEnded(const ProcessEndedEvent& event) = 0;

 protected:
  ~EngineEvents() = default;
};

class BrowserEngine {
 public:
  virtual ~BrowserEngine() = default;

  // Creates the engine's view inside the (already created) host window, filling it.
  [[nodiscard]] virtual bool Create(ui::CWnd& host) = 0;
  // Starts a navigation; false when there is no view or the engine refuses the address.
  [[nodiscard]] virtual bool Navigate(std::string_view url) = 0;
  // Stops the page's loading (the engine reports no error for it).
  virtual void Stop() = 0;
  // Shows the client's own page (`html`, code page 936) as a document at about:blank: a
  // document of no operator's host, so it never gets window.external. Its loading reports
  // before-navigate, navigate-complete and document-complete for about:blank.
  [[nodiscard]] virtual bool ShowPage(std::string_view html) = 0;
  virtual std::shared_ptr<Document> GetDocument() = 0;
  // The view's size as the control's Width and Height properties set it (the host window follows).
  [[nodiscard]] virtual bool SetWidth(int width) = 0;
  [[nodiscard]] virtual bool SetHeight(int height) = 0;
  // No script-error or other dialogs when on.
  [[nodiscard]] virtual bool SetSilent(bool silent) = 0;
  // The host window changed size.
  virtual void HostResized() = 0;
  // Whether the view needs a document before it can be hooked and given an object: the
  // WebBrowser control has none until it has navigated, so owners send it to about:blank first
  // (CWebBrowserEx::OpenPage); WebKitGTK's view takes its settings and scripts before any load,
  // and a blank load would only delay the first page.
  virtual bool NeedsBlankDocumentFirst() const = 0;

  // The UI controller: the host settings of every document (no context menu, no scroll bars,
  // no text selection, no border) and window.external from the controller's external object.
  // Hook returns false and changes nothing when the engine has no view.
  [[nodiscard]] virtual bool Hook(CWebUIController& controller) = 0;
  virtual void Unhook() = 0;
  // The controller's external object changed (null: the page has no window.external).
  virtual void ExternalChanged() = 0;

  // Asks the page to leave its own full screen (document.exitFullscreen()); false where the
  // engine cannot, or the page is not in it. The engine reports the change as the page's own.
  [[nodiscard]] virtual bool ExitPageFullScreen() { return false; }

  // Whether the player's clicks and keys in the page pass the client's own message loop, where
  // the owner counts them for the page's new windows (web/NewWindowRules.h). Not where the
  // page's windows belong to another process (WebView2): there the engine's gesture flag is all
  // there is, and its own pop-up blocking allows one window per gesture.
  virtual bool PressesPassTheHost() const { return true; }
};

}  // namespace web
