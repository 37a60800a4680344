#pragma once
// The process's environment, read and set before any thread starts (setting it later races with
// every reader, the toolkit's and the page engine's included).
#include <optional>
#include <string>

namespace sys {

// The variable's value, or nothing when it is not set (an empty value is a value).
std::optional<std::string> EnvironmentValue(const char* name);
// Sets the variable for this process and the programs it starts; false when refused.
[[nodiscard]] bool SetEnvironmentValue(const char* name, const std::string& value);

}  // namespace sys
