#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <ctime>

#include "sys/ReleaseTarget.h"
#include "sys/SelfUpdate.h"

#if !defined(__x86_64__)
#error "the Linux client is built for x86-64 only: its releases are signed as linux-x86_64"
#endif

extern char** environ;

namespace sys {

UpdateScriptKind NativeUpdateScriptKind() { return UpdateScriptKind::PosixShell; }

ReleaseTarget NativeReleaseTarget() { return ReleaseTarget::LinuxX8664; }

UpdateLock::~UpdateLock() {
  if (handle_ >= 0) close(static_cast<int>(handle_));
}

UpdateLock::Result UpdateLock::TryLock(const std::string& path) {
  if (handle_ >= 0) return Result::Locked;
  // The file stays between updates: removing a lock file races with the next locker. Close on
  // exec: the script and the new build must not inherit the lock.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Result::Failed;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    close(fd);
    return busy ? Result::Busy : Result::Failed;
  }
  handle_ = fd;
  return Result::Locked;
}

std::uint32_t TickCountMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

bool RenameOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

namespace {

// posix_spawn's attribute and file-action objects, each released once.
class SpawnSetup {
 public:
  SpawnSetup() {
    attributesReady_ = posix_spawnattr_init(&attributes_) == 0;
    actionsReady_ = posix_spawn_file_actions_init(&actions_) == 0;
  }
  ~SpawnSetup() {
    if (attributesReady_) posix_spawnattr_destroy(&attributes_);
    if (actionsReady_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  bool Ready() const { return attributesReady_ && actionsReady_; }
  posix_spawnattr_t* Attributes() { return &attributes_; }
  posix_spawn_file_actions_t* Actions() { return &actions_; }

 private:
  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
  bool attributesReady_ = false;
  bool actionsReady_ = false;
};

}  // namespace

bool StartUpdateScript(const std::string& scriptPath) {
  SpawnSetup setup;
  if (!setup.Ready()) return false;
  // A session of its own: the script must survive this process and the terminal it came from.
  // It reads nothing, so its input is /dev/null; its output goes where ours goes.
  if (posix_spawnattr_setflags(setup.Attributes(), POSIX_SPAWN_SETSID) != 0 ||
      posix_spawn_file_actions_addopen(setup.Actions(), 0, "/dev/null", O_RDONLY, 0) != 0) {
    return false;
  }
  std::string shell = "/bin/sh";
  std::string path = scriptPath;
  char* argv[] = {shell.data(), path.data(), nullptr};
  pid_t pid = 0;
  // The script is run by the shell by path, as one argument: its name is never parsed.
  return posix_spawn(&pid, shell.c_str(), setup.Actions(), setup.Attributes(), argv, environ) == 0;
}

void EndProcessNow(int exitCode) {
  std::fflush(nullptr);
  _exit(exitCode);
}

}  // namespace sys
