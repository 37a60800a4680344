#include "game/GameSatellites.h"

#include "game/CGmChatWnd.h"
#include "game/CServerListDlg.h"

namespace game {

GameSatellites::GameSatellites(session::RunState& run, SpriteSheet& sheet, IChatHost& chatHost,
                               IPageBridge& pageBridge, IServerListHost& serverListHost)
    : run_(run), sheet_(sheet), chatHost_(chatHost), pageBridge_(pageBridge), serverListHost_(serverListHost) {}

GameSatellites::~GameSatellites() { DestroyAll(); }

void GameSatellites::CreateChatWindow() {
  chatWindow_ = std::make_unique<CGmChatWnd>(run_, sheet_, chatHost_, &pageBridge_);
  // A chat window the platform refused stays an object without a window: showing it does
  // nothing, and the page's chat requests still reach the GM chat button.
  static_cast<void>(chatWindow_->CreateHidden());
}

void GameSatellites::DestroyChatWindow() {
  if (!chatWindow_) return;
  chatWindow_->DestroyWindow();
  chatWindow_.reset();
}

bool GameSatellites::OpenChatWindow() {
  if (!chatWindow_) return false;
  chatWindow_->ShowWindow(ui::ShowCommand::ShowNormal);
  // The platform may keep another program in front (its foreground lock): the window is shown
  // either way, and the player's click brings it forward.
  static_cast<void>(chatWindow_->SetForegroundWindow());
  return true;
}

void GameSatellites::HideChatWindow() {
  if (chatWindow_) chatWindow_->ShowWindow(ui::ShowCommand::Hide);
}

std::optional<std::string> GameSatellites::AnnounceGm(const web::Arguments& arguments) {
  if (!chatWindow_) return std::nullopt;
  return chatWindow_->ShowGmName(arguments);
}

bool GameSatellites::TakeChatEnter() { return chatWindow_ && chatWindow_->TakeEnterPressed(); }

void GameSatellites::ToggleServerList(ui::CWnd& parent, int anchorX) {
  if (serverList_) {
    const bool show = !serverList_->IsWindowVisible();
    serverList_->ShowWindow(show ? ui::ShowCommand::ShowNormal : ui::ShowCommand::Hide);
    if (show) serverList_->BringWindowToTop();
    return;
  }
  serverList_ = std::make_unique<CSERVERLISTDLG>(run_, sheet_, serverListHost_);
  if (!serverList_->Create(&parent)) {
    serverList_.reset();
    return;
  }
  // A borderless child of the game window (the panel makes itself one), hanging below the band
  // with its right end at the server list button; the game window's layout leaves it there.
  CSERVERLISTDLG& panel = *serverList_;
  const ui::Size size = panel.GetClientRect().GetSize();
  panel.MoveWindow(ui::Rect::FromPointSize({anchorX - size.cx + 21, 32}, size));
  panel.ShowWindow(ui::ShowCommand::ShowNormal);
  // Over the page: created later, a child lies below the browser on Windows, and a drawn page
  // (or the failure page) would cover it.
  panel.BringWindowToTop();
  parent.SetFocus();
}

void GameSatellites::DestroyAll() {
  DestroyChatWindow();
  serverList_.reset();
}

}  // namespace game
