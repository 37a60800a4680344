#include "game/CGameDialog.h"

#include <cstdlib>

#include "session/PackageFailureBox.h"
#include "session/RunState.h"
#include "base/FixedText.h"
#include "base/Trace.h"
#include "base/WebAddress.h"
#include "config/CSkinPackage.h"
#include "config/SkinImage.h"
#include "game/CGmChatWnd.h"
#include "game/CServerListDlg.h"
#include "game/PageBridgeRules.h"
#include "game/ServerListLogic.h"
#include "res/Resources.h"
#include "res/Texts.h"
#include "sys/ExecutableFile.h"
#include "sys/Process.h"
#include "ui/HotKey.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"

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
      entries_(run.Package().GameButtons()),
      icon_(res::AppIcon()),
      sheet_(run.Package()),
      pageCallback_(this) {
  keyActions_.fill(game::KeyAction::None);
}

CGameDialog::~CGameDialog() {
  blinkTimer_.Stop();
  DestroyGmChatWindow();
  serverListDialog_.reset();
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

void CGameDialog::SetTitleText(std::string_view text) {
  titleText_ = base::CutToCapacity(text, game::kTextCapacity);
  if (IsWindow()) Invalidate(true);
}

int CGameDialog::EntryIndexOf(const skin::CxSkinButton& button) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].get() == &button) return buttonEntries_[i];
  }
  return -1;
}

skin::CxSkinButton* CGameDialog::FindButton(int type) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const auto index = static_cast<std::size_t>(buttonEntries_[i]);
    if (index < entries_.size() && entries_[index].type == type) return buttons_[i].get();
  }
  return nullptr;
}

// ---------------------------------------------------------------- set-up

bool CGameDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const config::CSkinPackage& package = Package();
  const config::SkinConfig& cfg = package.Config();

  ui::RegisterHotKey(*this, kHotKeyId, ui::modifier::kAlt, 'D');
  SetIcon(icon_);
  titleFont_ = ui::DefaultGuiFont();
  titleFont_.weight = 700;

  const ui::Rect workArea = ui::GetWorkArea();
  MoveWindow(workArea);
  minTrack_ = game::MinimumTrackSize(cfg.minGameWidth, cfg.minGameHeight, workArea);
  SetWindowText(cfg.title);

  // A missing picture ends set-up with the box the launcher and the server list show.
  const base::Bitmap* sheet = sheet_.Get();
  if (!sheet) return false;

  // The run's server key is the one of the game address from now on: every later question of
  // the run (the server list's, the GM chat window's) is signed with it.
  platform::CPlatformQuery& query = run_.Platform();
  query.AdoptServerKey(startAddress_);
  if (auto name = query.QueryUserName()) userName_ = base::CutToCapacity(*name.value, game::kTextCapacity);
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
    return false;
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

  if (!CreateTitleButtons()) return false;

  base::Bitmap logo;
  if (!ShowPackageFailure(package.LoadSkinImage("config/logo.png", logo))) return false;
  logo_ = std::make_unique<ui::CStatic>();
  logo_->Create("", ui::style::kChild | ui::style::kVisible | ui::style::kStaticBitmap,
                ui::Rect::FromPointSize({cfg.logx, cfg.logy}, {logo.Width(), logo.Height()}), this, kLogoId);
  logo_->SetBitmap(logo);

  titleRect_ = {cfg.titlex, cfg.titley, cfg.titlex + cfg.titleWidth, cfg.titley + cfg.titleHeight};
  titleColour_ = static_cast<ui::Colour>(cfg.titleColor);
  titleBandColour_ = static_cast<ui::Colour>(cfg.titleBandColor);
  ModifyStyleEx(0, ui::exstyle::kAppWindow);
  BindKeyActions();
  initialised_ = true;
  MaximiseToWorkArea();
  // Automated runs only: nothing in the window shows the server list button, so a test asks for
  // the panel this way (docs/diagnostics.md).
  if (const char* open = std::getenv("TAMSEL_OPEN_SERVER_LIST"); open && std::string_view(open) == "1") {
    PostMessage(ui::msg::kCommand, ui::MakeCommandParam(game::CommandIdForType(game::buttontype::kServerList),
                                                        ui::notify::kButtonClicked));
  }
  Relayout();
  CreateGmChatWindow();
  return true;
}

bool CGameDialog::CreateTitleButtons() {
  const auto& pictures = Package().GamePictures();
  const ui::Rect workArea = ui::GetWorkArea();
  checkBox_ = std::make_unique<ui::CButton>();
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const config::GameButton& e = entries_[i];
    const int k = game::PictureIndex(e.image, pictures.size());
    if (k < 0) continue;  // no picture, no button (its key binding still happens)
    const config::GamePicture& p = pictures[static_cast<std::size_t>(k)];
    const game::ButtonTypeRule rule = game::RuleForType(e.type);
    const ui::Point at = game::ButtonCreationPosition(e, workArea);
    if (e.type == game::buttontype::kServerList) serverButtonX_ = at.x;

    auto button = std::make_unique<skin::CxSkinButton>();
    if (!button->Create(e.title, ui::style::kChild | ui::style::kVisible,
                        ui::Rect::FromPointSize(at, {p.width, p.height}), this, game::CommandIdForType(e.type))) {
      return false;
    }
    if (rule.withCheckBox && !checkBox_->IsWindow()) {
      checkBox_->Create("", ui::style::kChild | ui::style::kVisible | ui::style::kButtonAutoCheckBox,
                        game::CheckBoxCreationRect(at, p.height), this, game::kCheckBoxId);
    }
    buttons_.push_back(std::move(button));
    buttonEntries_.push_back(static_cast<int>(i));
    skin::CxSkinButton& b = *buttons_.back();
    ApplyLooks(b, game::kRestingLooks, static_cast<skin::FitMode>(rule.drawMode));
    if (rule.hiddenAtCreation) b.ShowWindow(ui::ShowCommand::Hide);
    if (rule.takesAddress) b.SetLinkUrl(e.url);
    if (!e.tips.empty()) b.SetTipText(e.tips);
    b.SetCaptionColour(static_cast<ui::Colour>(e.color));
    b.SetTag(static_cast<std::uint8_t>(e.type));
  }
  return true;
}

bool CGameDialog::ApplyLooks(skin::CxSkinButton& button, game::ButtonLooks looks, skin::FitMode fit) {
  const int entry = EntryIndexOf(button);
  const auto& pictures = Package().GamePictures();
  const base::Bitmap* sheet = sheet_.Get();
  if (!sheet || entry < 0 || static_cast<std::size_t>(entry) >= entries_.size()) return false;
  const int k = game::PictureIndex(entries_[static_cast<std::size_t>(entry)].image, pictures.size());
  if (k < 0) return false;
  const config::GamePicture& p = pictures[static_cast<std::size_t>(k)];
  button.SetPictures(skin::CutButtonPictures(*sheet, p, looks.normal, looks.pressed, looks.hover), fit);
  return true;
}

void CGameDialog::BindKeyActions() {
  keyActions_ = game::BindKeyActions(entries_, Package().Menus());
}

void CGameDialog::CreateGmChatWindow() {
  chatWindow_ = std::make_unique<CGmChatWnd>(run_, sheet_, *this);
  chatWindow_->CreateHidden();
}

void CGameDialog::DestroyGmChatWindow() {
  if (!chatWindow_) return;
  chatWindow_->DestroyWindow();
  chatWindow_.reset();
}

// ---------------------------------------------------------------- geometry

ui::Rect CGameDialog::BrowserPlace() const {
  if (fullScreen_) return ui::Rect::FromPointSize({0, 0}, fullScreenRect_.GetSize());
  return game::BrowserRect(GetWindowRect().GetSize(), maximised_, pieces_);
}

void CGameDialog::Relayout() {
  // Full screen has a layout of its own (the page over the whole screen, no buttons): a page
  // call that asks for a layout then waits for the return from full screen, which lays out anew.
  if (fullScreen_) return;
  const ui::Rect window = GetWindowRect();
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const config::GameButton& e = entries_[static_cast<std::size_t>(buttonEntries_[i])];
    const ui::Point at = game::ButtonPosition(e, window.Width(), maximised_, pieces_);
    buttons_[i]->MoveWindow(ui::Rect::FromPointSize(at, {e.width, e.height}), false);
    if (e.type == game::buttontype::kWithCheckBox && CheckBox()) {
      checkBox_->MoveWindow(game::CheckBoxLayoutRect(at), false);
    }
  }
  if (browser_ && browser_->IsWindow()) {
    browser_->MoveWindow(BrowserPlace(), true);
  }
  RedrawWindow();
  // The buttons were moved without repainting and the window clips its children: each is drawn
  // at its new place now, or its old pixels would stay where the window's size moved it.
  for (const auto& button : buttons_) {
    if (button->IsWindowVisible()) button->RedrawWindow();
  }
  if (CheckBox() && checkBox_->IsWindowVisible()) checkBox_->RedrawWindow();
}

void CGameDialog::MaximiseToWorkArea() {
  if (restoreValid_ && !maximised_) restorePlacement_ = GetWindowPlacement();
  maximised_ = true;
  if (auto* restore = FindButton(game::buttontype::kRestore)) restore->ShowWindow(ui::ShowCommand::Show);
  if (auto* maximise = FindButton(game::buttontype::kMaximise)) maximise->ShowWindow(ui::ShowCommand::Hide);
  // Not the platform's maximised state: a normal window as large as the work area.
  SetWindowPlacement({ui::ShowCommand::ShowNormal, ui::GetWorkArea()});
}

void CGameDialog::RestoreNormal() {
  maximised_ = false;
  ui::Rect target;
  if (restoreValid_) {
    target = restorePlacement_.normalPosition;
  } else {
    const auto& cfg = Package().Config();
    target = game::CentredRestoreRect(ui::GetWorkArea(), cfg.minGameWidth, cfg.minGameHeight);
    restorePlacement_ = {ui::ShowCommand::ShowNormal, target};
    restoreValid_ = true;
  }
  if (auto* restore = FindButton(game::buttontype::kRestore)) restore->ShowWindow(ui::ShowCommand::Hide);
  if (auto* maximise = FindButton(game::buttontype::kMaximise)) maximise->ShowWindow(ui::ShowCommand::Show);
  MoveWindow(target, true);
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
  for (const game::PiecePlacement& piece : game::FramePlan(client.GetSize(), maximised_, fullScreen_, pieces_)) {
    const base::Bitmap& bitmap = edgeBitmaps_[static_cast<std::size_t>(piece.piece)];
    if (!bitmap.Empty() && !piece.dest.IsEmpty()) dc.StretchBitmap(bitmap, piece.dest);
  }
  // The buttons and the check box are child windows, drawn by their own paint after this one;
  // Relayout redraws them when they move.
  DrawTitle(dc);
}

void CGameDialog::DrawTitle(ui::CDC& dc) {
  if (fullScreen_ || !initialised_) return;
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
  return game::FrameHitTest(GetWindowRect(), screen, pieces_, maximised_, fullScreen_);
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
  if (!fullScreen_) Relayout();
  if (browser_ && browser_->IsWindow()) browser_->RedrawWindow();
}

bool CGameDialog::IsOverTitleButton(ui::Point screen) const {
  for (const auto& button : buttons_) {
    if (button->IsWindow() && button->GetWindowRect().Contains(screen)) return true;
  }
  return false;
}

void CGameDialog::OnNcLButtonDblClk(ui::HitCode hit, ui::Point screen) {
  if (IsOverTitleButton(screen)) return;
  if (!maximised_ && !fullScreen_ && hit == ui::HitCode::Caption) {
    MaximiseToWorkArea();
    Relayout();
  }
  CDialog::OnNcLButtonDblClk(hit, screen);
}

bool CGameDialog::HandleBandDoubleClick(ui::Point screen) {
  if (IsOverTitleButton(screen) || fullScreen_) return false;
  if (!game::InsideBandForDoubleClick(screen, GetWindowPlacement().normalPosition.top, pieces_.H(2))) return false;
  if (maximised_) {
    RestoreNormal();
  } else {
    MaximiseToWorkArea();
  }
  Relayout();
  return true;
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
  if (!byClick && focusWindow_) {
    const auto alive = focusWindowAlive_.lock();
    if (alive && *alive && focusWindow_->IsWindow()) focusWindow_->SetFocus();
  }
}

void CGameDialog::OnDestroy() {
  // No blink tick may arrive for a window that is gone.
  blinkTimer_.Stop();
  trayIcon_.Remove();
  ui::UnregisterHotKey(*this, kHotKeyId);
  CDialog::OnDestroy();
}

// ---------------------------------------------------------------- blinking

void CGameDialog::StartChatBlink() {
  blinkTimer_.Stop();
  blinkPhase_ = true;
  blinkTimer_.Start(game::kBlinkPeriodMs, [this] { BlinkTick(); });
}

void CGameDialog::BlinkTick() {
  if (!IsWindow()) return;
  skin::CxSkinButton* chat = FindButton(game::buttontype::kGmChat);
  if (!chat) return;
  // The frames are cut from the sheet decoded at set-up: decoding it again every 500 ms would
  // cost more than the blink itself.
  ApplyLooks(*chat, game::BlinkLooks(blinkPhase_), skin::FitMode::Stretched);
  blinkPhase_ = !blinkPhase_;
  // Full screen shows no button over the game: the blinking shows again after the return.
  if (fullScreen_) return;
  chat->ShowWindow(ui::ShowCommand::Show);
  chat->RedrawWindow();
}

void CGameDialog::ShowGmChatButton(const std::string& name, int units) {
  skin::CxSkinButton* chat = FindButton(game::buttontype::kGmChat);
  if (!chat) return;
  chat->SetWindowText(name);
  const int index = EntryIndexOf(*chat);
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return;
  config::GameButton& e = entries_[static_cast<std::size_t>(index)];
  const int k = game::PictureIndex(e.image, Package().GamePictures().size());
  if (k < 0) return;
  const int pictureWidth = Package().GamePictures()[static_cast<std::size_t>(k)].width;
  // The entry's right end never moves (the configuration gives the picture's width), so the
  // configured x is found again from it however often the name was announced.
  const int configuredX = e.x + e.width - pictureWidth;
  const game::ButtonSpan span = game::GmChatButtonSpan(configuredX, pictureWidth, units);
  e.x = span.x;
  e.width = span.width;
  // In full screen the buttons stay hidden: leaving it shows this one at its new span.
  if (fullScreen_) return;
  chat->ShowWindow(ui::ShowCommand::ShowNormal);
  Relayout();
}

void CGameDialog::StopChatBlink() {
  if (!blinkTimer_.IsRunning()) return;
  if (skin::CxSkinButton* chat = FindButton(game::buttontype::kGmChat)) {
    ApplyLooks(*chat, game::kRestingLooks, skin::FitMode::Stretched);
    chat->RedrawWindow();
  }
  blinkTimer_.Stop();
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
}

// ---------------------------------------------------------------- commands

bool CGameDialog::RunCommand(int id) {
  using namespace game::buttontype;
  switch (id - game::kButtonCommandBase) {
    case kClose:
      DestroyGmChatWindow();  // gone for good, even when the player then cancels
      ConfirmClose(Package().Config().title);
      return true;
    case kMaximise:
      MaximiseToWorkArea();
      Relayout();
      return true;
    case kMinimise:
      Minimise();
      return true;
    case kTray:
      HideToTray();
      return true;
    case kRestore:
      RestoreNormal();
      Relayout();
      return true;
    case kFullScreen:
      ToggleFullScreen();
      return true;
    case kServerList:
      ToggleServerList();
      return true;
    case kGmChat:
      OpenGmChat();
      return true;
    case kRefresh:
      RefreshGame();
      return true;
    case kClearCache:
      ConfirmClearCache();
      return true;
    case kInert:
      return true;
    default:
      return false;
  }
}

void CGameDialog::RunKeyAction(game::KeyAction action) {
  using game::KeyAction;
  switch (action) {
    case KeyAction::None:
      return;
    case KeyAction::CloseButton:
      RunCommand(game::CommandIdForType(game::buttontype::kClose));
      return;
    case KeyAction::HideToTray:
      HideToTray();
      return;
    case KeyAction::ToggleFullScreen:
      ToggleFullScreen();
      return;
    case KeyAction::Minimise:
      Minimise();
      return;
    case KeyAction::Maximise:
      MaximiseToWorkArea();
      Relayout();
      return;
    case KeyAction::Restore:
      RestoreNormal();
      Relayout();
      return;
    case KeyAction::ConfirmClearCache:
      ConfirmClearCache();
      return;
    case KeyAction::ConfirmClose:
      ConfirmClose(Package().Config().title);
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
  RestartProgram("");
  EndGameWindow();
}

void CGameDialog::RestartProgram(const std::string& argument) {
  const std::string program = sys::ExecutablePath();
  const bool started = !program.empty() && sys::StartProgram(program, argument);
  trace::Event("restart").Text("argument", argument).Bool("started", started).Write();
}

void CGameDialog::EndGameWindow() { CDialog::OnOK(); }

// Alt+F4, the task bar's close and the platform's close message.
void CGameDialog::OnCancel() { ConfirmClose(game::CaptionFromExecutablePath(sys::ExecutablePath())); }

void CGameDialog::OnOK() { OnCancel(); }

void CGameDialog::Minimise() { ShowWindow(ui::ShowCommand::Minimize); }

void CGameDialog::HideToTray() {
  // Without a notification area the icon could never be clicked: minimise instead, so that the
  // window can always be brought back.
  if (!ui::IsTrayAvailable()) {
    Minimise();
    minimisedForTray_ = true;
    TraceState("tray", true);
    return;
  }
  const std::string tip = base::CutToCapacity(Package().Config().notityTitle, kTrayTipCapacity);
  trayIcon_.Add(*this, kIconId, kTrayMessage, icon_, tip);
  ShowWindow(ui::ShowCommand::Hide);
  TraceState("tray", true);
}

void CGameDialog::ShowFromTray() {
  if (minimisedForTray_ && IsIconic()) {
    ShowWindow(ui::ShowCommand::Restore);
  } else {
    ShowWindow(ui::ShowCommand::Show);
  }
  minimisedForTray_ = false;
  trayIcon_.Remove();
  TraceState("tray", false);
}

void CGameDialog::TraceState(const char* state, bool on) {
  trace::Event("game").Utf8("state", state).Bool("on", on).Write();
}

void CGameDialog::OnHotKey(int /*id*/) {
  // Where the tray command minimised the window (no notification area), Alt+D brings it back
  // as it would from the tray.
  if (!IsWindowVisible() || (minimisedForTray_ && IsIconic())) {
    ShowFromTray();
    return;
  }
  RunKeyAction(keyActions_[game::kHotKeySlot]);
}

bool CGameDialog::OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) {
  if (id != kTrayMessage) return CDialog::OnMessage(id, wParam, lParam, result);
  if (wParam != static_cast<std::uintptr_t>(kIconId)) {
    result = 1;
    return true;
  }
  if (IsTrayShowClick(lParam)) ShowFromTray();
  result = 0;
  return true;
}

void CGameDialog::ToggleFullScreen() {
  if (fullScreen_) {
    LeaveFullScreen();
  } else {
    EnterFullScreen();
  }
}

void CGameDialog::EnterFullScreen() {
  placementBeforeFullScreen_ = GetWindowPlacement();
  if (!maximised_) restorePlacement_ = placementBeforeFullScreen_;
  const ui::Rect window = GetWindowRect();
  const ui::Rect client = GetClientRect();
  const ui::Point clientTopLeft = ClientToScreen({0, 0});
  const ui::Rect clientOnScreen = client.Offset(clientTopLeft.x, clientTopLeft.y);
  fullScreenRect_ = game::FullScreenRect(window, clientOnScreen, ui::GetScreenSize());
  for (const auto& button : buttons_) button->ShowWindow(ui::ShowCommand::Hide);
  if (logo_) logo_->ShowWindow(ui::ShowCommand::Hide);
  if (browser_ && browser_->IsWindow()) {
    browser_->MoveWindow(ui::Rect::FromPointSize({0, 0}, fullScreenRect_.GetSize()));
  }
  ShowWindow(ui::ShowCommand::Hide);
  fullScreen_ = true;
  SetWindowPlacement({ui::ShowCommand::ShowNormal, fullScreenRect_});
  TraceState("full screen", true);
}

void CGameDialog::LeaveFullScreen() {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const int type = entries_[static_cast<std::size_t>(buttonEntries_[i])].type;
    const bool shown = game::ShownAfterLeavingFullScreen(type, maximised_, gmChatUnavailable_);
    buttons_[i]->ShowWindow(shown ? ui::ShowCommand::Show : ui::ShowCommand::Hide);
  }
  if (logo_) logo_->ShowWindow(ui::ShowCommand::Show);
  fullScreen_ = false;
  MoveWindow(placementBeforeFullScreen_.normalPosition);
  ShowWindow(ui::ShowCommand::Hide);
  SetWindowPlacement(placementBeforeFullScreen_);
  if (maximised_) {
    MaximiseToWorkArea();
  } else {
    RestoreNormal();
  }
  Relayout();
  TraceState("full screen", false);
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
  if (!chatWindow_) return;
  chatWindow_->ShowWindow(ui::ShowCommand::ShowNormal);
  chatWindow_->SetForegroundWindow();
  StopChatBlink();
}

void CGameDialog::HideGmChat() {
  if (chatWindow_) chatWindow_->ShowWindow(ui::ShowCommand::Hide);
}

void CGameDialog::ToggleServerList() {
  if (serverListDialog_) {
    const bool show = !serverListDialog_->IsWindowVisible();
    serverListDialog_->ShowWindow(show ? ui::ShowCommand::ShowNormal : ui::ShowCommand::Hide);
    if (show) serverListDialog_->BringWindowToTop();
    return;
  }
  serverListDialog_ = std::make_unique<CSERVERLISTDLG>(run_, sheet_, *this);
  if (!serverListDialog_->Create(this)) {
    serverListDialog_.reset();
    return;
  }
  // A borderless child of this window (the panel makes itself one), hanging below the band
  // with its right end at the server list button; Relayout leaves it where it is.
  CSERVERLISTDLG& panel = *serverListDialog_;
  const ui::Size size = panel.GetClientRect().GetSize();
  panel.MoveWindow(ui::Rect::FromPointSize({serverButtonX_ - size.cx + 21, 32}, size));
  panel.ShowWindow(ui::ShowCommand::ShowNormal);
  // Over the page: created later, a child lies below the browser on Windows, and a drawn page
  // (or the failure page) would cover it.
  panel.BringWindowToTop();
  SetFocus();
}

// ---------------------------------------------------------------- what the satellites and the pages ask

void CGameDialog::SetServiceAddress(std::string_view address) {
  if (skin::CxSkinButton* service = FindButton(game::buttontype::kService)) service->SetLinkUrl(address);
}

void CGameDialog::SetPageTitlePart(std::string_view part) {
  SetTitleText(Package().Config().title + "-" + std::string(part));
  Relayout();
  if (browser_ && browser_->IsWindow()) browser_->RedrawWindow();
}

void CGameDialog::PageAskedForLayout() {
  if (restoreValid_) Relayout();
}

void CGameDialog::AnnounceGm(const web::Arguments& arguments) {
  gmChatUnavailable_ = false;
  if (chatWindow_) chatWindow_->ShowGmName(arguments);
}

void CGameDialog::NewChatMessage() {
  if (chatWindow_) StartChatBlink();
}

std::optional<bool> CGameDialog::RefreshEnabled() const {
  skin::CxSkinButton* refresh = FindButton(game::buttontype::kRefresh);
  if (!refresh) return std::nullopt;
  return refresh->IsWindowEnabled();
}

void CGameDialog::ChangeServer(const std::string& address) {
  // Drawn again, with the refresh button enabled, when the new game document has loaded
  // (OnDocumentComplete); until then the server list refuses a second change.
  if (browser_ && browser_->IsWindow()) browser_->SetRedraw(false);
  if (skin::CxSkinButton* refresh = FindButton(game::buttontype::kRefresh)) refresh->EnableWindow(false);
  SetStartAddress(address);
  // A refused address (the browser traced it) leaves the old page drawn rather than none.
  if (browser_ && browser_->IsWindow() && !browser_->NavigateTo(startAddress_)) browser_->SetRedraw(true);
}

void CGameDialog::SetServerTitlePart(std::string_view serverName) {
  SetTitleText(game::TitleForServer(Package().Config().title, serverName));
  UpdateWindow();
}

// ---------------------------------------------------------------- the message filter

bool CGameDialog::PreTranslateMessage(ui::Message& message) {
  switch (message.id) {
    case ui::msg::kKeyDown: {
      const int key = static_cast<int>(message.wParam);
      if (key == ui::key::kReturn) {
        // Enter belongs to the window it was meant for (normally the page); only an Enter the
        // chat window asked for reaches the dialog's own handling.
        if (chatWindow_ && chatWindow_->TakeEnterPressed()) return CDialog::PreTranslateMessage(message);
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
      if (IsOverTitleButton(message.screenPoint)) {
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
