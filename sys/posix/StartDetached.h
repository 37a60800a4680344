#pragma once
// Starting a child process that runs on its own: the POSIX backends' one way to do it.
#include <string>
#include <vector>

namespace sys::posix {

enum class Lookup {
  Path,      // `argv[0]` is a bare program name, looked up along PATH
  AsGiven,   // `argv[0]` is the path of the program
};

// Starts the program `argv[0]` with `argv` as its arguments (each one argv entry: no shell and
// no word splitting ever sees them) and returns at once without waiting for it; a thread of its
// own reaps the child whenever it ends, so that it never lingers as a zombie. True when the
// program was started.
[[nodiscard]] bool StartDetached(const std::vector<std::string>& argv, Lookup lookup);

}  // namespace sys::posix
