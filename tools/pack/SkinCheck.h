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

// Runs every rule over the skin folder; the problems in file order (cg.txt by line first).
std::vector<Problem> CheckSkin(const std::string& skinDir);
// The rules' ids in the order they run: the tests keep a fixture for each.
std::vector<std::string> SkinRuleIds();
bool HasErrors(const std::vector<Problem>& problems);
// "file:line: message", or "file: message" for a whole file; warnings say so.
std::string FormatProblem(const Problem& problem);

}  // namespace pack
