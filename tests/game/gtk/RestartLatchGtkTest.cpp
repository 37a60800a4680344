// The game window for real on GTK with WebKitGTK, under the private Xvfb of run-gui-test.sh: a
// game page of the operator's host that calls JsCallClient("2") ten times in one turn of its
// script, as a page's loop can while the window is ending (it stays live until destroyed). One
// new client starts, whatever the page repeats; the page's next call still reaches the window.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/CGameDialog.h"
#include "session/RunState.h"
#include "sys/Process.h"
#include "tests/support/SamplePackage.h"
#include "ui/App.h"
#include "ui/UiThread.h"
#include "web/gtk/GtkEngine.h"

namespace {

// The page: ten restarts in one turn of its script, then a call whose arrival says that the ten
// have all been handled (the engine delivers the page's calls in order).
constexpr char kPage[] = R"(<!doctype html><html><body><script>
for (var i = 0; i < 10; ++i) window.external.JsCallClient("2");
window.external.getNewMsg();
</script></body></html>)";

class RestartLatchGtk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui::EstablishUiThread()) << "no display";
    server_.Get("/game/enter", [](const httplib::Request&, httplib::Response& response) {
      response.set_content(kPage, "text/html");
    });
    const int port = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    address_ = "http://127.0.0.1:" + std::to_string(port) + "/game/enter?skey=42";
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    sys::SetProgramStarterForTests([this](const std::string&, const std::string& argument) {
      starts_.push_back(argument);
      return true;
    });
  }

  void TearDown() override {
    sys::SetProgramStarterForTests(nullptr);
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }

  httplib::Server server_;
  std::thread thread_;
  std::string address_;
  std::vector<std::string> starts_;
};

TEST_F(RestartLatchGtk, TenRestartsInOneTurnStartOneClient) {
  auto run = fixtures::MakeSampleRun(web::gtk::Engine(), [](config::SkinConfig& config) {
    config.urlplatform = "http://127.0.0.1:9/api/platform";  // nothing answers
  });
  // The game address is the operator's, as the application notes it: the page gets the object.
  run->NoteOperatorAddress(address_);
  ui::CWinApp app;
  {
    CGameDialog dialog(*run);
    ASSERT_TRUE(dialog.SetStartAddress(address_));
    app.SetMainWindow(&dialog);
    ASSERT_TRUE(dialog.Create());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!dialog.View().chatBlinking && std::chrono::steady_clock::now() < deadline) {
      ui::PumpPendingMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(dialog.View().chatBlinking) << "the page's last call never arrived";
    EXPECT_EQ(starts_, std::vector<std::string>{""}) << "ten calls, one new client";
    EXPECT_TRUE(dialog.IsLive()) << "ending, not yet destroyed";
    app.SetMainWindow(nullptr);
  }
  ui::PumpPendingMessages();
}

}  // namespace
