/*
 * Decides what becomes of a page's request for a window of its own: captured as the game's
 * address, opened in the user's browser, or refused. NewWindowLatch::Handle builds the request
 * from the event and its own latch, lets DecideNewWindow choose, spends the press, traces the
 * outcome and only then opens the address. IsPressInBrowser tells whether a message is a press
 * inside a given browser.
 */
#include "web/NewWindowRules.h"

#include "base/Trace.h"
#include "sys/Browser.h"
#include "ui/Messages.h"
#include "web/CWebBrowser.h"

namespace web {

NewWindowAction DecideNewWindow(const NewWindowRequest& request) {
  // The game's address is a navigation of the login page by another name: like the page's own
  // navigation there, it needs no press.
  if (request.gameAddress) return NewWindowAction::CaptureGameAddress;
  if (!request.userGesture) return NewWindowAction::RefuseNoGesture;
  // Where presses are seen, one press pays for one request: a second on the same press finds
  // pressUnspent false. Elsewhere the engine's gesture flag alone decides.
  if (request.pressesSeen && !request.pressUnspent) return NewWindowAction::RefuseGestureSpent;
  if (!sys::IsOpenableWebAddress(request.url)) return NewWindowAction::RefuseAddress;
  return NewWindowAction::OpenInBrowser;
}

bool SpendsPress(const NewWindowRequest& request) {
  // The action plays no part: a request refused for its address, or captured, still uses up the
  // press.
  return request.pressesSeen && request.userGesture && request.pressUnspent;
}

const char* NewWindowActionName(NewWindowAction action) {
  switch (action) {
    case NewWindowAction::OpenInBrowser:
      return "browser";
    case NewWindowAction::CaptureGameAddress:
      return "captured";
    case NewWindowAction::RefuseNoGesture:
      return "refused: no gesture";
    case NewWindowAction::RefuseGestureSpent:
      return "refused: gesture spent";
    case NewWindowAction::RefuseAddress:
      return "refused: address";
  }
  return "";
}

bool IsPressInBrowser(const ui::Message& message, const ui::CWnd& browser) {
  const bool press = message.id == ui::msg::kLButtonDown || message.id == ui::msg::kLButtonDblClk ||
                     message.id == ui::msg::kKeyDown || message.id == ui::msg::kSysKeyDown;
  if (!press) return false;
  // Starts at the target itself, so the browser's own window counts as well as its descendants.
  for (const ui::CWnd* window = message.target; window; window = window->GetParent()) {
    if (window == &browser) return true;
  }
  return false;
}

NewWindowAction NewWindowLatch::Handle(const CWebBrowser& browser, const NewWindowEvent& event, bool gameAddress) {
  const BrowserEngine* engine = browser.Engine();
  // Without an engine, presses count as seen, the stricter case.
  const NewWindowRequest request{event.url, event.userGesture, pressUnspent_, gameAddress,
                                 !engine || engine->PressesPassTheHost()};
  const NewWindowAction action = DecideNewWindow(request);
  if (SpendsPress(request)) pressUnspent_ = false;
  trace::Event("new-window-outcome")
      .Int("id", browser.TraceId())
      .Text("url", event.url)
      .Utf8("outcome", NewWindowActionName(action))
      .Write();
  // The link buttons' opener: it refuses what IsOpenableWebAddress refuses, traced.
  if (action == NewWindowAction::OpenInBrowser) static_cast<void>(sys::OpenInUserBrowser(std::string(event.url)));
  return action;
}

}  // namespace web
