/*
 * Cuts a text at its commas by overwriting them and returns pointers into the caller's buffer,
 * which must outlive them.
 */
#include "web/ParameterList.h"

namespace web {

std::vector<const char*> SplitParametersInPlace(char* text) {
  std::vector<const char*> pieces;
  if (!text) return pieces;
  char* start = text;
  for (char* p = text;; ++p) {
    const char c = *p;
    if (c == ',' || c == '\0') {
      if (p != start) pieces.push_back(start);
      if (c == '\0') break;
      *p = '\0';
      start = p + 1;
    }
  }
  return pieces;
}

}  // namespace web
