// The game window's set-up when a step fails, on the headless backend: a package without the
// sprite sheet or the logo (the window shows the same "读取图片失败" box as the launcher and the
// server list), and a browser or a title button the platform refuses to create. Each case says
// how far the window was built. The GM chat window's own sheet is covered too.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/CSkinPackage.h"
#include "game/CGmChatWnd.h"
#include "game/CGameDialog.h"
#include "game/SpriteSheet.h"
#include "game/TitleButtonRules.h"
#include "res/Texts.h"
#include "session/RunState.h"
#include "web/headless/HeadlessBrowser.h"
#include "tests/support/Fixtures.h"
#include "tests/support/GameWindowFixture.h"
#include "tools/pack/SkinFiles.h"
#include "tools/pack/ZipWriter.h"
#include "ui/App.h"
#include "ui/headless/HeadlessMessageBox.h"
#include "ui/headless/HeadlessUi.h"

namespace {

namespace hl = ui::headless;

// The sample skin packed into the test's own program image without `omitted` (empty: whole),
// opened as a package of its own, and a run made of it.
class SkinWithout {
 public:
  explicit SkinWithout(const std::string& omitted) {
    std::vector<pack::Problem> problems;
    pack::ZipWriter zip;
    for (const pack::SkinFile& file : pack::ListSkinFiles(std::string(TAMSEL_SOURCE_DIR) + "/skins/sample", problems)) {
      if (file.member != omitted) zip.Add(file.member, fixtures::ReadFile(file.path));
    }
    image_ = fixtures::OwnImage();
    const fixtures::Bytes appended = zip.Finish();
    image_.insert(image_.end(), appended.begin(), appended.end());
    auto package = std::make_unique<config::CSkinPackage>();
    opened_ = package->OpenPackageBytes(image_.data(), image_.size()) && package->LoadIni("config/cg.txt") &&
              package->ReadConfig();
    // Nothing answers here: the platform's questions fail at once.
    package->MutableConfig().urlplatform = "http://127.0.0.1:9/api/platform";
    run_ = std::make_unique<session::RunState>(web::headless::Engine(), std::move(package));
  }
  bool Opened() const { return opened_; }
  const config::CSkinPackage& Package() const { return run_->Package(); }
  session::RunState& Run() { return *run_; }

 private:
  fixtures::Bytes image_;  // the package reads from it
  std::unique_ptr<session::RunState> run_;
  bool opened_ = false;
};

class GameSetUpFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::Reset();
    hl::SetWorkArea(fixtures::kGameWorkArea);
    hl::SetScreenSize({1366, 768});
    hl::ClearMessageBoxCalls();
    hl::SetMessageBoxHandler([](const hl::MessageBoxCall&) { return ui::MsgBoxAnswer::Ok; });
  }
  void TearDown() override {
    app_.SetMainWindow(nullptr);
    hl::RunPending();
    hl::SetMessageBoxHandler(nullptr);
    hl::Reset();
  }

  ui::CWinApp app_;

  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const hl::MessageBoxCall& call : hl::MessageBoxCalls()) {
      EXPECT_EQ(call.caption, res::kStartupFailedCaption);
      EXPECT_EQ(call.buttons, ui::MsgBoxButtons::Ok);
      texts.push_back(call.text);
    }
    return texts;
  }
};

TEST_F(GameSetUpFailure, EachFailureShowsWhatItShouldAndStopsWhereItShould) {
  const int minimiseId = game::CommandIdForType(game::buttontype::kMinimise);
  const struct Case {
    const char* name;
    const char* omitted;  // the package member left out
    int refusedId;        // the control the platform refuses to create; 0: none
    bool box;             // "读取图片失败" shown
    bool browser;
    std::size_t buttons;
    bool logo;            // with it the rest of set-up: key bindings, initialised, the chat window
  } cases[] = {
      {"whole", "", 0, false, true, 13, true},
      {"no sprite sheet", "config/style.png", 0, true, false, 0, false},
      {"no logo", "config/logo.png", 0, true, true, 13, false},
      {"browser refused", "", CGameDialog::kBrowserId, false, false, 0, false},
      // The sample's fourth entry is the minimise button: three buttons come before it.
      {"a title button refused", "", minimiseId, false, true, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hl::ClearMessageBoxCalls();
    SkinWithout skin(c.omitted);
    ASSERT_TRUE(skin.Opened());
    hl::RefuseCreation([&c](const ui::CreateStruct& create) { return c.refusedId != 0 && create.id == c.refusedId; });
    {
      CGameDialog dialog(skin.Run());
      dialog.SetStartAddress(fixtures::kGameStartAddress);
      app_.SetMainWindow(&dialog);
      ASSERT_TRUE(dialog.Create());
      hl::RunPending();

      EXPECT_EQ(Boxes(), c.box ? std::vector<std::string>{res::kReadImageFailed} : std::vector<std::string>{});
      // Whatever failed, the window is open over the work area with its title.
      EXPECT_TRUE(hl::State(dialog).visible);
      EXPECT_EQ(dialog.GetWindowRect(), fixtures::kGameWorkArea);
      EXPECT_EQ(dialog.GetWindowText(), skin.Package().Config().title);
      EXPECT_EQ(dialog.Browser() != nullptr && dialog.Browser()->IsWindow(), c.browser);
      EXPECT_EQ(dialog.Buttons().size(), c.buttons);
      EXPECT_EQ(dialog.Logo() != nullptr, c.logo);
      EXPECT_EQ(dialog.IsInitialised(), c.logo);
      EXPECT_EQ(dialog.ChatWindow() != nullptr, c.logo);
      EXPECT_EQ(dialog.KeyActions()[8] != game::KeyAction::None, c.logo) << "F8 is bound by the sample";
      app_.SetMainWindow(nullptr);
    }
    hl::RefuseCreation(nullptr);
    hl::RunPending();
  }
}

TEST_F(GameSetUpFailure, ChatWindowWithoutTheSheetSaysSoAndKeepsItsFrame) {
  SkinWithout skin("config/style.png");
  ASSERT_TRUE(skin.Opened());
  CGameDialog game(skin.Run());  // never created: the chat window only needs one to act on
  game::SpriteSheet sheet(skin.Package());
  CGmChatWnd chat(skin.Run(), sheet, game);
  ASSERT_TRUE(chat.CreateHidden());
  EXPECT_EQ(Boxes(), std::vector<std::string>{res::kReadImageFailed});
  EXPECT_EQ(chat.CloseButton(), nullptr);
  EXPECT_EQ(chat.Browser(), nullptr);
  EXPECT_EQ(chat.GetWindowRect().GetSize(), (ui::Size{CGmChatWnd::kWidth, CGmChatWnd::kHeight}));
}

}  // namespace
