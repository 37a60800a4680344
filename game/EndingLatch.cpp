#include "game/EndingLatch.h"

namespace game {

std::string_view EndingRequestName(EndingRequest request) {
  switch (request) {
    case EndingRequest::PageEnd:
      return "page end";
    case EndingRequest::PageRestart:
      return "page restart";
    case EndingRequest::Logout:
      return "logout";
    case EndingRequest::ConfirmedClose:
      return "close";
    case EndingRequest::Host:
      return "host";
  }
  return "?";
}

}  // namespace game
