#pragma once
// GameDialogCallback: the game page's window.external object. The game window creates it with
// itself and hands it to its browser before the game page loads. Its methods (ending or
// restarting the window, the title text, the GM chat announcements, the re-layout request) are
// added with the page bridge; until then the page sees an object without methods.
#include "web/ExternalObject.h"

class CGameDialog;

class GameDialogCallback : public web::ExternalObject {
 public:
  explicit GameDialogCallback(CGameDialog& gameDialog) : gameDialog_(gameDialog) {}
  CGameDialog& GameDialog() const { return gameDialog_; }

 private:
  CGameDialog& gameDialog_;
};
