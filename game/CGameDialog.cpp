#include "game/CGameDialog.h"

#include "session/PackageFailureBox.h"
#include "session/RunState.h"
#include "base/FixedText.h"
#include "base/Trace.h"
#include "base/WebAddress.h"
#include "config/CSkinPackage.h"
#include "config/SkinImage.h"
#include "game/PageBridgeRules.h"
#include "game/ServerListLogic.h"
#include "res/Resources.h"
#include "res/Texts.h"
#include "sys/ExecutableFile.h"
#include "sys/Process.h"
#include "ui/HotKey.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "update/HeldUpdate.h"

namespace {

constexpr ui::Colour kBlack = ui::Rgb(0, 0, 0);
// The system's icon metrics, at which the minimised window draws its icon.
constexpr ui::Size kIconSize{32, 32};
// The tray tip holds the first 63 bytes of notityTitle.
constexpr std::size_t kTrayTipCapacity = 64;

bool IsTrayShowClick(std::intptr_t mouseMessage) {
  return mouseMessage == ui::msg::kLButtonUp || mouseMessage == ui::msg::kLButtonDblClk ||
         mouseMessage == ui::msg::kRButtonUp;
}

}  // namespace

CGameDialog::CGameDialog(session::RunState& run)
    : ui::CDialog(res::FindDialogTemplate(kTemplateId)),
      run_(run),
      icon_(res::AppIcon()),
      sheet_(run.Package()),
      titleBar_(run.Package(), sheet_),
      satellites_(run, sheet_, *this, *this, *this),
      pageCallback_(static_cast<game::IPageBridge*>(this)) {
  keyActions_.fill(game::KeyAction::None);
}

CGameDialog::~CGameDialog() {
  titleBar_.StopTimer();
  satellites_.DestroyAll();
  DestroyWindow();
}

const config::CSkinPackage& CGameDialog::Package() const { return run_.Package(); }

bool CGameDialog::SetStartAddress(std::string_view address) {
  if (!base::FitsAddressLimit(address)) {
    trace::Event("game").Utf8("refused", "start address").Int("bytes", static_cast<std::int64_t>(address.size())).Write();
    return false;
  }
  startAddress_ = std::string(address);
  return true;
}

game::GameWindowView CGameDialog::View() const {
  game::GameWindowView view;
  view.window = state_.State();
  view.setUp = setUp_;
  view.initialised = initialised_;
  view.titleText = titleText_;
  view.minimumTrackSize = minTrack_;
  view.browserRectAtSetUp = browserRect_;
  view.gmChatUnavailable = gmChatUnavailable_;
  view.gmChatSpan = titleBar_.GmChatSpan();
  view.chatBlinking = titleBar_.IsChatBlinking();
  view.chatWindowExists = satellites_.ChatWindow() != nullptr;
  view.trayIconShown = trayIcon_.IsAdded();
  view.keyActions = keyActions_;
  return view;
}

void CGameDialog::SetTitleText(std::string_view text) {
  titleText_ = base::CutToCapacity(text, game::kTextCapacity);
  if (IsWindow()) Invalidate(true);
}

skin::CxSkinButton* CGameDialog::FindButton(int type) const { return titleBar_.Find(type); }

// ---------------------------------------------------------------- set-up

bool CGameDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const config::CSkinPackage& package = Package();
  const config::SkinConfig& cfg = package.Config();

  // Taken by another program, Alt+D does nothing for this window; the trace says why.
  if (!ui::RegisterHotKey(*this, kHotKeyId, ui::modifier::kAlt, 'D')) {
    trace::Event("game").Utf8("refused", "hot key").Write();
  }
  SetIcon(icon_);
  titleFont_ = ui::DefaultGuiFont();
  titleFont_.weight = 700;

  const ui::Rect workArea = ui::GetWorkArea();
  MoveWindow(workArea);
  minTrack_ = game::MinimumTrackSize(cfg.minGameWidth, cfg.minGameHeight, workArea);
  SetWindowText(cfg.title);

  // A missing picture ends set-up with the box the launcher and the server list show.
  const base::Bitmap* sheet = sheet_.Get();
  if (!sheet) return StopSetUp(game::SetUpStop::SpriteSheet);

  // The run's server key is the one of the game address from now on: every later question of
  // the run (the server list's, the GM chat window's) is signed with it.
  platform::CPlatformQuery& query = run_.Platform();
  query.AdoptServerKey(startAddress_);
  // The platform is asked for the player's name as it expects to be; the window shows none.
  static_cast<void>(query.QueryUserName());
  titleText_ = cfg.title;
  if (auto server = query.QueryCurrentServerName()) {
    titleText_ = game::InsertServerName(titleText_, base::CutToCapacity(*server.value, game::kTextCapacity));
  }

  // The frame pieces. A number that names no picture leaves its piece empty.
  const auto& pictures = package.GamePictures();
  const auto& edgeImages = package.EdgeImages();
  for (int i = 1; i <= config::kEdgeImageCount; ++i) {
    const std::size_t slot = static_cast<std::size_t>(i);
    const int number = slot - 1 < edgeImages.size() ? edgeImages[slot - 1] : 0;
    const int k = game::PictureIndex(number, pictures.size());
    if (k < 0) continue;
    const config::GamePicture& p = pictures[static_cast<std::size_t>(k)];
    edgeBitmaps_[slot] = config::CutBitmap(*sheet, p.x, p.y, p.width, p.height);
    pieces_.width[slot] = p.width;
    pieces_.height[slot] = p.height;
  }

  browser_ = std::make_unique<web::CWebBrowserEx>(run_.Engine());
  browserRect_ = game::SetUpBrowserRect(workArea.GetSize(), pieces_);
  // Clipped by its siblings: the server list panel lies over the page and must not be painted over.
  if (!browser_->Create("", ui::style::kChild | ui::style::kVisible | ui::style::kClipSiblings, browserRect_, this,
                        kBrowserId)) {
    return StopSetUp(game::SetUpStop::Browser);
  }
  // The page stays undrawn until the game document has loaded, but it loads at its size: a page
  // sizes its canvas at load. (Relayout at the end of set-up puts it at its place.)
  web::PageSetUp page;
  page.events = this;
  page.failureTexts = {res::kPageLoadFailed, res::kPageLoadRetry};
  page.undrawnUntilLoaded = true;
  page.external = &pageCallback_;
  page.operatorHosts = &run_.OperatorHosts();
  browser_->OpenPage(page, startAddress_);

  if (!titleBar_.Create(*this, workArea)) return StopSetUp(game::SetUpStop::TitleButton);

  base::Bitmap logo;
  if (!ShowPackageFailure(package.LoadSkinImage("config/logo.png", logo))) return StopSetUp(game::SetUpStop::Logo);
  logo_ = std::make_unique<ui::CStatic>();
  // A logo the platform refuses leaves the band without it; the window works as well.
  static_cast<void>(logo_->Create("", ui::style::kChild | ui::style::kVisible | ui::style::kStaticBitmap,
                ui::Rect::FromPointSize({cfg.logx, cfg.logy}, {logo.Width(), logo.Height()}), this, kLogoId));
  logo_->SetBitmap(logo);

  titleRect_ = {cfg.titlex, cfg.titley, cfg.titlex + cfg.titleWidth, cfg.titley + cfg.titleHeight};
  titleColour_ = static_cast<ui::Colour>(cfg.titleColor);
  titleBandColour_ = static_cast<ui::Colour>(cfg.titleBandColor);
  ModifyStyleEx(0, ui::exstyle::kAppWindow);
  keyActions_ = game::BindKeyActions(titleBar_.Entries(), package.Menus());
  initialised_ = true;
  MaximiseToWorkArea();
  // Automated runs only: nothing in the window shows the server list button, so a test asks for
  // the panel this way (docs/diagnostics.md).
  if (openServerListAfterSetUp_ &&
      !PostMessage(ui::msg::kCommand, ui::MakeCommandParam(game::CommandIdForType(game::buttontype::kServerList),
                                                          ui::notify::kButtonClicked))) {
    trace::Event("game").Utf8("refused", "open server list").Write();
  }
  satellites_.CreateChatWindow();
  setUp_ = game::SetUpStop::Done;
  return true;
}

bool CGameDialog::StopSetUp(game::SetUpStop stop) {
  setUp_ = stop;
  trace::Event("game").Utf8("set-up stopped", game::SetUpStopName(stop)).Write();
  return false;
}

// ---------------------------------------------------------------- geometry

ui::Rect CGameDialog::BrowserPlace() const {
  const game::WindowState& state = state_.State();
  if (state.IsFullScreen()) return ui::Rect::FromPointSize({0, 0}, fullScreenRect_.GetSize());
  return game::BrowserRect(GetWindowRect().GetSize(), state.IsMaximised(), pieces_);
}

void CGameDialog::Relayout() {
  // Full screen has a layout of its own (the page over the whole screen, no buttons): a page
  // call that asks for a layout then waits for the return from full screen, which lays out anew.
  const game::WindowState& state = state_.State();
  if (state.IsFullScreen()) return;
  titleBar_.Place(GetWindowRect().Width(), state.IsMaximised(), pieces_);
  if (browser_ && browser_->IsWindow()) {
    browser_->MoveWindow(BrowserPlace(), true);
  }
  RedrawWindow();
  titleBar_.RedrawShown();
}

// ---------------------------------------------------------------- states

void CGameDialog::MaximiseToWorkArea() { Apply(game::Input::Of(game::InputKind::Maximise)); }
void CGameDialog::RestoreNormal() { Apply(game::Input::Of(game::InputKind::Restore)); }
void CGameDialog::ToggleFullScreen(game::FullScreenSource source) { Apply(game::Input::FullScreenBy(source)); }
void CGameDialog::PageFullScreenChanged(bool entered) {
  Apply(game::Input::PageFullScreen(entered));
  KeepPageFullScreenInStep();
}
void CGameDialog::HideToTray() { Apply(game::Input::HideToTray(ui::IsTrayAvailable())); }
void CGameDialog::Minimise() { Apply(game::Input::Of(game::InputKind::Minimise)); }

void CGameDialog::EnterFullScreen() {
  if (!state_.State().IsFullScreen()) ToggleFullScreen(game::FullScreenSource::Command);
}

void CGameDialog::NoticePlatformRestore() {
  const game::Away away = state_.State().away;
  if ((away == game::Away::Minimised || away == game::Away::TrayMinimised) && !IsIconic()) {
    state_.Apply(game::Input::Of(game::InputKind::PlatformRestored));
    FollowPageLeftWhileAway();
  }
}

void CGameDialog::Apply(const game::Input& input) {
  NoticePlatformRestore();
  const game::WindowState before = state_.State();
  Carry(before, state_.Apply(input));
}

void CGameDialog::Carry(const game::WindowState& before, const game::Step& step) {
  using game::Effect;
  switch (step.effect) {
    case Effect::None:
    case Effect::RememberSize:
    case Effect::RunHotKeySlot:  // the hot key's own handler runs the slot
      return;
    case Effect::ShowMaximised:
      PlaceMaximised();
      Relayout();
      return;
    case Effect::ShowNormal:
      PlaceNormal();
      Relayout();
      return;
    case Effect::EnterFullScreen:
      PlaceFullScreen();
      TraceState("full screen", true);
      return;
    case Effect::LeaveFullScreen:
      LeaveFullScreen();
      TraceState("full screen", false);
      // The page's own full screen ends with the window's, whoever entered it.
      KeepPageFullScreenInStep();
      return;
    case Effect::HideToTray: {
      const std::string tip = base::CutToCapacity(Package().Config().notityTitle, kTrayTipCapacity);
      // An icon the notification area refuses could never be clicked: the window would be
      // stranded hidden. It is minimised in the tray's place instead.
      if (!trayIcon_.Add(*this, kIconId, kTrayMessage, icon_, tip)) {
        Apply(game::Input::Of(game::InputKind::TrayRefused));
        return;
      }
      ShowWindow(ui::ShowCommand::Hide);
      TraceState("tray", true);
      return;
    }
    case Effect::MinimiseForTray:
      // Without a notification area the icon could never be clicked: minimise instead, so that
      // the window can always be brought back.
      ShowWindow(ui::ShowCommand::Minimize);
      TraceState("tray", true);
      return;
    case Effect::Minimise:
      ShowWindow(ui::ShowCommand::Minimize);
      return;
    case Effect::ShowFromTray:
      if (before.away == game::Away::TrayMinimised && IsIconic()) {
        ShowWindow(ui::ShowCommand::Restore);
      } else {
        ShowWindow(ui::ShowCommand::Show);
      }
      trayIcon_.Remove();
      TraceState("tray", false);
      FollowPageLeftWhileAway();
      return;
  }
}

void CGameDialog::PlaceMaximised() {
  const ui::Rect target = placement_.Maximise(GetWindowPlacement(), ui::GetWorkArea());
  titleBar_.ShowSizeButtons(true);
  SetWindowPlacement({ui::ShowCommand::ShowNormal, target});
}

void CGameDialog::PlaceNormal() {
  const auto& cfg = Package().Config();
  const ui::Rect target = placement_.Restore(ui::GetWorkArea(), cfg.minGameWidth, cfg.minGameHeight);
  titleBar_.ShowSizeButtons(false);
  MoveWindow(target, true);
}

void CGameDialog::PlaceFullScreen() {
  placement_.EnterFullScreen(GetWindowPlacement());
  const ui::Rect window = GetWindowRect();
  const ui::Rect client = GetClientRect();
  const ui::Point clientTopLeft = ClientToScreen({0, 0});
  const ui::Rect clientOnScreen = client.Offset(clientTopLeft.x, clientTopLeft.y);
  fullScreenRect_ = game::FullScreenRect(window, clientOnScreen, ui::GetScreenSize());
  titleBar_.HideAll();
  if (logo_) logo_->ShowWindow(ui::ShowCommand::Hide);
  if (browser_ && browser_->IsWindow()) {
    browser_->MoveWindow(ui::Rect::FromPointSize({0, 0}, fullScreenRect_.GetSize()));
  }
  ShowWindow(ui::ShowCommand::Hide);
  SetWindowPlacement({ui::ShowCommand::ShowNormal, fullScreenRect_});
}

void CGameDialog::LeaveFullScreen() {
  const bool maximised = state_.State().IsMaximised();
  titleBar_.ShowAfterFullScreen(maximised, gmChatUnavailable_);
  if (logo_) logo_->ShowWindow(ui::ShowCommand::Show);
  const ui::WindowPlacement before = placement_.BeforeFullScreen();
  MoveWindow(before.normalPosition);
  ShowWindow(ui::ShowCommand::Hide);
  SetWindowPlacement(before);
  // Back in the size state to return to (the one full screen was entered from, or the one a
  // size command chose meanwhile).
  if (maximised) {
    PlaceMaximised();
  } else {
    PlaceNormal();
  }
  Relayout();
}

void CGameDialog::TraceState(const char* state, bool on) const {
  const game::GameWindowView view = View();
  trace::Event("game")
      .Utf8("state", state)
      .Bool("on", on)
      .Utf8("mode", std::string(game::ModeName(view.window.Shown())))
      .Utf8("by", std::string(game::SourceName(view.window.fullScreen)))
      .Write();
}

// ---------------------------------------------------------------- painting

bool CGameDialog::OnEraseBkgnd(ui::CDC& /*dc*/) { return true; }  // OnPaint fills everything

void CGameDialog::OnPaint(ui::CDC& dc) {
  const ui::Rect client = GetClientRect();
  if (IsIconic()) {
    dc.DrawIcon(icon_, game::CentredIconPosition(client.GetSize(), kIconSize));
    return;
  }
  dc.FillSolidRect(client, kBlack);
  for (const game::PiecePlacement& piece : game::FramePlan(client.GetSize(), state_.State().IsMaximised(), state_.State().IsFullScreen(), pieces_)) {
    const base::Bitmap& bitmap = edgeBitmaps_[static_cast<std::size_t>(piece.piece)];
    if (!bitmap.Empty() && !piece.dest.IsEmpty()) dc.StretchBitmap(bitmap, piece.dest);
  }
  // The buttons and the check box are child windows, drawn by their own paint after this one;
  // Relayout redraws them when they move.
  DrawTitle(dc);
}

void CGameDialog::DrawTitle(ui::CDC& dc) {
  if (state_.State().IsFullScreen() || !initialised_) return;
  dc.FillSolidRect(titleRect_, titleBandColour_);
  dc.DrawText(titleText_, titleRect_, ui::text::kVCenter, titleFont_, titleColour_);
}

std::optional<ui::CtlColorAnswer> CGameDialog::OnCtlColor(ui::CWnd* control, ui::CtlColorKind kind) {
  std::optional<ui::CtlColorAnswer> answer = CDialog::OnCtlColor(control, kind);
  const bool browser = control && control->GetDlgCtrlID() == kBrowserId;
  if (kind == ui::CtlColorKind::Dialog || browser) {
    if (!answer) answer = ui::CtlColorAnswer{};
    answer->background = kBlack;
  }
  return answer;
}

// ---------------------------------------------------------------- frame behaviour

ui::HitCode CGameDialog::OnNcHitTest(ui::Point screen) {
  return game::FrameHitTest(GetWindowRect(), screen, pieces_, state_.State().IsMaximised(),
                          state_.State().IsFullScreen());
}

bool CGameDialog::OnSetCursor(ui::HitCode hit, ui::Cursor& cursor) {
  cursor = game::CursorForHit(hit);
  return true;
}

void CGameDialog::OnSizing(ui::HitCode /*edge*/, ui::Rect& proposed) {
  proposed = game::ApplyMinimumSize(proposed, minTrack_);
}

void CGameDialog::OnSize(ui::Size clientSize) {
  CDialog::OnSize(clientSize);
  if (!initialised_) return;
  if (!state_.State().IsFullScreen()) Relayout();
  if (browser_ && browser_->IsWindow()) browser_->RedrawWindow();
}


void CGameDialog::OnNcLButtonDblClk(ui::HitCode hit, ui::Point screen) {
  if (titleBar_.IsOver(screen)) return;
  // The normal state's band answers as caption; maximised it is client area (the filter's).
  if (!state_.State().IsMaximised() && hit == ui::HitCode::Caption) {
    Apply(game::Input::Of(game::InputKind::BandDoubleClick));
  }
  CDialog::OnNcLButtonDblClk(hit, screen);
}

bool CGameDialog::HandleBandDoubleClick(ui::Point screen) {
  if (titleBar_.IsOver(screen)) return false;
  if (!game::InsideBandForDoubleClick(screen, GetWindowPlacement().normalPosition.top, pieces_.H(2))) return false;
  NoticePlatformRestore();
  const game::WindowState before = state_.State();
  const game::Step step = state_.Apply(game::Input::Of(game::InputKind::BandDoubleClick));
  Carry(before, step);
  return step.effect != game::Effect::None;
}

void CGameDialog::OnActivate(bool active, bool byClick) {
  CDialog::OnActivate(active, byClick);
  if (!active) {
    CWnd* focus = CWnd::GetFocus();
    // Remember a focus inside the page (not a control directly on this window).
    if (CWnd::GetActiveWindow() == this && focus && focus->GetParent() != this) {
      focusWindow_ = focus;
      focusWindowAlive_ = focus->AliveToken();
    }
    return;
  }
  NoticePlatformRestore();
  if (!byClick && focusWindow_) {
    const auto alive = focusWindowAlive_.lock();
    if (alive && *alive && focusWindow_->IsWindow()) focusWindow_->SetFocus();
  }
}

void CGameDialog::OnDestroy() {
  // No blink tick may arrive for a window that is gone.
  titleBar_.StopTimer();
  trayIcon_.Remove();
  ui::UnregisterHotKey(*this, kHotKeyId);
  CDialog::OnDestroy();
}

// ---------------------------------------------------------------- blinking

void CGameDialog::StartChatBlink() {
  // Full screen shows no button over the game: the blinking shows again after the return.
  titleBar_.StartChatBlink([this] { return !state_.State().IsFullScreen(); });
}

void CGameDialog::StopChatBlink() { titleBar_.StopChatBlink(); }

void CGameDialog::ShowGmChatButton(const std::string& name, int units) {
  if (!titleBar_.NameGmChatButton(name, units)) return;
  // In full screen the buttons stay hidden: leaving it shows this one at its new span.
  if (state_.State().IsFullScreen()) return;
  if (skin::CxSkinButton* chat = FindButton(game::buttontype::kGmChat)) chat->ShowWindow(ui::ShowCommand::ShowNormal);
  Relayout();
}

// ---------------------------------------------------------------- the page

void CGameDialog::OnDocumentComplete(web::CWebBrowser& browser, const web::FrameEvent& event) {
  if (&browser != browser_.get() || !browser_->IsWindow()) return;
  const std::string domain = game::EffectiveGameSiteDomain(Package().Config().gameSiteDomain, startAddress_);
  const game::CompletedDocument kind = game::ClassifyCompletedDocument(event.url, domain);
  if (kind == game::CompletedDocument::Other) return;  // about:blank, another site: still undrawn
  if (kind == game::CompletedDocument::LocalTestNetwork) {
    page_.AttachDocument(browser_->GetDocument());
    browser_->SetRedraw(true);
    trace::Event("game-page").Text("url", event.url).Utf8("kind", "test network").Bool("top", event.topLevel).Write();
    return;
  }
  if (event.topLevel) {
    page_.AttachDocument(browser_->GetDocument());
  } else if (event.frame) {
    // A frame without a document leaves `page` as it was.
    if (std::shared_ptr<web::Document> document = event.frame->GetDocument()) page_.AttachDocument(document);
  }
  // The size of its place in the window as it is now (maximised, normal or full screen), not the
  // set-up size: a maximised window has no side pieces, and a reload may come in any state.
  const ui::Rect place = BrowserPlace();
  browser_->SetWidth(place.Width());
  browser_->SetHeight(place.Height());
  browser_->SetRedraw(true);
  if (skin::CxSkinButton* refresh = FindButton(game::buttontype::kRefresh)) refresh->EnableWindow(true);
  trace::Event("game-page").Text("url", event.url).Utf8("kind", "game site").Bool("top", event.topLevel).Write();
}

// The game page could not be loaded: the browser shows the client's failure page in its place
// (its retry loads the address again) rather than leaving the window black.
void CGameDialog::OnNavigateError(web::CWebBrowser& browser, const web::NavigateErrorEvent& event) {
  if (&browser != browser_.get() || !browser_->IsWindow()) return;
  browser_->SetRedraw(true);
  trace::Event("game-page").Text("url", event.url).Utf8("kind", "failed").Bool("top", true).Write();
  // A dead page process took the page's full screen with it, unreported: the window leaves the
  // full screen the page had asked for.
  if (state_.State().fullScreen == game::FullScreenSource::Page && !browser_->InPageFullScreen()) {
    PageFullScreenChanged(false);
  }
}

void CGameDialog::OnPageFullScreenChanged(web::CWebBrowser& browser, bool entered) {
  if (&browser != browser_.get() || !browser_->IsWindow()) return;
  PageFullScreenChanged(entered);
}

void CGameDialog::KeepPageFullScreenInStep() {
  if (!browser_ || !browser_->IsWindow() || !browser_->InPageFullScreen()) return;
  // Declined where the page has left meanwhile or the engine cannot ask (the WebBrowser
  // control): nothing else to do then.
  if (!state_.State().IsFullScreen()) static_cast<void>(browser_->ExitPageFullScreen());
}

void CGameDialog::FollowPageLeftWhileAway() {
  const game::WindowState& state = state_.State();
  if (state.away != game::Away::None || state.fullScreen != game::FullScreenSource::Page) return;
  if (browser_ && browser_->IsWindow() && !browser_->InPageFullScreen()) PageFullScreenChanged(false);
}

// ---------------------------------------------------------------- commands

bool CGameDialog::RunCommand(int id) {
  const game::WindowCommand command = game::CommandForId(id);
  if (command == game::WindowCommand::None) return false;
  Run(command, game::FullScreenSource::Command);
  return true;
}

void CGameDialog::RunKeyAction(game::KeyAction action) {
  Run(game::CommandForKeyAction(action), game::FullScreenSource::Key);
}

void CGameDialog::Run(game::WindowCommand command, game::FullScreenSource source) {
  using game::WindowCommand;
  switch (command) {
    case WindowCommand::None:
    case WindowCommand::Inert:
      return;
    case WindowCommand::CloseButton:
      satellites_.DestroyChatWindow();  // gone for good, even when the player then cancels
      ConfirmClose(Package().Config().title);
      return;
    case WindowCommand::ConfirmClose:
      ConfirmClose(Package().Config().title);
      return;
    case WindowCommand::Maximise:
      MaximiseToWorkArea();
      return;
    case WindowCommand::Minimise:
      Minimise();
      return;
    case WindowCommand::HideToTray:
      HideToTray();
      return;
    case WindowCommand::Restore:
      RestoreNormal();
      return;
    case WindowCommand::ToggleFullScreen:
      ToggleFullScreen(source);
      return;
    case WindowCommand::ToggleServerList:
      ToggleServerList();
      return;
    case WindowCommand::OpenGmChat:
      OpenGmChat();
      return;
    case WindowCommand::RefreshGame:
      RefreshGame();
      return;
    case WindowCommand::ConfirmClearCache:
      ConfirmClearCache();
      return;
  }
}

bool CGameDialog::OnCommand(int id, int code) {
  if (code == ui::notify::kButtonClicked && RunCommand(id)) return true;
  return CDialog::OnCommand(id, code);
}

void CGameDialog::ConfirmClose(const std::string& caption) {
  const ui::MsgBoxAnswer answer =
      ui::MessageBox(this, Package().Config().closeMsg, caption, ui::MsgBoxButtons::OkCancelDefaultCancel);
  if (answer != ui::MsgBoxAnswer::Ok) return;
  RestartProgram(game::EndingRequest::ConfirmedClose, "");
  EndGameWindow(game::EndingRequest::ConfirmedClose);
}

void CGameDialog::RestartProgram(game::EndingRequest request, const std::string& argument) {
  // Each request starts a client once, and the run at most one whatever asked: a page that
  // repeats its request while the window is ending starts nothing more.
  if (!ending_.TakeRestart(request)) return;
  // An update waits for this window to close: the new build restarts with the argument.
  if (update::DeferRestartToHeldUpdate(argument)) return;
  if (!run_.TakeNewClientStart()) {
    trace::Event("ending").Utf8("request", std::string(game::EndingRequestName(request))).Utf8("refused", "restart").Write();
    return;
  }
  const std::string program = sys::ExecutablePath();
  const bool started = !program.empty() && sys::StartProgram(program, argument);
  trace::Event("restart").Text("argument", argument).Bool("started", started).Write();
}

void CGameDialog::EndGameWindow(game::EndingRequest request) {
  if (!ending_.TakeEnd(request)) return;
  CDialog::OnOK();
}

// Alt+F4, the task bar's close and the platform's close message.
void CGameDialog::OnCancel() { ConfirmClose(sys::CaptionFromExecutablePath(sys::ExecutablePath())); }

void CGameDialog::OnOK() { OnCancel(); }

void CGameDialog::OnHotKey(int /*id*/) {
  // Where the tray command minimised the window (no notification area), Alt+D brings it back
  // as it would from the tray.
  NoticePlatformRestore();
  const game::WindowState before = state_.State();
  const game::Step step = state_.Apply(game::Input::HotKey(IsWindowVisible(), IsIconic()));
  if (step.effect == game::Effect::RunHotKeySlot) {
    RunKeyAction(keyActions_[game::kHotKeySlot]);
    return;
  }
  Carry(before, step);
}

bool CGameDialog::OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
  if (id != kTrayMessage) return CDialog::OnMessage(id, wParam, lParam, result);
  if (wParam != static_cast<std::uintptr_t>(kIconId)) {
    result = 1;
    return true;
  }
  if (IsTrayShowClick(lParam)) Apply(game::Input::Of(game::InputKind::TrayClick));
  result = 0;
  return true;
}

void CGameDialog::RefreshGame() {
  if (!browser_ || !browser_->IsWindow()) return;
  browser_->SetRedraw(true);
  if (!browser_->NavigateTo(startAddress_)) return;  // refused (the browser traced it): the page stays
}

void CGameDialog::ConfirmClearCache() {
  const auto& cfg = Package().Config();
  if (ui::MessageBox(this, cfg.clearFlashMsg, cfg.clearFlashTitle, ui::MsgBoxButtons::OkCancelDefaultCancel) ==
      ui::MsgBoxAnswer::Ok) {
    ClearBrowserCache();
  }
}

void CGameDialog::ClearBrowserCache() {
  const int deleted = run_.Engine().ClearCache();
  trace::Event("cache").Int("deleted", deleted).Write();
}

void CGameDialog::OpenGmChat() {
  if (satellites_.OpenChatWindow()) StopChatBlink();
}

void CGameDialog::HideGmChat() { satellites_.HideChatWindow(); }

void CGameDialog::ToggleServerList() { satellites_.ToggleServerList(*this, titleBar_.ServerButtonX()); }

// ---------------------------------------------------------------- what the pages and the server list panel ask

void CGameDialog::SetServiceAddress(std::string_view address) {
  if (skin::CxSkinButton* service = FindButton(game::buttontype::kService)) service->SetLinkUrl(address);
}

void CGameDialog::SetPageTitlePart(std::string_view part) {
  SetTitleText(Package().Config().title + "-" + std::string(part));
  Relayout();
  if (browser_ && browser_->IsWindow()) browser_->RedrawWindow();
}

void CGameDialog::PageAskedForLayout() {
  if (placement_.RestoreKnown()) Relayout();
}

// The name goes to the chat window and comes back from it: the chat window never calls into
// this window while it handles the name.
void CGameDialog::AnnounceGm(const web::Arguments& arguments) {
  gmChatUnavailable_ = false;
  if (const std::optional<std::string> name = satellites_.AnnounceGm(arguments)) {
    ShowGmChatButton(*name, game::Utf16Units(*name));
  }
}

void CGameDialog::NewChatMessage() {
  if (satellites_.ChatWindow()) StartChatBlink();
}

std::optional<bool> CGameDialog::RefreshEnabled() const {
  skin::CxSkinButton* refresh = FindButton(game::buttontype::kRefresh);
  if (!refresh) return std::nullopt;
  return refresh->IsWindowEnabled();
}

bool CGameDialog::ChangeServer(const std::string& address) {
  // An address the window refuses changes nothing: the page stays drawn on the server it shows
  // and the refresh button enabled, rather than reloading the old server undrawn.
  if (!SetStartAddress(address)) return false;
  // Drawn again, with the refresh button enabled, when the new game document has loaded
  // (OnDocumentComplete); until then the server list refuses a second change.
  if (browser_ && browser_->IsWindow()) browser_->SetRedraw(false);
  if (skin::CxSkinButton* refresh = FindButton(game::buttontype::kRefresh)) refresh->EnableWindow(false);
  // A refused address (the browser traced it) leaves the old page drawn rather than none.
  if (browser_ && browser_->IsWindow() && !browser_->NavigateTo(startAddress_)) browser_->SetRedraw(true);
  return true;
}

void CGameDialog::SetServerTitlePart(std::string_view serverName) {
  SetTitleText(game::TitleForServer(Package().Config().title, serverName));
  UpdateWindow();
}

// ---------------------------------------------------------------- the message filter

bool CGameDialog::PreTranslateMessage(ui::Message& message) {
  if (browser_) newWindows_.NoteMessage(message, *browser_);
  switch (message.id) {
    case ui::msg::kKeyDown: {
      const int key = static_cast<int>(message.wParam);
      if (key == ui::key::kReturn) {
        // Enter belongs to the window it was meant for (normally the page); only an Enter the
        // chat window asked for reaches the dialog's own handling.
        if (satellites_.TakeChatEnter()) return CDialog::PreTranslateMessage(message);
        return false;
      }
      if (key == ui::key::kEscape) return false;  // Escape never closes the window
      if (key >= ui::key::kF1 && key <= ui::key::kF12) {
        RunKeyAction(game::FunctionKeyAction(keyActions_, key));
        return true;  // function keys never reach the page
      }
      break;
    }
    case ui::msg::kLButtonDown:
      if (titleBar_.IsOver(message.screenPoint)) {
        if (CWnd* focus = CWnd::GetFocus()) {
          focusWindow_ = focus;
          focusWindowAlive_ = focus->AliveToken();
        }
      }
      break;
    case ui::msg::kLButtonDblClk:
      if (HandleBandDoubleClick(message.screenPoint)) return true;
      break;
    default:
      break;
  }
  return CDialog::PreTranslateMessage(message);
}

void CGameDialog::OnNewWindow(web::CWebBrowser& browser, const web::NewWindowEvent& event) {
  static_cast<void>(newWindows_.Handle(browser, event));
}
