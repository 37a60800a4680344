#pragma once
// tamsel-pack preview: the skin's windows as a player sees them, drawn to PNG files without a
// network, a game server or a display. The client's own window classes run on the headless
// backend with the skin's package, exactly as the client's start-up reads it, and are painted
// by the GTK drawing surface (PreviewCanvas.h).
#include <ostream>
#include <string>
#include <vector>

namespace pack {

// `args`: what follows "preview" on the command line:
//   SKIN_DIR_OR_EXE -o DIR [--screen WxH] [--work-area WxH] [--server-name TEXT] [--scale 1|2]
// (--scale 2: the pictures at twice the screen's size, as a player at 200 % sees them, drawn from
// the skin's @2x pictures where it has them)
// Writes launcher.png, launcher-over.png, launcher-down.png, game-maximised*.png,
// game-normal*.png and game-fullscreen.png into DIR. 0 on success, 1 when the client would not
// start with the skin, 2 on a usage error.
int PreviewCommand(const std::vector<std::string>& args, std::ostream& log, std::ostream& err);

}  // namespace pack
