/*
 * Copies an environment variable into a string, keeping unset apart from empty.
 */
#include "sys/Environment.h"

#include <cstdlib>

namespace sys {

std::optional<std::string> EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace sys
