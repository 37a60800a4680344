#pragma once
// What a window does with a page's request for a window of its own (window.open, a link with
// target="_blank"). The engine never opens one; a request that follows a click or key press of
// the player opens in the player's own browser, one per press, and the page stays where it is.
// A request no press led to is refused: a page's timer or an advert must not open the player's
// browser behind the game. The launcher's page area takes a request for the game's address as
// it takes a navigation there.
//
// The engines say per request whether a gesture led to it, not which one; the window sees the
// player's presses (PreTranslateMessage) before the page does, so it counts the presses itself.
#include <string_view>

#include "ui/Wnd.h"
#include "ui/Messages.h"
#include "web/BrowserEngine.h"

namespace web {

class CWebBrowser;

enum class NewWindowAction {
  OpenInBrowser,       // the player's own browser opens the address
  CaptureGameAddress,  // the launcher takes it as the game's address (it needs no press)
  RefuseNoGesture,     // no click or key of the player led to it
  RefuseGestureSpent,  // the press that led to it has opened a window already
  RefuseAddress,       // not a plain http or https address (the link buttons' rule)
};

struct NewWindowRequest {
  std::string_view url;
  bool userGesture = false;    // the engine's flag: a click or key press led to it
  bool pressUnspent = false;   // a press reached the page since the last request it led to
  bool gameAddress = false;    // the launcher's capture would take this address
  // The window sees the player's presses in the page; where it cannot (the engine's windows are
  // another process's), the engine's gesture flag alone decides.
  bool pressesSeen = true;
};

NewWindowAction DecideNewWindow(const NewWindowRequest& request);
// Whether the request uses up the press that led to it: the first request after a press does,
// whatever becomes of it; one without a gesture leaves the press to the player's own request.
bool SpendsPress(const NewWindowRequest& request);
// The name the trace gives the action.
const char* NewWindowActionName(NewWindowAction action);

// Whether `message` is a press of the player that a page takes as a gesture (a left click, a
// key down) aimed at `browser` or a window inside it.
bool IsPressInBrowser(const ui::Message& message, const ui::CWnd& browser);

// One window's count of presses: armed by each press in its browsers, spent by the first
// request it leads to.
class NewWindowLatch {
 public:
  // Called with every message the window pre-translates.
  void NoteMessage(const ui::Message& message, const ui::CWnd& browser) {
    if (IsPressInBrowser(message, browser)) pressUnspent_ = true;
  }
  // Decides the request, spends the press where it is used, traces the outcome, and opens the
  // address in the player's browser when that is the action. The caller captures a game address.
  NewWindowAction Handle(const CWebBrowser& browser, const NewWindowEvent& event, bool gameAddress = false);

  bool PressUnspent() const { return pressUnspent_; }

 private:
  bool pressUnspent_ = false;
};

}  // namespace web
