#include "app/WebRendererChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sys/Environment.h"

namespace {

struct RendererCase {
  bool driverPresent;
  std::optional<std::string> playerSetting;
  bool turnOff;
};

TEST(WebRendererChoice, TurnsTheRendererOffOnlyForAKnownDriverAndNoPlayerChoice) {
  const RendererCase cases[] = {
      {false, std::nullopt, false},  // a driver that draws well: the engine's default
      {false, "1", false},
      {false, "0", false},
      {true, std::nullopt, true},  // the driver that shows blank pages, nobody chose
      {true, "1", false},          // the player already turned it off
      {true, "0", false},          // the player wants the renderer despite the driver
      {true, "", false},           // set, even empty, is the player's choice
  };
  for (const RendererCase& c : cases) {
    EXPECT_EQ(app::ShouldTurnOffDmabufRenderer(c.driverPresent, c.playerSetting), c.turnOff)
        << "driver " << c.driverPresent << ", variable " << c.playerSetting.value_or("<unset>");
  }
}

TEST(WebRendererChoice, KeepsWhatThePlayerSet) {
  // Whatever this machine's driver, a value the player set is never replaced.
  ASSERT_TRUE(sys::SetEnvironmentValue(app::kDmabufRendererVariable, "0"));
  EXPECT_FALSE(app::ChooseWebRenderer());
  EXPECT_EQ(sys::EnvironmentValue(app::kDmabufRendererVariable), std::optional<std::string>("0"));
}

}  // namespace
