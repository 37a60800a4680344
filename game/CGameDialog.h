#pragma once
// CGameDialog: the window players live in. A borderless dialog that draws its own frame from
// the sprite sheet, hosts the game page in a browser, carries a row of picture buttons in its
// title band, and moves, sizes, maximises over the work area, goes full screen and hides to the
// tray by itself. A confirmed close starts the client afresh and ends this window.
//
// The application object creates it on the heap with the run's state, sets the start address and
// runs it modally. The window wires its rules to the platform: its states and their moves are
// game::WindowStateMachine's, its geometry game/GameLayout's, its buttons game/TitleButtonRules',
// the page's documents game/PageBridgeRules', the windows beside it game::GameSatellites'. Each of
// those windows and the pages' window.external objects are handed the one face of this window
// they may use (game::IChatHost, game::IServerListHost, game::IPageBridge).
// User-interface thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "config/SkinConfig.h"
#include "game/GameDialogCallback.h"
#include "game/EndingLatch.h"
#include "game/GameLayout.h"
#include "game/GameSatellites.h"
#include "game/GameWindowView.h"
#include "game/IChatHost.h"
#include "game/IPageBridge.h"
#include "game/IServerListHost.h"
#include "game/PlacementMemory.h"
#include "game/SpriteSheet.h"
#include "game/TitleBar.h"
#include "game/TitleButtonRules.h"
#include "game/WindowStateMachine.h"
#include "skin/CxSkinButton.h"
#include "ui/Bitmap.h"
#include "ui/Button.h"
#include "ui/Dialog.h"
#include "ui/Static.h"
#include "ui/Timer.h"
#include "ui/TrayIcon.h"
#include "web/CWebBrowserEx.h"
#include "web/CWebPage.h"
#include "web/NewWindowRules.h"

namespace session {
class RunState;
}

class CGameDialog : public ui::CDialog,
                    public game::IPageBridge,
                    public game::IServerListHost,
                    public game::IChatHost,
                    private web::IBrowserEventSink {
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
  [[nodiscard]] bool SetStartAddress(std::string_view address);
  const std::string& StartAddress() const { return startAddress_; }
  // Automated runs: the server list panel opens once set-up has finished (the panel has no
  // visible trigger). The application reads the switch and hands it down.
  void OpenServerListAfterSetUp(bool open) { openServerListAfterSetUp_ = open; }

  // What the window's state is, as the trace and the tests see it.
  game::GameWindowView View() const;
  // The title text; drawn with the next paint.
  void SetTitleText(std::string_view text);

  // ---- its parts (the skin preview shoots them; the tests find them)
  web::CWebBrowserEx* Browser() const { return browser_.get(); }
  const std::vector<std::unique_ptr<skin::CxSkinButton>>& Buttons() const { return titleBar_.Buttons(); }
  // The first button of the given type, in creation order; null when there is none.
  skin::CxSkinButton* FindButton(int type) const;
  // The game page's window.external object, and the game document the window holds (through
  // which the client calls the page's script).
  GameDialogCallback& PageCallback() { return pageCallback_; }
  web::CWebPage& Page() { return page_; }
  // The GM chat window and the server list panel.
  const game::GameSatellites& Satellites() const { return satellites_; }

  // ---- geometry
  // Places the buttons and the browser for the window's size and state; nothing in full screen,
  // whose layout stays until full screen is left and lays out again.
  void Relayout();
  // Where the browser belongs in the window's current state, in client coordinates.
  ui::Rect BrowserPlace() const;

  // ---- states: each goes through the state machine, which says what the window does
  void RestoreNormal();
  void EnterFullScreen();
  // The page entered or left its own full screen (the engine's report, OnPageFullScreenChanged).
  // Entering takes the window to full screen when it is on screen and not full screen already;
  // a request the window cannot follow (hidden to the tray, minimised) is turned back, so that
  // the page never believes it is full screen while the window is not.
  void PageFullScreenChanged(bool entered);

  // ---- buttons, keys and commands
  // Runs the command of a title-bar button id (180 + type). False for ids it does not know.
  [[nodiscard]] bool RunCommand(int id);
  void RunKeyAction(game::KeyAction action);
  void StartChatBlink();
  void StopChatBlink();
  void OpenGmChat();
  // Ends the window for whoever runs it (the preview tool, tests): game::EndingRequest::Host.
  void EndGameWindow() { EndGameWindow(game::EndingRequest::Host); }

  // ---- what the pages ask (game::IPageBridge) and the server list panel (game::IServerListHost)
  bool IsLive() const override { return IsWindow(); }
  void EndGameWindow(game::EndingRequest request) override;
  void RestartProgram(game::EndingRequest request, const std::string& argument) override;
  void SetServiceAddress(std::string_view address) override;
  void SetPageTitlePart(std::string_view part) override;
  void PageAskedForLayout() override;
  void AnnounceGm(const web::Arguments& arguments) override;
  void NewChatMessage() override;
  std::optional<bool> RefreshEnabled() const override;
  [[nodiscard]] bool ChangeServer(const std::string& address) override;
  void SetServerTitlePart(std::string_view serverName) override;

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
  void DrawTitle(ui::CDC& dc);
  void MaximiseToWorkArea();
  void ToggleFullScreen(game::FullScreenSource source);
  void HideToTray();
  void Minimise();
  void ConfirmClose(const std::string& caption);
  void RefreshGame();
  void ConfirmClearCache();
  void ClearBrowserCache();
  // Creates the server list panel on first use (a child of this window, anchored at the server
  // list button's x) and afterwards shows or hides it.
  void ToggleServerList();
  // The GM chat window's close button (game::IChatHost).
  void HideGmChat() override;
  // Set-up stops at `stop`: recorded for the view and the trace; false for OnInitDialog.
  bool StopSetUp(game::SetUpStop stop);
  // A minimised window the platform brought back (the task bar, a restore the window never saw
  // as a message) is no longer minimised: asked before each input, so that no command is held
  // back for a window that is on screen.
  void NoticePlatformRestore();
  // What an input to the state machine makes the window do.
  void Apply(const game::Input& input);
  void Carry(const game::WindowState& before, const game::Step& step);
  void PlaceMaximised();
  void PlaceNormal();
  void PlaceFullScreen();
  void LeaveFullScreen();
  // The GM chat button takes `name` (`units` UTF-16 units) as caption, becomes as wide as the
  // name with its right end kept, shows, and the window lays out again.
  void ShowGmChatButton(const std::string& name, int units);
  // What a button's command or a key's action does; `source` names who asked for full screen.
  void Run(game::WindowCommand command, game::FullScreenSource source);
  // A document of the browser or of one of its frames has completed: the game site's reveals
  // the page (sized and drawn) and becomes `page`.
  void OnDocumentComplete(web::CWebBrowser& browser, const web::FrameEvent& event) override;
  // The game page could not be loaded: the client's failure page shows in its place.
  void OnNavigateError(web::CWebBrowser& browser, const web::NavigateErrorEvent& event) override;
  // The game page asked for a window of its own: after a press of the player it opens in the
  // player's own browser (one per press), otherwise nowhere; the game stays where it is.
  void OnNewWindow(web::CWebBrowser& browser, const web::NewWindowEvent& event) override;
  // The engine's report of the page's own full screen (the game page's browser only).
  void OnPageFullScreenChanged(web::CWebBrowser& browser, bool entered) override;
  // The page and the window agree on full screen after a step: a page still in its own full
  // screen once the window has left it (the player's command, a refused request) is asked to
  // leave; the engine's report of that leaving then finds the window out of full screen already
  // and changes nothing.
  void KeepPageFullScreenInStep();
  // Back on screen (from the tray, a minimise) in the full screen the page had asked for, which
  // the page left meanwhile: the window leaves it now.
  void FollowPageLeftWhileAway();
  // The trace's record of the states a player sees (full screen, hidden to the tray), from View.
  void TraceState(const char* state, bool on) const;
  // The band double-click of the maximised state; true when it toggled the size state.
  bool HandleBandDoubleClick(ui::Point screen);

  session::RunState& run_;
  std::string startAddress_;
  ui::Icon icon_;  // the program's icon (resource kIconId)
  ui::FontSpec titleFont_;
  std::string titleText_;
  ui::Rect titleRect_;
  ui::Colour titleColour_ = 0;
  ui::Colour titleBandColour_ = 0;
  game::SpriteSheet sheet_;
  game::TitleBar titleBar_;
  std::array<base::Bitmap, 9> edgeBitmaps_;
  game::FramePieces pieces_;
  std::unique_ptr<web::CWebBrowserEx> browser_;
  ui::Rect browserRect_;
  std::unique_ptr<ui::CStatic> logo_;
  game::GameSatellites satellites_;
  GameDialogCallback pageCallback_;
  web::CWebPage page_;
  game::WindowStateMachine state_;
  game::PlacementMemory placement_;
  game::SetUpStop setUp_ = game::SetUpStop::NotRun;
  game::EndingLatch ending_;
  bool openServerListAfterSetUp_ = false;
  ui::Rect fullScreenRect_;
  ui::Size minTrack_;
  bool initialised_ = false;
  // The window inside the page that had the keyboard focus when this window lost activation.
  CWnd* focusWindow_ = nullptr;
  std::weak_ptr<CWnd*> focusWindowAlive_;
  bool gmChatUnavailable_ = true;
  game::KeyActionTable keyActions_{};
  ui::TrayIcon trayIcon_;
  web::NewWindowLatch newWindows_;  // the presses in the game page, for its new windows
};
