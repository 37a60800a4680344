#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "sys/Browser.h"
#include "sys/CodePage.h"

extern char** environ;

namespace sys {

bool OpenInUserBrowserNative(const std::string& url) {
  const std::string utf8 = Cp936ToUtf8(url);
  // The address is one argument of xdg-open: no shell ever sees it.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(utf8.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open returns once the browser is started; reap it without making the caller wait.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace sys
