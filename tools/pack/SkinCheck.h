#pragma once
// Checks a skin folder before it is packed: everything the client needs at start-up and what
// the windows cut from the sprite sheet.
#include <string>
#include <vector>

namespace pack {

struct Problem {
  std::string file;
  int line = 0;  // 0 when the problem is a whole file
  std::string message;
  bool warning = false;
};

std::vector<Problem> CheckSkin(const std::string& skinDir);
bool HasErrors(const std::vector<Problem>& problems);
// "file:line: message", or "file: message" for a whole file; warnings say so.
std::string FormatProblem(const Problem& problem);

}  // namespace pack
