#include "app/LauncherApp.h"

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

#include "app/DesktopShortcut.h"
#include "session/PackageFailureBox.h"
#include "base/Trace.h"
#include "game/CGameDialog.h"
#include "launcher/CLauncherTranslucentDlg.h"
#include "launcher/LauncherRules.h"
#include "res/Texts.h"
#include "sys/ExecutableFile.h"
#include "sys/Files.h"
#include "sys/Shortcut.h"
#include "ui/MessageBox.h"
#include "update/HeldUpdate.h"
#include "update/UpdateLeftovers.h"

FirstWindow ChooseFirstWindow(const std::string& firstUrl) {
  return firstUrl.size() > 2 ? FirstWindow::Game : FirstWindow::Launcher;
}

LauncherApp::LauncherApp(const web::EngineFactory& engine) : engine_(engine) {}
LauncherApp::~LauncherApp() = default;

void LauncherApp::SetCommandLine(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

void LauncherApp::ReadPackageAhead() {
  if (packageRead_.valid()) return;
  try {
    packageRead_ = std::async(std::launch::async, &LauncherApp::ReadPackage);
  } catch (const std::system_error&) {
    // No thread to be had: the package is read when InitInstance asks for it.
    packageRead_ = std::async(std::launch::deferred, &LauncherApp::ReadPackage);
  }
}

// Touches no window and shows nothing: the failure's box is InitInstance's, on the UI thread.
LauncherApp::PackageRead LauncherApp::ReadPackage() {
  PackageRead read;
  read.package = std::make_unique<config::CSkinPackage>();
  config::CSkinPackage& package = *read.package;
  read.result = package.OpenPackage();
  if (read.result) read.result = package.LoadIni("config/cg.txt");
  if (read.result) read.result = package.ReadConfig();
  if (read.result) read.result = package.LoadBackgroundImage("config/main1.png", read.background);
  return read;
}

bool LauncherApp::InitInstance() {
  // Platform preparation: the window backend (common controls, its toolkit) is ready before
  // InitInstance runs, and each browser thread prepares its own component system.
  if (!sys::InitializeNetworking()) {
    trace::Event("startup").Utf8("step", "network").Utf8("failure", "init").Write();
    ui::MessageBox(nullptr, res::kNetworkInitFailed, "Launcher");
    return false;
  }
  platformPrepared_ = true;
  RemoveUpdateLeftovers();
  ReadPackageAhead();
  PackageRead read = packageRead_.get();
  if (!ShowPackageFailure(read.result)) return false;
  launcherBackground_ = std::move(read.background);
  StartRun(std::move(read.package));
  update::ResumeHeldDownload(run_->Config(), sys::ExecutablePath());
  MakeDesktopShortcut();
  RunWindows();
  return false;
}

int LauncherApp::ExitInstance() {
  gameDialog_.reset();
  // A start that ended at the networking step never reached the framework's run.
  return platformPrepared_ ? ui::CWinApp::ExitInstance() : 0;
}

session::RunState& LauncherApp::StartRun(std::unique_ptr<config::CSkinPackage> package) {
  const config::SkinConfig& c = package->Config();
  const web::EngineFactory& engine =
      engine_.Configured({c.pageEngine, c.controlDocumentMode, c.controlGpuRendering, c.gkey});
  run_ = std::make_unique<session::RunState>(engine, std::move(package), arguments_);
  // The run's switches, read once here and handed to the windows that act on them
  // (docs/diagnostics.md). TAMSEL_MSGBOX_ANSWER is read at each box and TAMSEL_TRACE by the
  // trace itself, on purpose.
  const char* open = std::getenv("TAMSEL_OPEN_SERVER_LIST");
  openServerList_ = open && std::string_view(open) == "1";
  return *run_;
}

void LauncherApp::MakeDesktopShortcut() {
  const std::string desktop = sys::DesktopFolder();
  const ShortcutStep step =
      EnsureDesktopShortcut(sys::CurrentDirectory(), desktop, sys::ExecutablePath(), run_->Config().shortcutName);
  trace::Event("startup")
      .Utf8("step", "shortcut")
      .Utf8("outcome", ShortcutStepName(step))
      .Text("desktop", desktop)
      .Write();
}

void LauncherApp::RemoveUpdateLeftovers() {
  // A restart that waited for an update hands its argument over to the new build in a file.
  if (const auto argument = update::TakeRestartArgument(sys::ExecutablePath()); argument && !argument->empty()) {
    arguments_ = {*argument};
  }
  update::RemoveUpdateLeftovers(sys::CurrentDirectory(), sys::ExecutablePath());
}

void LauncherApp::RunWindows() {
  const FirstWindow first = ChooseFirstWindow(run_->Config().firstUrl);
  const char* name = first == FirstWindow::Game ? "game" : "launcher";
  trace::Event("startup").Utf8("step", "first window").Utf8("window", name).Write();
  // The decoded background (3.8 MB for the sample) is the launcher's alone: it goes with the
  // launcher, or at once when the game window comes first, not at exit.
  if (first == FirstWindow::Game) {
    launcherBackground_.reset();
    RunGameWindow(run_->Config().firstUrl);
    return;
  }
  RunLauncherThenGame(std::move(launcherBackground_), launcher::StartTextFromArguments(arguments_));
}

void LauncherApp::RunLauncherThenGame(std::shared_ptr<const base::Bitmap> background, const std::string& startText) {
  launcherDialog_ = std::make_unique<CLauncherTranslucentDlg>(*run_, std::move(background), startText);
  const std::optional<std::string> gameAddress = launcherDialog_->ChooseGameAddress();
  // The launcher is done either way: with a game address the game window follows, without one
  // the program ends. Its windows and page go before the game window's are made.
  launcherDialog_.reset();
  if (!gameAddress) {
    trace::Event("startup").Utf8("step", "launcher closed").Bool("game", false).Write();
    return;
  }
  RunGameWindow(*gameAddress);
}

int LauncherApp::RunGameWindow(const std::string& address) {
  // The address grants nothing by itself: firstUrl is noted with the configuration, and a
  // captured address may come from any frame of the login page.
  if (!gameDialog_) gameDialog_ = std::make_unique<CGameDialog>(*run_);
  // An address past the limit would open the window on nothing (or on the previous address):
  // the window does not open.
  if (!gameDialog_->SetStartAddress(address)) {
    trace::Event("startup").Utf8("step", "game window").Utf8("refused", "start address").Write();
    return ui::kIdCancel;
  }
  gameDialog_->OpenServerListAfterSetUp(openServerList_);
  SetMainWindow(gameDialog_.get());
  update::GameWindowOpened();
  const int result = gameDialog_->DoModal();
  update::GameWindowClosed();
  SetMainWindow(nullptr);
  return result;
}
