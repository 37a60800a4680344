#include "app/LauncherApp.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "app/DesktopShortcut.h"
#include "app/PackageFailureBox.h"
#include "base/Trace.h"
#include "game/CGameDialog.h"
#include "launcher/CLauncherTranslucentDlg.h"
#include "launcher/LauncherRules.h"
#include "res/Texts.h"
#include "sys/ExecutableFile.h"
#include "sys/Files.h"
#include "sys/Shortcut.h"
#include "ui/MessageBox.h"
#include "update/UpdateLeftovers.h"

FirstWindow ChooseFirstWindow(const std::string& firstUrl) {
  return firstUrl.size() > 2 ? FirstWindow::Game : FirstWindow::Launcher;
}

LauncherApp::LauncherApp() = default;
LauncherApp::~LauncherApp() = default;

LauncherApp& LauncherApp::Instance() {
  static LauncherApp app;
  return app;
}

void LauncherApp::SetCommandLine(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

bool LauncherApp::InitInstance() {
  // Platform preparation: the window backend (common controls, its toolkit) is ready before
  // InitInstance runs, and each browser thread prepares its own component system.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  if (!sys::InitializeNetworking()) {
    trace::Event("startup").Utf8("step", "network").Utf8("failure", "init").Write();
    ui::MessageBox(nullptr, res::kNetworkInitFailed, "Launcher");
    return false;
  }
  platformPrepared_ = true;
  RemoveUpdateLeftovers();
  if (!LoadPackage()) return false;
  MakeDesktopShortcut();
  NoteConfiguredOperatorHosts();
  RunWindows();
  return false;
}

int LauncherApp::ExitInstance() {
  delete gameDialog_;
  gameDialog_ = nullptr;
  // A start that ended at the networking step never reached the framework's run.
  return platformPrepared_ ? ui::CWinApp::ExitInstance() : 0;
}

void LauncherApp::MakeDesktopShortcut() {
  const std::string desktop = sys::DesktopFolder();
  const ShortcutStep step =
      EnsureDesktopShortcut(sys::CurrentDirectory(), desktop, sys::ExecutablePath(), package_.Config().shortcutName);
  trace::Event("startup")
      .Utf8("step", "shortcut")
      .Utf8("outcome", ShortcutStepName(step))
      .Text("desktop", desktop)
      .Write();
}

void LauncherApp::NoteConfiguredOperatorHosts() {
  const config::SkinConfig& config = package_.Config();
  NoteOperatorAddress(config.urlplatform);
  NoteOperatorAddress(config.firstUrl);
  // The launcher's page area opens the first command-line argument, else its link's address.
  if (!arguments_.empty()) NoteOperatorAddress(arguments_.front());
  for (const config::LinkItem& link : package_.Links()) {
    if (link.type == 4) NoteOperatorAddress(link.url);
  }
  operatorHosts_.AddDomain(config.gameSiteDomain);
}

void LauncherApp::RemoveUpdateLeftovers() {
  update::RemoveUpdateLeftovers(sys::CurrentDirectory(), sys::ExecutablePath());
}

bool LauncherApp::LoadPackage() {
  return ShowPackageFailure(package_.OpenPackage()) && ShowPackageFailure(package_.LoadIni("config/cg.txt")) &&
         ShowPackageFailure(package_.ReadConfig()) &&
         ShowPackageFailure(package_.LoadBackgroundImage("config/main1.png", launcherBackground_));
}

void LauncherApp::RunWindows() {
  const FirstWindow first = ChooseFirstWindow(package_.Config().firstUrl);
  const char* name = first == FirstWindow::Game ? "game" : "launcher";
  trace::Event("startup").Utf8("step", "first window").Utf8("window", name).Write();
  // The decoded background (3.8 MB for the sample) is the launcher's alone: it goes with the
  // launcher, or at once when the game window comes first, not at exit.
  if (first == FirstWindow::Game) {
    launcherBackground_.reset();
    RunGameWindow(package_.Config().firstUrl);
    return;
  }
  RunLauncherThenGame(std::move(launcherBackground_), launcher::StartTextFromArguments(arguments_));
}

void LauncherApp::RunLauncherThenGame(std::shared_ptr<const base::Bitmap> background, const std::string& startText) {
  launcherDialog_ = std::make_unique<CLauncherTranslucentDlg>(std::move(background), startText);
  launcherDialog_->DoModal();
  // The launcher is done either way: with a game address the game window follows, without one
  // the program ends. Its windows and page go before the game window's are made.
  launcherDialog_.reset();
  if (gameUrl_.empty()) {
    trace::Event("startup").Utf8("step", "launcher closed").Bool("game", false).Write();
    return;
  }
  RunGameWindow(gameUrl_);
}

int LauncherApp::RunGameWindow(const std::string& address) {
  // The address grants nothing by itself: firstUrl is noted with the configuration, and a
  // captured address may come from any frame of the login page.
  if (!gameDialog_) gameDialog_ = new CGameDialog();
  gameDialog_->SetStartAddress(address);
  SetMainWindow(gameDialog_);
  const int result = gameDialog_->DoModal();
  SetMainWindow(nullptr);
  return result;
}
