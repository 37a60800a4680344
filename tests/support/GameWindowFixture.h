#pragma once
// The game window on the headless backend with the sample skin, as the tests of the game
// window, its page bridge and its server list panel open it: a 1366 x 768 screen, message boxes
// answered with `answer_`, programs the window would start recorded in `starts_` instead, and a
// platform address nothing answers. Each test has a run of its own, made from the packed sample.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/CGameDialog.h"
#include "session/RunState.h"
#include "web/headless/HeadlessBrowser.h"
#include "sys/Process.h"
#include "tests/support/SamplePackage.h"
#include "ui/App.h"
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
    run_ = MakeSampleRun(web::headless::Engine(), [this](config::SkinConfig& config) {
      // Nothing answers here: the platform's questions fail at once and set-up goes on without them.
      config.urlplatform = "http://127.0.0.1:9/api/platform";
      if (adjust_) adjust_(config);
    });
    BeforeCreate();
    dialog_ = std::make_unique<CGameDialog>(*run_);
    dialog_->SetStartAddress(kGameStartAddress);
    app_.SetMainWindow(dialog_.get());
    ASSERT_TRUE(dialog_->Create());
    hl::RunPending();
  }

  void TearDown() override {
    namespace hl = ui::headless;
    dialog_.reset();
    app_.SetMainWindow(nullptr);
    hl::RunPending();
    run_.reset();
    hl::SetMessageBoxHandler(nullptr);
    sys::SetProgramStarterForTests(nullptr);
    hl::Reset();
  }

  // What a test's fixture adds once the run is made, before the window is.
  virtual void BeforeCreate() {}

  CGameDialog& D() { return *dialog_; }

  // Changes the sample's configuration before the run is made (SetUp applies it).
  std::function<void(config::SkinConfig&)> adjust_;
  ui::MsgBoxAnswer answer_ = ui::MsgBoxAnswer::Cancel;
  std::vector<std::pair<std::string, std::string>> starts_;
  ui::CWinApp app_;
  std::unique_ptr<session::RunState> run_;
  std::unique_ptr<CGameDialog> dialog_;
};

}  // namespace fixtures
