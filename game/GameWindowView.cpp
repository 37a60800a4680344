/*
 * Maps each set-up stopping point to a fixed lowercase text; a value outside the enumeration falls
 * through the switch and yields "?".
 */
#include "game/GameWindowView.h"

namespace game {

std::string_view SetUpStopName(SetUpStop stop) {
  switch (stop) {
    case SetUpStop::NotRun:
      return "not run";
    case SetUpStop::SpriteSheet:
      return "sprite sheet";
    case SetUpStop::Browser:
      return "browser";
    case SetUpStop::TitleButton:
      return "title button";
    case SetUpStop::Logo:
      return "logo";
    case SetUpStop::Done:
      return "done";
  }
  return "?";
}

}  // namespace game
