#pragma once
// WebKitGTK's DMA-BUF renderer draws blank or white pages with some graphics drivers, NVIDIA's
// proprietary one most often. Where such a driver is present the client turns that renderer
// off for its page processes, unless the player chose either way with the engine's own
// variable. The Windows engines never read the variable and no such driver file exists there,
// so the choice changes nothing on Windows.
#include <optional>
#include <string>

namespace app {

// The engine's own switch: "1" turns the DMA-BUF renderer off, "0" keeps it.
inline constexpr const char* kDmabufRendererVariable = "WEBKIT_DISABLE_DMABUF_RENDERER";
// Present when NVIDIA's proprietary driver is loaded.
inline constexpr const char* kBlankPageDriverFile = "/proc/driver/nvidia/version";

// True when the client should set the variable to "1": the driver is known to show blank pages
// and the player has not set the variable (to anything, even empty).
bool ShouldTurnOffDmabufRenderer(bool blankPageDriverPresent, const std::optional<std::string>& playerSetting);

// Reads the driver file and the variable and sets the variable where the rule says so. Call
// from main() before the toolkit or any thread starts. True when it set the variable.
bool ChooseWebRenderer();

}  // namespace app
