#include "app/LauncherApp.h"

#include <cstdio>

#include "app/PackageFailureBox.h"
#include "base/Trace.h"
#include "game/CGameDialog.h"
#include "res/Texts.h"
#include "sys/Files.h"
#include "ui/MessageBox.h"

FirstWindow ChooseFirstWindow(const std::string& firstUrl) {
  return firstUrl.size() > 2 ? FirstWindow::Game : FirstWindow::Launcher;
}

LauncherApp& LauncherApp::Instance() {
  static LauncherApp app;
  return app;
}

void LauncherApp::SetCommandLine(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }

bool LauncherApp::InitInstance() {
  if (!sys::InitializeNetworking()) {
    trace::Event("startup").Utf8("step", "network").Utf8("failure", "init").Write();
    ui::MessageBox(nullptr, res::kNetworkInitFailed, "Launcher");
    return false;
  }
  RemoveUpdateLeftovers();
  if (!LoadPackage()) return false;
  NoteConfiguredOperatorHosts();
  RunWindows();
  return false;
}

int LauncherApp::ExitInstance() {
  delete gameDialog_;
  gameDialog_ = nullptr;
  return 0;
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
  const std::string folder = sys::CurrentDirectory();
  if (folder.empty()) return;
  for (const char* name : {sys::BackupFileName(), sys::UpdateScriptFileName()}) {
    const std::string path = sys::JoinPath(folder, name);
    if (sys::FileExists(path)) {
      const bool removed = sys::RemoveFile(path);
      trace::Event("startup").Utf8("step", "leftover").Text("file", name).Bool("removed", removed).Write();
    }
  }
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
  if (first == FirstWindow::Game) {
    RunGameWindow(package_.Config().firstUrl);
    return;
  }
  // The windows are not built yet: start-up ends at the choice of the first window.
  std::printf("Tamsel: package and configuration loaded; the first window would be the %s window "
              "(windows are not built yet).\n", name);
  std::fflush(stdout);
}

int LauncherApp::RunGameWindow(const std::string& address) {
  NoteOperatorAddress(address);
  if (!gameDialog_) gameDialog_ = new CGameDialog();
  gameDialog_->SetStartAddress(address);
  SetMainWindow(gameDialog_);
  const int result = gameDialog_->DoModal();
  SetMainWindow(nullptr);
  return result;
}
