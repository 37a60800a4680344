#pragma once
#include <ostream>
#include <string>

namespace pack {

// tamsel-pack build: checks the skin, zips it (members config/...), writes OUT = EXE + package.
int BuildCommand(const std::string& skinDir, const std::string& exe, const std::string& out, bool replace,
                 std::ostream& log, std::ostream& err);
// tamsel-pack check: reads the package back exactly as the client does. 0 when it would start.
int CheckCommand(const std::string& exe, std::ostream& log, std::ostream& err);

}  // namespace pack
