#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "sys/Process.h"

extern char** environ;

namespace sys {

bool StartProgramNative(const std::string& program, const std::string& argument) {
  // File names are bytes on this platform: the path is passed as it is; the argument is one
  // argv entry, so no shell and no word splitting ever sees it.
  std::string path = program;
  std::string text = argument;
  char* argvWith[] = {path.data(), text.data(), nullptr};
  char* argvWithout[] = {path.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argument.empty() ? argvWithout : argvWith, environ) != 0) {
    return false;
  }
  // The new instance runs on its own; reap it should it end while this one still runs.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace sys
