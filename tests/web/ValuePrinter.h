#pragma once
// Readable script values in test failure messages.
#include <ostream>

#include "web/ScriptValue.h"

namespace web {
inline void PrintTo(const Value& value, std::ostream* out) {
  *out << TypeName(value.Type()) << " " << value.Describe();
}
}  // namespace web
