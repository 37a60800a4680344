// The update worker's outcome reaches the launcher window on the user-interface thread, and
// never a window that is gone by then.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ui/Messages.h"
#include "ui/Wnd.h"
#include "ui/headless/HeadlessUi.h"
#include "update/Updater.h"

namespace {

class Launcher : public ui::CWnd {
 public:
  bool OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t, std::intptr_t& result) override {
    received.push_back({id, wParam});
    result = 0;
    return true;
  }
  struct Message {
    unsigned id;
    std::uintptr_t wParam;
  };
  std::vector<Message> received;
};

class UpdateOutcome : public ::testing::Test {
 protected:
  void SetUp() override { ui::headless::Reset(); }
  void TearDown() override {
    ui::headless::RunPending();
    ui::headless::Reset();
  }
  // The worker on its own thread, as StartUpdateCheck runs it; no server is configured, so the
  // first download fails at once.
  static std::shared_ptr<const update::UpdateTask> RunWorkerFor(const ui::CWnd& window) {
    auto task = std::make_shared<update::UpdateTask>();
    task->notifyWindow = window.AliveToken();
    task->versionUrl = "/update/version.txt";
    std::thread worker([task] { EXPECT_EQ(update::UpdateThreadProc(task), 0); });
    worker.join();
    return task;
  }
};

TEST_F(UpdateOutcome, IsPostedToTheLiveWindowWithItsTask) {
  Launcher window;
  ASSERT_TRUE(window.Create("launcher", ui::style::kPopup, {0, 0, 10, 10}, nullptr));
  const auto task = RunWorkerFor(window);
  EXPECT_TRUE(window.received.empty()) << "delivered on the user-interface thread only";
  ui::headless::RunPending();
  ASSERT_EQ(window.received.size(), 1u);
  EXPECT_EQ(window.received[0].id, update::outcome::kVersionDownloadFailed);
  EXPECT_EQ(window.received[0].wParam, reinterpret_cast<std::uintptr_t>(task.get()));
}

TEST_F(UpdateOutcome, IsDroppedWhenTheWindowIsGoneBeforeDelivery) {
  auto destroyed = std::make_unique<Launcher>();
  ASSERT_TRUE(destroyed->Create("launcher", ui::style::kPopup, {0, 0, 10, 10}, nullptr));
  RunWorkerFor(*destroyed);
  destroyed.reset();  // the launcher closed and its object was deleted while the worker ran
  Launcher closedOnly;
  ASSERT_TRUE(closedOnly.Create("launcher", ui::style::kPopup, {0, 0, 10, 10}, nullptr));
  RunWorkerFor(closedOnly);
  closedOnly.DestroyWindow();  // the object lives on, its window does not
  EXPECT_EQ(ui::headless::RunPending(), 2);
  EXPECT_TRUE(closedOnly.received.empty());
}

}  // namespace
