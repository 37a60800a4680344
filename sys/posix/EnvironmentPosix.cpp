/*
 * Sets a variable in this process's environment, replacing any earlier value.
 */
#include <stdlib.h>

#include "sys/Environment.h"

namespace sys {

bool SetEnvironmentValue(const char* name, const std::string& value) { return setenv(name, value.c_str(), 1) == 0; }

}  // namespace sys
