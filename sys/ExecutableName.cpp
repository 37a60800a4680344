#include "sys/ExecutableFile.h"

namespace sys {

// Both separators on every platform: a path from either system names the same file.
std::string CaptionFromExecutablePath(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace sys
