#pragma once
// The windows the game window makes beside itself, and their lifetimes: the GM chat window
// (created hidden at set-up, shown by the GM chat command, hidden by its own close button,
// destroyed for good by the game window's close command) and the server list panel (created on
// first use as a child of the game window, then only shown and hidden). Each is handed the face
// of the game window it may ask things of; none of them calls back into the game window during
// a call from it.
//
// User-interface thread only.
#include <memory>
#include <optional>
#include <string>

#include "web/ScriptValue.h"

namespace session {
class RunState;
}
namespace ui {
class CWnd;
}
class CGmChatWnd;
class CSERVERLISTDLG;

namespace game {

class IChatHost;
class IPageBridge;
class IServerListHost;
class SpriteSheet;

class GameSatellites {
 public:
  // All must outlive the satellites.
  GameSatellites(session::RunState& run, SpriteSheet& sheet, IChatHost& chatHost, IPageBridge& pageBridge,
                 IServerListHost& serverListHost);
  ~GameSatellites();
  GameSatellites(const GameSatellites&) = delete;
  GameSatellites& operator=(const GameSatellites&) = delete;

  // ---- the GM chat window
  void CreateChatWindow();
  // Gone for the rest of the game window's life: the chat requests then do nothing.
  void DestroyChatWindow();
  CGmChatWnd* ChatWindow() const { return chatWindow_.get(); }
  // Shows it in front; false when there is none.
  [[nodiscard]] bool OpenChatWindow();
  void HideChatWindow();
  // The page named its GM: the chat window takes the name as its title and gives it back for
  // the GM chat button; nothing without a chat window or without a text name.
  [[nodiscard]] std::optional<std::string> AnnounceGm(const web::Arguments& arguments);
  // Whether Enter was pressed inside the chat page since the last call (which clears it).
  bool TakeChatEnter();

  // ---- the server list panel
  CSERVERLISTDLG* ServerList() const { return serverList_.get(); }
  // Creates the panel on first use, a child of `parent` with its right end at `anchorX`, and
  // afterwards shows or hides it.
  void ToggleServerList(ui::CWnd& parent, int anchorX);

  // Both windows go (the game window is being destroyed).
  void DestroyAll();

 private:
  session::RunState& run_;
  SpriteSheet& sheet_;
  IChatHost& chatHost_;
  IPageBridge& pageBridge_;
  IServerListHost& serverListHost_;
  std::unique_ptr<CGmChatWnd> chatWindow_;
  std::unique_ptr<CSERVERLISTDLG> serverList_;  // null until the panel is first opened
};

}  // namespace game
