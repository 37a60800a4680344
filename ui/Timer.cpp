#include "ui/Timer.h"

#include <atomic>

#include "ui/App.h"
#include "ui/UiThread.h"

namespace ui {

struct PeriodicTimer::Shared {
  std::atomic<bool> running{true};
  std::function<void()> onTick;  // touched on the UI thread only
};

PeriodicTimer::PeriodicTimer() = default;

PeriodicTimer::~PeriodicTimer() { Stop(); }

bool PeriodicTimer::Start(int periodMs, std::function<void()> onTick) {
  TAMSEL_ASSERT_UI_THREAD();
  Stop();
  auto shared = std::make_shared<Shared>();
  shared->onTick = std::move(onTick);
  std::weak_ptr<Shared> weak = shared;
  // Runs on the timer service's thread: it only queues the tick for the UI thread, where the
  // flag is checked again, so that no tick runs after Stop.
  const unsigned id = backend::StartTimer(periodMs, [weak] {
    PostToUiThread([weak] {
      const std::shared_ptr<Shared> alive = weak.lock();
      if (alive && alive->running.load()) alive->onTick();
    });
  });
  if (id == 0) return false;
  shared_ = std::move(shared);
  id_ = id;
  return true;
}

void PeriodicTimer::Stop() {
  if (!shared_) return;  // a timer never started may go on any thread
  TAMSEL_ASSERT_UI_THREAD();
  shared_->running.store(false);
  backend::StopTimer(id_);
  shared_.reset();
  id_ = 0;
}

bool PeriodicTimer::IsRunning() const { return shared_ != nullptr; }

}  // namespace ui
