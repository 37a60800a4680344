#include "launcher/CLauncherStandardDlg.h"

#include "base/Trace.h"
#include "base/WebAddress.h"
#include "config/CSkinPackage.h"
#include "res/Texts.h"
#include "session/PackageFailureBox.h"
#include "session/RunState.h"
#include "skin/CTranslucentDialog.h"
#include "sys/ExecutableFile.h"
#include "update/Updater.h"
#include "ui/MessageBox.h"

CLauncherStandardDlg::CLauncherStandardDlg(session::RunState& run, skin::CTranslucentDialog* parent)
    : CStandardDialog(kTemplateId, ui::Rgb(0, 0, 0), parent), run_(run) {}

CLauncherStandardDlg::~CLauncherStandardDlg() {
  DestroyChildren();
  DestroyWindow();
}

void CLauncherStandardDlg::DestroyChildren() {
  for (auto& button : linkButtons_) button->DestroyWindow();
  for (auto& area : pageAreas_) {
    area->SetEventSink(nullptr);
    area->DestroyWindow();
  }
  linkButtons_.clear();
  pageAreas_.clear();
}

void CLauncherStandardDlg::StartSelfUpdateCheck() {
  if (updateCheckStarted_) return;
  // The check runs on its own thread; its outcome comes back to this window, which only lets it
  // pass (the trace records it). The window may be gone before the worker ends: the task holds
  // the window's liveness token, not the window. A thread that could not be started (traced) is
  // tried again at the next reveal.
  updateCheckStarted_ = update::StartUpdateCheck(update::MakeUpdateTask(run_.Config(), this));
}

bool CLauncherStandardDlg::OnInitDialog() {
  CStandardDialog::OnInitDialog();
  const std::string& title = run_.Config().title;
  SetWindowText(title);
  if (skin::CTranslucentDialog* partner = Partner()) partner->SetWindowText(title);

  bool made = true;
  for (const launcher::LinkPlan& plan : launcher::PlanLinks(run_.Package().Links())) {
    made = plan.kind == launcher::LinkKind::Button ? MakeButton(plan) : MakePageArea(plan);
    if (!made) {
      trace::Event("launcher").Utf8("setup", "stopped").Int("link", plan.number).Write();
      break;
    }
  }
  allLinksMade_ = made;
  // The update check waits until the login page is revealed (loaded, or its failure page shown),
  // so that it does not compete with the page's first load; without a page to wait for, it
  // starts now.
  if (!loginPageLoading_) StartSelfUpdateCheck();
  return made;
}

bool CLauncherStandardDlg::LoadLinkPicture(const std::string& name, base::Bitmap& picture) {
  return ShowPackageFailure(run_.Package().LoadSkinImage(name, picture));
}

bool CLauncherStandardDlg::MakeButton(const launcher::LinkPlan& plan) {
  base::Bitmap normal;
  if (!LoadLinkPicture(plan.normalPicture, normal)) return false;
  auto button = std::make_unique<skin::CxSkinButton>();
  const ui::Rect rect = ui::Rect::FromPointSize(plan.topLeft, {normal.Width(), normal.Height()});
  if (!button->Create("", ui::style::kChild | ui::style::kVisible, rect, this, plan.controlId)) return false;
  // A button whose later pictures are missing stays on the window without pictures.
  skin::CxSkinButton& made = *button;
  linkButtons_.push_back(std::move(button));
  base::Bitmap down, over;
  if (!LoadLinkPicture(plan.downPicture, down) || !LoadLinkPicture(plan.overPicture, over)) return false;
  made.SetPictures({std::move(normal), std::move(down), std::move(over)}, skin::FitMode::OwnSize);
  made.SetLinkUrl(plan.address);
  made.SetTag(static_cast<std::uint8_t>(plan.type));
  return true;
}

bool CLauncherStandardDlg::MakePageArea(const launcher::LinkPlan& plan) {
  auto area = std::make_unique<web::CWebBrowserEx>(run_.Engine());
  web::CWebBrowserEx& made = *area;
  pageAreas_.push_back(std::move(area));
  pageRect_ = plan.rect;
  if (!made.Create("", ui::style::kChild | ui::style::kVisible, plan.rect, this, plan.controlId)) return false;
  web::PageSetUp page;
  // Only the first area's events are heard: it is the one that captures the game address.
  if (plan.controlId == launcher::kFirstPageAreaId) page.events = this;
  page.failureTexts = {res::kPageLoadFailed, res::kPageLoadRetry};
  // Undrawn until a real document has completed, but at its size meanwhile: the page lays out
  // (and sizes what it draws) at the size it is shown at.
  page.undrawnUntilLoaded = true;
  const std::string address = launcher::PageAreaAddress(StartUrl(), plan);
  made.OpenPage(page, address);
  if (page.events && !address.empty()) loginPageLoading_ = true;
  return true;
}

bool CLauncherStandardDlg::OnCommand(int id, int code) {
  if (code == ui::notify::kButtonClicked) {
    if (id == launcher::kMinimiseId) {
      OnMinimise();
      return true;
    }
    if (id == launcher::kCloseId) {
      OnCloseLauncher();
      return true;
    }
  }
  return CStandardDialog::OnCommand(id, code);
}

void CLauncherStandardDlg::OnMinimise() {
  ShowWindow(ui::ShowCommand::Minimize);
  if (skin::CTranslucentDialog* partner = Partner()) partner->ShowWindow(ui::ShowCommand::Minimize);
}

void CLauncherStandardDlg::OnCloseLauncher() {
  const std::string caption = sys::CaptionFromExecutablePath(sys::ExecutablePath());
  const ui::MsgBoxAnswer answer =
      ui::MessageBox(this, run_.Config().closeMsg, caption, ui::MsgBoxButtons::OkCancelDefaultCancel);
  if (answer == ui::MsgBoxAnswer::Ok) OnOK();
}

bool CLauncherStandardDlg::PreTranslateMessage(ui::Message& message) {
  for (const auto& area : pageAreas_) newWindows_.NoteMessage(message, *area);
  if (message.id == ui::msg::kKeyDown &&
      launcher::FilterLauncherKey(static_cast<int>(message.wParam), message.modifiers, false) ==
          launcher::KeyVerdict::NotHandled) {
    return false;
  }
  return CStandardDialog::PreTranslateMessage(message);
}

void CLauncherStandardDlg::OnBeforeNavigate(web::CWebBrowser& /*browser*/, web::BeforeNavigateEvent& event) {
  const launcher::NavigationKind kind =
      launcher::ClassifyNavigation(event.url, run_.Package().GameHeader(), run_.OperatorHosts(), event.document);
  if (kind == launcher::NavigationKind::ForeignHost || kind == launcher::NavigationKind::FromInnerFrame) {
    // Support sees why a marker address did not start the game.
    trace::Event("launcher")
        .Utf8("ignored", kind == launcher::NavigationKind::ForeignHost ? "marker on another host" : "marker in a frame")
        .Text("url", event.url)
        .Write();
  }
  if (kind != launcher::NavigationKind::GameAddress) return;
  // The game page never opens inside the page area: a game address past the address limit is
  // refused whole (a cut one would be another address) and the player stays on the login page.
  if (!base::FitsAddressLimit(event.url)) {
    trace::Event("launcher").Utf8("refused", "game address").Int("bytes", static_cast<std::int64_t>(event.url.size())).Write();
    event.cancel = true;
    return;
  }
  trace::Event("launcher").Utf8("captured", "game address").Text("url", event.url).Write();
  gameAddress_ = event.url;
  event.cancel = true;
  // A start address that is the game's already never reveals the login page: the check starts
  // now and goes on in the background (an update waits for the game window to close).
  StartSelfUpdateCheck();
  OnOK();
}

void CLauncherStandardDlg::OnNewWindow(web::CWebBrowser& browser, const web::NewWindowEvent& event) {
  // The engine does not say which frame asked: the address alone decides, as for a navigation
  // whose document the engine cannot tell.
  const bool gameAddress =
      launcher::ClassifyNavigation(event.url, run_.Package().GameHeader(), run_.OperatorHosts(),
                                   web::NavigatingDocument::Unknown) == launcher::NavigationKind::GameAddress;
  if (newWindows_.Handle(browser, event, gameAddress) != web::NewWindowAction::CaptureGameAddress) return;
  // The capture of a navigation: the address limit, the trace, the launcher closing. The handler
  // may close the window: nothing of it is used afterwards.
  web::BeforeNavigateEvent navigation{event.url, false, web::NavigatingDocument::Unknown};
  OnBeforeNavigate(browser, navigation);
}

void CLauncherStandardDlg::OnDocumentComplete(web::CWebBrowser& /*browser*/, const web::FrameEvent& event) {
  if (launcher::RevealsPageArea(event.url)) RevealPageAreas();
}

// The login page could not be loaded: the area shows the client's failure page (its retry goes
// to the address again) instead of staying on the placeholder.
void CLauncherStandardDlg::OnNavigateError(web::CWebBrowser& /*browser*/, const web::NavigateErrorEvent& /*event*/) {
  RevealPageAreas();
}

// The page sees its full screen entered and left again (two fullscreenchange events), as when a
// browser refuses it after the fact; the trace shows both and the exit request.
void CLauncherStandardDlg::OnPageFullScreenChanged(web::CWebBrowser& browser, bool entered) {
  if (entered && browser.IsWindow()) static_cast<void>(browser.ExitPageFullScreen());
}

void CLauncherStandardDlg::RevealPageAreas() {
  StartSelfUpdateCheck();
  for (auto& area : pageAreas_) {
    if (!area->IsWindow()) continue;
    area->SetWidth(pageRect_.Width());
    area->SetHeight(pageRect_.Height());
    area->SetRedraw(true);
    area->RedrawWindow();
  }
}
