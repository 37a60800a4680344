#pragma once
// Checks a skin folder before it is packed: everything the client needs at start-up and what
// the windows cut from the sprite sheet.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pack {

struct Problem {
  std::string file;
  int line = 0;  // 0 when the problem is a whole file
  std::string message;
  bool warning = false;
};

// The files of a skin as the rules read them: a folder's, or a package's config/ members read
// in memory. Names are relative to the skin (no "config/"), with forward slashes.
class SkinSource {
 public:
  virtual ~SkinSource() = default;
  // How a problem names the file.
  virtual std::string Shown(const std::string& name) const = 0;
  // The file's bytes, or nothing when it is not there or cannot be read.
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> Read(const std::string& name) = 0;
  // Every file that goes into (or is in) the package, in name order; what the listing refuses
  // goes to `problems`.
  virtual std::vector<std::string> Names(std::vector<Problem>& problems) = 0;
};

// Runs every rule over the skin folder; the problems in file order (cg.txt by line first).
std::vector<Problem> CheckSkin(const std::string& skinDir);
std::vector<Problem> CheckSkin(SkinSource& source);
// The rules' ids in the order they run: the tests keep a fixture for each.
std::vector<std::string> SkinRuleIds();
bool HasErrors(const std::vector<Problem>& problems);
// "file:line: message", or "file: message" for a whole file; warnings say so.
std::string FormatProblem(const Problem& problem);

}  // namespace pack
