// Periodic timers on Linux: one thread per timer, as the platform's timer service calls back
// on a thread of its own.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "ui/Timer.h"

namespace ui::backend {
namespace {

struct TimerThread {
  std::mutex mutex;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;
};

std::mutex g_mutex;
std::map<unsigned, std::unique_ptr<TimerThread>> g_timers;
unsigned g_next = 1;

}  // namespace

unsigned StartTimer(int periodMs, std::function<void()> onTick) {
  auto timer = std::make_unique<TimerThread>();
  TimerThread* raw = timer.get();
  const auto period = std::chrono::milliseconds(periodMs > 0 ? periodMs : 1);
  raw->thread = std::thread([raw, period, tick = std::move(onTick)] {
    auto next = std::chrono::steady_clock::now() + period;
    std::unique_lock<std::mutex> lock(raw->mutex);
    while (!raw->wake.wait_until(lock, next, [raw] { return raw->stop; })) {
      lock.unlock();
      tick();
      lock.lock();
      next += period;
      // A late tick does not make the next ones come in a burst.
      const auto now = std::chrono::steady_clock::now();
      if (next < now) next = now + period;
    }
  });
  std::lock_guard<std::mutex> lock(g_mutex);
  const unsigned id = g_next++;
  g_timers[id] = std::move(timer);
  return id;
}

void StopTimer(unsigned id) {
  std::unique_ptr<TimerThread> timer;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_timers.find(id);
    if (it == g_timers.end()) return;
    timer = std::move(it->second);
    g_timers.erase(it);
  }
  {
    std::lock_guard<std::mutex> lock(timer->mutex);
    timer->stop = true;
  }
  timer->wake.notify_all();
  // Returns once no tick of this timer runs or will start.
  timer->thread.join();
}

}  // namespace ui::backend
