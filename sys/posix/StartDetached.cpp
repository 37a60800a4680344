/*
 * Spawns a child with this process's environment, then leaves waiting for it to a detached thread,
 * so the caller never blocks on its exit.
 */
#include "sys/posix/StartDetached.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

namespace sys::posix {

bool StartDetached(const std::vector<std::string>& argv, Lookup lookup) {
  if (argv.empty()) return false;
  std::vector<std::string> copies = argv;  // posix_spawn takes non-const strings
  std::vector<char*> pointers;
  pointers.reserve(copies.size() + 1);
  // These pointers borrow from copies, which must stay unchanged until the spawn returns.
  for (std::string& entry : copies) pointers.push_back(entry.data());
  pointers.push_back(nullptr);
  pid_t pid = 0;
  const int failed = lookup == Lookup::Path
                         ? posix_spawnp(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ)
                         : posix_spawn(&pid, pointers[0], nullptr, nullptr, pointers.data(), environ);
  if (failed != 0) return false;
  // The pid is captured by value because the thread outlives this call.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace sys::posix
