// Periodic timers on Windows: the multimedia timer service, which calls back on a thread of its
// own.
#include <windows.h>
#include <mmsystem.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "ui/Timer.h"

namespace ui::backend {
namespace {

struct TimerCall {
  std::mutex running;  // held while a tick runs, so that stopping waits for it
  std::function<void()> tick;
};

std::mutex g_mutex;
std::map<unsigned, std::unique_ptr<TimerCall>> g_timers;

void CALLBACK OnTimer(UINT /*id*/, UINT /*message*/, DWORD_PTR user, DWORD_PTR /*dw1*/, DWORD_PTR /*dw2*/) {
  auto* call = reinterpret_cast<TimerCall*>(user);
  std::lock_guard<std::mutex> lock(call->running);
  try {
    call->tick();
  } catch (...) {
    OutputDebugStringW(L"tamsel: an exception left a timer tick\n");
  }
}

}  // namespace

unsigned StartTimer(int periodMs, std::function<void()> onTick) {
  auto call = std::make_unique<TimerCall>();
  call->tick = std::move(onTick);
  const MMRESULT id = timeSetEvent(static_cast<UINT>(periodMs > 0 ? periodMs : 1), 100, OnTimer,
                                   reinterpret_cast<DWORD_PTR>(call.get()),
                                   TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
  if (id == 0) return 0;
  std::lock_guard<std::mutex> lock(g_mutex);
  g_timers[id] = std::move(call);
  return id;
}

void StopTimer(unsigned id) {
  std::unique_ptr<TimerCall> call;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_timers.find(id);
    if (it == g_timers.end()) return;
    call = std::move(it->second);
    g_timers.erase(it);
  }
  timeKillEvent(id);
  // A tick that had already begun finishes before the call goes.
  std::lock_guard<std::mutex> wait(call->running);
}

}  // namespace ui::backend
