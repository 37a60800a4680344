// Stands in for the launcher window in the end-to-end update tests: removes the leftovers of an
// earlier update as the client's start-up does, reads the skin configuration from the package
// appended to itself, makes the update task as the launcher does and runs the worker. A
// replacement ends the process inside the worker with status 0; any other outcome comes back
// here and is an error for the test.
//
//   tamsel_update_driver [--start-only]
// --start-only: start up (the restart argument, leftovers, package, a held download) and end,
// reporting the version: "does the executable at the shortcut's target still start".
// TAMSEL_UPDATE_GAME=close|restart: the update runs while a game window is open, as after a
// login: the verified download is held; then the game window closes, plainly or (restart) after
// a restart asked with TAMSEL_UPDATE_RESTART_ARGUMENT, and the driver ends the usual way.
// TAMSEL_UPDATE_KILL_AT=<step>: end the process abruptly at that step of the update, as a kill
// would (update::SetStepHookForTests names the steps). TAMSEL_UPDATE_PAUSE_MS=<ms>: hold the
// update lock that long before going on, so that a second client surely finds it taken.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "config/CSkinPackage.h"
#include "sys/ExecutableFile.h"
#include "sys/Files.h"
#include "sys/SelfUpdate.h"
#include "update/HeldUpdate.h"
#include "update/UpdateLeftovers.h"
#include "update/Updater.h"

int main(int argc, char** argv) {
  if (const auto argument = update::TakeRestartArgument(sys::ExecutablePath())) {
    std::printf("update driver: restart argument [%s]\n", argument->c_str());
  }
  update::RemoveUpdateLeftovers(sys::CurrentDirectory(), sys::ExecutablePath());
  config::CSkinPackage package;
  if (!package.OpenPackage() || !package.LoadIni("config/cg.txt") || !package.ReadConfig()) {
    std::fprintf(stderr, "update driver: no package\n");
    return 2;
  }
  update::ResumeHeldDownload(package.Config(), sys::ExecutablePath());
  const update::UpdateTask task = update::MakeUpdateTask(package.Config(), nullptr);
  if (argc > 1 && std::string(argv[1]) == "--start-only") {
    std::printf("update driver: version %s started\n", task.version.c_str());
    return 0;
  }
  const char* killAt = std::getenv("TAMSEL_UPDATE_KILL_AT");
  const char* pause = std::getenv("TAMSEL_UPDATE_PAUSE_MS");
  update::SetStepHookForTests([killAt = std::string(killAt ? killAt : ""), pauseMs = pause ? std::atoi(pause) : 0](
                                  const std::string& step) {
    if (step == "locked" && pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    if (step == killAt) {
      std::printf("update driver: killed at %s\n", step.c_str());
      sys::EndProcessNow(137);
    }
  });
  std::printf("update driver: version %s, checking\n", task.version.c_str());
  std::fflush(stdout);
  const char* game = std::getenv("TAMSEL_UPDATE_GAME");
  if (game) {
    update::GameWindowOpened();
    const unsigned outcome = update::RunUpdateCheck(std::make_shared<const update::UpdateTask>(task).get());
    if (outcome != update::outcome::kUpdateHeld) {
      std::fprintf(stderr, "update driver: outcome %u instead of a held download\n", outcome);
      return 1;
    }
    if (std::string(game) == "restart") {
      const char* argument = std::getenv("TAMSEL_UPDATE_RESTART_ARGUMENT");
      if (!update::DeferRestartToHeldUpdate(argument ? argument : "")) {
        std::fprintf(stderr, "update driver: the restart was not deferred\n");
        return 1;
      }
    }
    update::GameWindowClosed();
    std::printf("update driver: game window closed\n");
    return 0;
  }
  update::UpdateThreadProc(std::make_shared<const update::UpdateTask>(task));
  std::fprintf(stderr, "update driver: the worker returned without a replacement\n");
  return 1;
}
