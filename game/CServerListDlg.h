#pragma once
// CSERVERLISTDLG: the server list panel inside the game window. It shows the server the player
// is on, the platform's list of all servers with a button that takes the game page to the chosen
// one ("换 服"), and a logout link ("[注销]") that ends the game window and starts the client
// again on the platform's logout address.
//
// The game window creates it from dialog template 235, as a borderless child of itself, the first
// time its server-list command runs, and afterwards only shows or hides it. The
// three platform questions are asked once, at set-up; the list is not refreshed while the panel
// lives. The game window hands itself to the panel as a game::IServerListHost.
// User-interface thread only.
#include <string>
#include <string_view>

#include "game/ServerListLogic.h"
#include "platform/ServerTable.h"
#include "skin/CxSkinButton.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/Static.h"

namespace session {
class RunState;
}
namespace game {
class IServerListHost;
class SpriteSheet;
}  // namespace game

class CSERVERLISTDLG : public ui::CDialog {
 public:
  static constexpr int kTemplateId = 235;
  static constexpr int kCurrentLabelId = 1032;
  static constexpr int kListLabelId = 1034;
  static constexpr int kServerListId = 1035;
  static constexpr int kChangeButtonId = 1036;
  static constexpr int kLogoutId = 1037;
  static constexpr int kCurrentServerId = 1038;
  // The change button's looks are cut from this game picture (1-based, section gamePic18).
  static constexpr int kChangeButtonPicture = 18;

  // All three must outlive the panel.
  CSERVERLISTDLG(session::RunState& run, game::SpriteSheet& sheet, game::IServerListHost& gameWindow);
  ~CSERVERLISTDLG() override;

  // Steps of set-up after the platform has answered: the current server's label, the list with
  // its preselection, the logout address. Set-up calls it with the platform's answers.
  void TakeAnswers(const game::ServerListAnswers& answers);

  // "换 服": the game page goes to the selected server.
  void OnChangeServer();
  // "[注销]": the game window ends and the client starts again on the logout address.
  void OnLogout();

  // ---- state, for the game window and tests
  const platform::ServerTable& Entries() const { return entries_; }
  const std::string& LogoutUrl() const { return logoutUrl_; }
  skin::CxSkinButton& ChangeButton() { return changeButton_; }
  ui::CComboBox* ServerList() const;
  ui::CStatic* CurrentServerLabel() const;

  // ---- handlers
  void PreCreateWindow(ui::CreateStruct& create) override;
  bool OnInitDialog() override;
  bool OnCommand(int id, int code) override;
  bool PreTranslateMessage(ui::Message& message) override;
  void OnPaint(ui::CDC& dc) override;
  std::optional<ui::CtlColorAnswer> OnCtlColor(ui::CWnd* control, ui::CtlColorKind kind) override;

 private:
  // Every address the platform hands over passes here: registers the host as the operator's.
  void NoteHandedOverAddress(const std::string& address);
  void ShowCurrentServer(std::string_view name);

  session::RunState& run_;
  game::SpriteSheet& sheet_;
  game::IServerListHost& gameWindow_;
  skin::CxSkinButton changeButton_;
  std::string logoutUrl_;
  // Entry i belongs to list position i. The table holds every server the answer reader passes
  // (it stops at platform::kMaxServerEntries), so no list position can name a missing entry.
  platform::ServerTable entries_;
};
