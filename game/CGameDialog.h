#pragma once
// CGameDialog: the window players live in. A borderless dialog that draws its own frame from
// the sprite sheet, hosts the game page in a browser, carries a row of picture buttons in its
// title band, and moves, sizes, maximises over the work area, goes full screen and hides to the
// tray by itself. A confirmed close starts the client afresh and ends this window.
//
// The application object creates it on the heap with the run's state, sets the start address and
// runs it modally. The windows it makes (the server list panel, the GM chat window) and the
// pages' window.external objects are handed it as a game::IGameWindow.
// User-interface thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "config/SkinConfig.h"
#include "game/GameDialogCallback.h"
#include "game/GameLayout.h"
#include "game/IGameWindow.h"
#include "game/SpriteSheet.h"
#include "game/TitleButtonRules.h"
#include "skin/CxSkinButton.h"
#include "ui/Bitmap.h"
#include "ui/Button.h"
#include "ui/Dialog.h"
#include "ui/Static.h"
#include "ui/Timer.h"
#include "ui/TrayIcon.h"
#include "web/CWebBrowserEx.h"
#include "web/CWebPage.h"

namespace session {
class RunState;
}
class CGmChatWnd;
class CSERVERLISTDLG;

class CGameDialog : public ui::CDialog, public game::IGameWindow, private web::IBrowserEventSink {
 public:
  static constexpr int kTemplateId = 107;
  static constexpr int kBrowserId = 170;
  static constexpr int kLogoId = 300;
  static constexpr int kHotKeyId = 0;
  static constexpr int kIconId = 128;
  // The tray icon's message to this window (wParam: icon id, lParam: the mouse message).
  static constexpr unsigned kTrayMessage = ui::msg::kUser + 500;

  // `run` must outlive the window.
  explicit CGameDialog(session::RunState& run);
  ~CGameDialog() override;

  const config::CSkinPackage& Package() const;

  // The game page; also what the refresh command reloads and where the server key comes from.
  // Kept whole; an address past base::kMaxAddressBytes is refused (false) and the previous one
  // stays.
  bool SetStartAddress(std::string_view address);
  const std::string& StartAddress() const { return startAddress_; }

  // ---- geometry
  // Places the buttons and the browser for the window's size and state; nothing in full screen,
  // whose layout stays until LeaveFullScreen lays out again.
  void Relayout();
  // Where the browser belongs in the window's current state, in client coordinates.
  ui::Rect BrowserPlace() const;
  void MaximiseToWorkArea();
  void RestoreNormal();
  // The first button of the given type, in creation order; null when there is none.
  skin::CxSkinButton* FindButton(int type) const;
  void DrawTitle(ui::CDC& dc);

  // ---- buttons and keys
  bool CreateTitleButtons();
  void BindKeyActions();
  void RunKeyAction(game::KeyAction action);
  void StartChatBlink() override;
  void StopChatBlink();
  void ShowGmChatButton(const std::string& name, int units) override;

  // ---- commands
  // Runs the command of a title-bar button id (180 + type). False for ids it does not know.
  bool RunCommand(int id);
  void ConfirmClose(const std::string& caption);
  void RestartProgram(const std::string& argument) override;
  void EndGameWindow() override;
  void HideToTray();
  void ToggleFullScreen();
  void EnterFullScreen();
  void LeaveFullScreen();
  void RefreshGame();
  void ConfirmClearCache();
  void ClearBrowserCache();
  void OpenGmChat();
  void HideGmChat() override;
  // Creates the server list panel on first use (a child of this window, anchored at the server
  // list button's x) and afterwards shows or hides it.
  void ToggleServerList();
  void Minimise();

  // ---- what the satellites and the pages ask (game::IGameWindow)
  bool IsLive() const override { return IsWindow(); }
  void SetServiceAddress(std::string_view address) override;
  void SetPageTitlePart(std::string_view part) override;
  void PageAskedForLayout() override;
  void AnnounceGm(const web::Arguments& arguments) override;
  void NewChatMessage() override;
  std::optional<bool> RefreshEnabled() const override;
  void ChangeServer(const std::string& address) override;
  void SetServerTitlePart(std::string_view serverName) override;

  // ---- state, for tests
  bool IsMaximised() const { return maximised_; }
  bool IsFullScreen() const { return fullScreen_; }
  bool IsInitialised() const { return initialised_; }
  const std::string& TitleText() const { return titleText_; }
  void SetTitleText(std::string_view text);
  const std::string& UserName() const { return userName_; }
  ui::Size MinimumTrackSize() const { return minTrack_; }
  const ui::Rect& BrowserRectAtSetUp() const { return browserRect_; }
  const std::vector<std::unique_ptr<skin::CxSkinButton>>& Buttons() const { return buttons_; }
  // The index of the configuration entry a button was made from.
  int EntryIndexOf(const skin::CxSkinButton& button) const;
  // The window's button entries: the configured ones, with the GM chat button's span as the
  // page's GM name made it.
  const std::vector<config::GameButton>& Entries() const { return entries_; }
  const game::KeyActionTable& KeyActions() const { return keyActions_; }
  web::CWebBrowserEx* Browser() const { return browser_.get(); }
  ui::CStatic* Logo() const { return logo_.get(); }
  ui::CButton* CheckBox() const { return checkBox_ && checkBox_->IsWindow() ? checkBox_.get() : nullptr; }
  CGmChatWnd* ChatWindow() const { return chatWindow_.get(); }
  CSERVERLISTDLG* ServerListDialog() const { return serverListDialog_.get(); }
  GameDialogCallback& PageCallback() { return pageCallback_; }
  web::CWebPage& Page() { return page_; }
  bool GmChatUnavailable() const { return gmChatUnavailable_; }
  bool IsChatBlinking() const { return blinkTimer_.IsRunning(); }
  bool IsTrayIconShown() const { return trayIcon_.IsAdded(); }

  // ---- handlers
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnCommand(int id, int code) override;
  bool PreTranslateMessage(ui::Message& message) override;
  void OnPaint(ui::CDC& dc) override;
  bool OnEraseBkgnd(ui::CDC& dc) override;
  std::optional<ui::CtlColorAnswer> OnCtlColor(ui::CWnd* control, ui::CtlColorKind kind) override;
  ui::HitCode OnNcHitTest(ui::Point screen) override;
  bool OnSetCursor(ui::HitCode hit, ui::Cursor& cursor) override;
  void OnNcLButtonDblClk(ui::HitCode hit, ui::Point screen) override;
  void OnSizing(ui::HitCode edge, ui::Rect& proposed) override;
  void OnSize(ui::Size clientSize) override;
  void OnActivate(bool active, bool byClick) override;
  void OnHotKey(int id) override;
  void OnDestroy() override;
  bool OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override;

 private:
  void CreateGmChatWindow();
  void DestroyGmChatWindow();
  // The three looks of a button's picture cut from the sprite sheet; false without a picture.
  bool ApplyLooks(skin::CxSkinButton& button, game::ButtonLooks looks, skin::FitMode fit);
  // A document of the browser or of one of its frames has completed: the game site's reveals
  // the page (sized and drawn) and becomes `page`.
  void OnDocumentComplete(web::CWebBrowser& browser, const web::FrameEvent& event) override;
  // The game page could not be loaded: the client's failure page shows in its place.
  void OnNavigateError(web::CWebBrowser& browser, const web::NavigateErrorEvent& event) override;
  void BlinkTick();
  void ShowFromTray();
  // The trace's record of the states a player sees (full screen, hidden to the tray).
  static void TraceState(const char* state, bool on);
  bool IsOverTitleButton(ui::Point screen) const;
  // The band double-click of the maximised state; true when it toggled the size state.
  bool HandleBandDoubleClick(ui::Point screen);

  session::RunState& run_;
  std::vector<config::GameButton> entries_;
  std::string startAddress_;
  ui::Icon icon_;  // the program's icon (resource kIconId)
  ui::FontSpec titleFont_;
  std::string titleText_;
  ui::Rect titleRect_;
  ui::Colour titleColour_ = 0;
  ui::Colour titleBandColour_ = 0;
  std::string userName_;
  game::SpriteSheet sheet_;
  std::array<base::Bitmap, 9> edgeBitmaps_;
  game::FramePieces pieces_;
  std::unique_ptr<web::CWebBrowserEx> browser_;
  ui::Rect browserRect_;
  std::unique_ptr<ui::CStatic> logo_;
  std::vector<std::unique_ptr<skin::CxSkinButton>> buttons_;
  std::vector<int> buttonEntries_;  // entry index of each button, in the same order
  std::unique_ptr<ui::CButton> checkBox_;
  std::unique_ptr<CGmChatWnd> chatWindow_;
  std::unique_ptr<CSERVERLISTDLG> serverListDialog_;  // null until the panel is first opened
  GameDialogCallback pageCallback_;
  web::CWebPage page_;
  bool maximised_ = false;
  bool fullScreen_ = false;
  ui::WindowPlacement restorePlacement_;
  bool restoreValid_ = false;
  ui::WindowPlacement placementBeforeFullScreen_;
  ui::Rect fullScreenRect_;
  ui::Size minTrack_;
  bool initialised_ = false;
  // The window inside the page that had the keyboard focus when this window lost activation.
  CWnd* focusWindow_ = nullptr;
  std::weak_ptr<CWnd*> focusWindowAlive_;
  bool gmChatUnavailable_ = true;
  int serverButtonX_ = 0;
  game::KeyActionTable keyActions_{};
  ui::PeriodicTimer blinkTimer_;
  bool blinkPhase_ = false;
  ui::TrayIcon trayIcon_;
  bool minimisedForTray_ = false;  // the tray command minimised: there is no notification area
};
