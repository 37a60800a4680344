// The headless backend's services: the UI queue and the idle handler, timers ticked by the test
// from another thread, hot keys and the tray.
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ui/HotKey.h"
#include "ui/headless/HeadlessPeer.h"

namespace ui::headless {

// Stands in for the platform's message loop and services, keeping everything in the one Backend
// that The() returns. Posted tasks wait in a queue that RunPending drains in order; each is taken
// out under the lock but run outside it, so a task may post more work, which runs in the same
// call. The queue and the timers have a mutex each, while hot keys, tray entries and the idle
// handler are used without a lock.
int RunPending() {
  Backend& b = The();
  int ran = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(b.queueMutex);
      if (b.queue.empty()) break;
      task = std::move(b.queue.front());
      b.queue.pop_front();
    }
    task();
    ++ran;
  }
  return ran;
}

void SetIdleHandler(std::function<void()> handler) { The().idle = std::move(handler); }

void TickTimers() {
  Backend& b = The();
  std::thread service([&b] {
    // The lock is held while the ticks run, so a tick that starts or stops a timer would deadlock;
    // it should only post work.
    std::lock_guard<std::mutex> lock(b.timerMutex);
    for (auto& [id, tick] : b.timers) tick();
  });
  // Joining means that every tick has returned before the test goes on.
  service.join();
}

int RunningTimers() {
  std::lock_guard<std::mutex> lock(The().timerMutex);
  return static_cast<int>(The().timers.size());
}

bool PressHotKey(unsigned modifiers, int virtualKey) {
  for (const HotKeyEntry& entry : The().hotKeys) {
    if (entry.modifiers != modifiers || entry.virtualKey != virtualKey) continue;
    // An entry whose window is gone is passed over and the search goes on, since a live window may
    // have registered the same keys later.
    if (auto window = entry.window.lock(); window && *window) {
      return (*window)->PostMessage(msg::kHotKey, static_cast<std::uintptr_t>(entry.id));
    }
  }
  return false;
}

void SetTrayAvailable(bool available) { The().trayAvailable = available; }

}  // namespace ui::headless

// ---- services the portable code asks of the backend

namespace ui {

struct TrayIcon::Impl {
  std::weak_ptr<CWnd*> owner;
  int id = 0;
  unsigned callbackMessage = 0;
};

TrayIcon::TrayIcon() = default;
TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Add(CWnd& owner, int id, unsigned callbackMessage, const Icon& /*icon*/, std::string_view /*tip*/) {
  // Drops the earlier entry first, as the backend's map holds a bare pointer to the Impl that is
  // about to be replaced.
  Remove();
  impl_ = std::make_unique<Impl>();
  impl_->owner = owner.AliveToken();
  impl_->id = id;
  impl_->callbackMessage = callbackMessage;
  headless::The().trayIcons[id] = impl_.get();
  return true;
}

void TrayIcon::Remove() {
  if (!impl_) return;
  auto& icons = headless::The().trayIcons;
  auto it = icons.find(impl_->id);
  // Two icons may use one id, and the later Add then owns the map entry. If A and B both use 1,
  // removing A must leave B's entry alone.
  if (it != icons.end() && it->second == impl_.get()) icons.erase(it);
  impl_.reset();
}

bool TrayIcon::IsAdded() const { return impl_ != nullptr; }
bool IsTrayAvailable() { return headless::The().trayAvailable; }

namespace headless {
bool TrayIconShown(int id) { return The().trayIcons.count(id) != 0; }
void ClickTray(int id, unsigned mouseMessage) {
  auto it = The().trayIcons.find(id);
  if (it == The().trayIcons.end()) return;
  if (auto owner = it->second->owner.lock(); owner && *owner) {
    // A click the window's queue refuses is lost, as the platform would lose it.
    static_cast<void>((*owner)->PostMessage(it->second->callbackMessage, static_cast<std::uintptr_t>(id),
                                            static_cast<std::intptr_t>(mouseMessage)));
  }
}
}  // namespace headless

bool RegisterHotKey(CWnd& window, int id, unsigned modifiers, int virtualKey) {
  auto& keys = headless::The().hotKeys;
  for (const auto& entry : keys) {
    // A combination is refused while its holder lives, even to the same window. The id is not
    // compared, so one id may hold several combinations, and UnregisterHotKey drops them all.
    if (entry.modifiers == modifiers && entry.virtualKey == virtualKey && !entry.window.expired()) return false;
  }
  keys.push_back({window.AliveToken(), id, modifiers, virtualKey});
  return true;
}

void UnregisterHotKey(CWnd& window, int id) {
  auto& keys = headless::The().hotKeys;
  keys.erase(std::remove_if(keys.begin(), keys.end(),
                            [&](const headless::HotKeyEntry& e) {
                              auto w = e.window.lock();
                              return e.id == id && w && *w == &window;
                            }),
             keys.end());
}

}  // namespace ui

namespace ui::backend {

bool PumpMessages(bool wait) {
  if (headless::RunPending() > 0) return true;
  if (!wait) return false;
  auto& idle = headless::The().idle;
  // With an empty queue and no handler nothing could ever end the wait, so the run stops here with
  // a message instead of hanging.
  if (!idle) {
    std::fprintf(stderr, "headless: a modal loop waits with nothing to run and no idle handler\n");
    std::abort();
  }
  idle();
  return true;
}

void PostTask(std::function<void()> task) {
  auto& b = headless::The();
  std::lock_guard<std::mutex> lock(b.queueMutex);
  b.queue.push_back(std::move(task));
}

// The period is ignored: a timer fires once per TickTimers call.
unsigned StartTimer(int /*periodMs*/, std::function<void()> onTick) {
  auto& b = headless::The();
  std::lock_guard<std::mutex> lock(b.timerMutex);
  const unsigned id = b.nextTimer++;
  b.timers[id] = std::move(onTick);
  return id;
}

void StopTimer(unsigned id) {
  auto& b = headless::The();
  std::lock_guard<std::mutex> lock(b.timerMutex);
  b.timers.erase(id);
}

}  // namespace ui::backend
