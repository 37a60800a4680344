#include "tests/support/SamplePackage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/LauncherApp.h"
#include "tests/support/Fixtures.h"
#include "tools/pack/PackCommands.h"

namespace fixtures {

config::CSkinPackage& SamplePackage() {
  static bool loaded = [] {
    static TempDir dir;
    const std::string packed = dir.Path("Launcher").string();
    std::ostringstream log, err;
    const int built = pack::BuildCommand(std::string(TAMSEL_SOURCE_DIR) + "/skins/sample", OwnImagePath().string(),
                                         packed, true, log, err);
    config::CSkinPackage& package = LauncherApp::Instance().Package();
    return built == 0 && package.OpenPackageAt(packed) && package.LoadIni("config/cg.txt") && package.ReadConfig();
  }();
  EXPECT_TRUE(loaded);
  return LauncherApp::Instance().Package();
}

}  // namespace fixtures
