#pragma once
// A periodic timer whose ticks come from a thread of the platform's timer service and are
// handed to the user-interface thread: `onTick` always runs on the UI thread, never after Stop
// (or the destructor) returned. Start and Stop on the UI thread.
#include <functional>
#include <memory>

namespace ui {

class PeriodicTimer {
 public:
  PeriodicTimer();
  ~PeriodicTimer();
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  // Restarts when running. False when the platform gives no timer.
  [[nodiscard]] bool Start(int periodMs, std::function<void()> onTick);
  void Stop();
  bool IsRunning() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> shared_;
  unsigned id_ = 0;
};

namespace backend {
// Starts a platform timer that calls `onTick` on its own thread every `periodMs`; returns its id
// (0 on failure). StopTimer returns once no call of that timer is running or will start.
unsigned StartTimer(int periodMs, std::function<void()> onTick);
void StopTimer(unsigned id);
}  // namespace backend

}  // namespace ui
