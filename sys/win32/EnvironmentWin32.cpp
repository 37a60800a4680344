#include <stdlib.h>

#include "sys/Environment.h"

namespace sys {

// The C runtime's copy, which getenv reads; the process block follows it.
bool SetEnvironmentValue(const char* name, const std::string& value) { return _putenv_s(name, value.c_str()) == 0; }

}  // namespace sys
