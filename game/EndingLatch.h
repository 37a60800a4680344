#pragma once
// What ends the game window, and the latch that lets each such request act once. A request has
// two steps, starting a new client and ending the window, which its callers run in either order
// (the page's code 2 restarts first, the server list's logout ends first). The window stays live
// until it is destroyed, so a page can repeat its request while the window is ending: the latch
// lets each step of each request run at most once, and the run lets a process start at most one
// new client whatever asked (session::RunState::TakeNewClientStart).
#include <array>
#include <cstdint>
#include <string_view>

namespace game {

enum class EndingRequest : std::uint8_t {
  PageEnd,        // JsCallClient code 1
  PageRestart,    // JsCallClient code 2
  Logout,         // the server list panel's "[注销]"
  ConfirmedClose, // the player confirmed the close question
  Host,           // the program that runs the window (the preview tool, tests) ends it
};
inline constexpr std::size_t kEndingRequestCount = 5;

std::string_view EndingRequestName(EndingRequest request);

class EndingLatch {
 public:
  // True the first time the step runs for this request; false for every repetition.
  bool TakeRestart(EndingRequest request) { return Take(restarted_, request); }
  bool TakeEnd(EndingRequest request) { return Take(ended_, request); }

 private:
  using Steps = std::array<bool, kEndingRequestCount>;
  static bool Take(Steps& steps, EndingRequest request) {
    bool& done = steps[static_cast<std::size_t>(request)];
    if (done) return false;
    done = true;
    return true;
  }
  Steps restarted_{};
  Steps ended_{};
};

}  // namespace game
