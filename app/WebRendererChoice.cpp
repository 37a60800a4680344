/*
 * Combines a file check and an environment lookup into one decision, and writes the variable only
 * when it is unset, so a player's "0" survives.
 */
#include "app/WebRendererChoice.h"

#include "sys/Environment.h"
#include "sys/Files.h"

namespace app {

bool ShouldTurnOffDmabufRenderer(bool blankPageDriverPresent, const std::optional<std::string>& playerSetting) {
  return blankPageDriverPresent && !playerSetting;
}

bool ChooseWebRenderer() {
  if (!ShouldTurnOffDmabufRenderer(sys::FileExists(kBlankPageDriverFile), sys::EnvironmentValue(kDmabufRendererVariable)))
    return false;
  return sys::SetEnvironmentValue(kDmabufRendererVariable, "1");
}

}  // namespace app
