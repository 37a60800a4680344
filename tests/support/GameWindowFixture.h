#pragma once
// The game window on the headless backend with the sample skin, as the tests of the game
// window, its page bridge and its server list panel open it: a 1366 x 768 screen, message boxes
// answered with `answer_`, programs the window would start recorded in `starts_` instead, and a
// platform address nothing answers. The package's configuration and game buttons, which the
// window may change, are put back after each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/LauncherApp.h"
#include "game/CGameDialog.h"
#include "sys/Process.h"
#include "tests/support/SamplePackage.h"
#include "ui/headless/HeadlessMessageBox.h"
#include "ui/headless/HeadlessUi.h"

namespace fixtures {

inline constexpr char kGameStartAddress[] = "http://127.0.0.1:9/game/enter?skey=42&u=1";
inline constexpr ui::Rect kGameWorkArea{0, 0, 1366, 728};

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace hl = ui::headless;
    hl::Reset();
    hl::SetWorkArea(kGameWorkArea);
    hl::SetScreenSize({1366, 768});
    hl::ClearMessageBoxCalls();
    hl::SetMessageBoxHandler([this](const hl::MessageBoxCall&) { return answer_; });
    sys::SetProgramStarterForTests([this](const std::string& program, const std::string& argument) {
      starts_.push_back({program, argument});
      return true;
    });
    config::CSkinPackage& package = SamplePackage();
    savedButtons_ = package.GameButtons();
    savedConfig_ = package.Config();
    // Nothing answers here: the platform's questions fail at once and set-up goes on without them.
    package.MutableConfig().urlplatform = "http://127.0.0.1:9/api/platform";
    BeforeCreate();
    dialog_ = std::make_unique<CGameDialog>();
    dialog_->SetStartAddress(kGameStartAddress);
    LauncherApp::Instance().SetMainWindow(dialog_.get());
    LauncherApp::Instance().SetGameDialogForTests(dialog_.get());
    ASSERT_TRUE(dialog_->Create());
    hl::RunPending();
  }

  void TearDown() override {
    namespace hl = ui::headless;
    dialog_.reset();
    LauncherApp::Instance().SetGameDialogForTests(nullptr);
    LauncherApp::Instance().SetMainWindow(nullptr);
    hl::RunPending();
    SamplePackage().MutableGameButtons() = savedButtons_;
    SamplePackage().MutableConfig() = savedConfig_;
    hl::SetMessageBoxHandler(nullptr);
    sys::SetProgramStarterForTests(nullptr);
    hl::Reset();
  }

  // What a test's fixture adds before the window is made.
  virtual void BeforeCreate() {}

  CGameDialog& D() { return *dialog_; }

  ui::MsgBoxAnswer answer_ = ui::MsgBoxAnswer::Cancel;
  std::vector<std::pair<std::string, std::string>> starts_;
  std::unique_ptr<CGameDialog> dialog_;

 private:
  std::vector<config::GameButton> savedButtons_;
  config::SkinConfig savedConfig_;
};

}  // namespace fixtures
