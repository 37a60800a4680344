#include "tests/support/SamplePackage.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/Fixtures.h"
#include "tools/pack/PackCommands.h"

namespace fixtures {
namespace {

// The packed program image, built on first use; empty when packing failed.
const std::string& PackedSample() {
  static const std::string packed = [] {
    // Static, so that the directory outlives this lambda: later calls open the same path again.
    static TempDir dir;
    const std::string path = dir.Path("Launcher").string();
    std::ostringstream log, err;
    const int built = pack::BuildCommand(std::string(TAMSEL_SOURCE_DIR) + "/skins/sample", OwnImagePath().string(),
                                         path, true, log, err);
    return built == 0 ? path : std::string();
  }();
  return packed;
}

}  // namespace

std::unique_ptr<config::CSkinPackage> OpenSamplePackage() {
  auto package = std::make_unique<config::CSkinPackage>();
  const std::string& packed = PackedSample();
  EXPECT_FALSE(packed.empty()) << "the sample skin could not be packed";
  // The chain stops at the first step that fails; the package is still returned, with the failure
  // recorded.
  const bool loaded = !packed.empty() && package->OpenPackageAt(packed) && package->LoadIni("config/cg.txt") &&
                      package->ReadConfig();
  EXPECT_TRUE(loaded);
  return package;
}

std::unique_ptr<session::RunState> MakeSampleRun(const web::EngineFactory& engine,
                                                 const std::function<void(config::SkinConfig&)>& adjust,
                                                 std::vector<std::string> arguments) {
  std::unique_ptr<config::CSkinPackage> package = OpenSamplePackage();
  if (adjust) adjust(package->MutableConfig());
  return std::make_unique<session::RunState>(engine, std::move(package), std::move(arguments));
}

}  // namespace fixtures
