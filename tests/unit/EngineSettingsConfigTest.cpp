// The page engine's keys as the configuration reads them: the engine's name as written, and the
// control's modes only when a value is given (a missing or empty key writes nothing).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/CSkinPackage.h"

namespace {

struct Case {
  const char* lines;
  const char* pageEngine;
  std::optional<int> documentMode;
  std::optional<int> gpuRendering;
};

TEST(EngineSettingsConfig, ModesOnlyWhenConfigured) {
  const Case cases[] = {
      {"", "", std::nullopt, std::nullopt},
      {"pageEngine=webview2\n", "webview2", std::nullopt, std::nullopt},
      {"pageEngine=control\ncontrolDocumentMode=11001\ncontrolGpuRendering=0\n", "control", 11001, 0},
      {"controlDocumentMode=\ncontrolGpuRendering=\n", "", std::nullopt, std::nullopt},
      {"controlDocumentMode=11001abc\ncontrolGpuRendering=1\n", "", 11001, 1},  // numbers as atoi reads them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const std::string text = std::string("[global]\nlinkCount=1\n") + c.lines + "[link1]\nurl=http://a.example/\n";
    config::CSkinPackage package;
    ASSERT_TRUE(package.LoadIniData(text.data(), text.size()));
    ASSERT_TRUE(package.ReadConfig());
    EXPECT_EQ(package.Config().pageEngine, c.pageEngine);
    EXPECT_EQ(package.Config().controlDocumentMode, c.documentMode);
    EXPECT_EQ(package.Config().controlGpuRendering, c.gpuRendering);
  }
}

}  // namespace
