#include "sys/Process.h"
#include "sys/posix/StartDetached.h"

namespace sys {

bool StartProgramNative(const std::string& program, const std::string& argument) {
  // File names are bytes on this platform: the path is passed as it is; the argument is one
  // argv entry. The new instance runs on its own.
  std::vector<std::string> argv{program};
  if (!argument.empty()) argv.push_back(argument);
  return posix::StartDetached(argv, posix::Lookup::AsGiven);
}

}  // namespace sys
