#include "game/GameDialogCallback.h"

#include "base/FixedText.h"
#include "game/IPageBridge.h"

namespace game {

int JsCallCode(const web::Value& argument) {
  if (argument.IsString()) return base::ParseIntLikeAtoi(argument.AsString());
  if (argument.Type() == web::ValueType::Int && argument.IsHostInt()) return argument.AsInt();
  return 0;
}

int Utf16Units(std::string_view cp936) {
  int units = 0;
  for (std::size_t i = 0; i < cp936.size(); ++i, ++units) {
    const auto byte = static_cast<unsigned char>(cp936[i]);
    // A lead byte with its trail byte is one character; a lead byte at the end stands alone.
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < cp936.size()) ++i;
  }
  return units;
}

}  // namespace game

namespace {

// Answered when there is no game window (S_FALSE on the COM side).
web::CallReply NothingToActOn() { return {web::Value(), false}; }

}  // namespace

GameDialogCallback::GameDialogCallback(game::IPageBridge* window) : window_(window) {
  AddMethod("JsCallClient", game::kJsCallClientId, [this](const web::Arguments& a) { return JsCallClient(a); });
  AddMethod("getGsName", game::kGetGsNameId, [this](const web::Arguments& a) { return GetGsName(a); });
  AddMethod("getNewMsg", game::kGetNewMsgId, [this](const web::Arguments& a) { return GetNewMsg(a); });
  AddMethod("Is360Game", game::kIs360GameId, [this](const web::Arguments& a) { return Is360Game(a); });
}

// A call that arrives after the window ended (from a page that kept the object) reaches nothing.
game::IPageBridge* GameDialogCallback::LiveWindow() const { return window_ && window_->IsLive() ? window_ : nullptr; }

web::CallReply GameDialogCallback::JsCallClient(const web::Arguments& arguments) {
  game::IPageBridge* window = LiveWindow();
  if (!window || arguments.empty()) return {};
  const int code = game::JsCallCode(arguments[0]);
  std::string value;
  if (code == 4 || code == 5 || code == 6) {
    if (arguments.size() < 2 || !arguments[1].IsString()) return {};
    value = arguments[1].AsString();
    if (value.size() >= game::kJsCallValueCapacity) return {};
  }
  switch (code) {
    case 1:
      window->EndGameWindow(game::EndingRequest::PageEnd);
      break;
    case 2:
      // Repeated while the window is ending (it stays live until destroyed), the request does
      // nothing: the window's latch lets each of its steps run once.
      window->RestartProgram(game::EndingRequest::PageRestart, "");
      window->EndGameWindow(game::EndingRequest::PageRestart);
      break;
    case 4:
      window->SetServiceAddress(value);
      break;
    case 6:
      window->SetPageTitlePart(value);
      break;
    default:  // 3 and 5 are accepted and do nothing; other codes are unknown
      break;
  }
  return {};
}

web::CallReply GameDialogCallback::GetGsName(const web::Arguments& arguments) {
  game::IPageBridge* window = LiveWindow();
  if (!window) return NothingToActOn();
  window->AnnounceGm(arguments);
  return {};
}

web::CallReply GameDialogCallback::GetNewMsg(const web::Arguments& /*arguments*/) {
  game::IPageBridge* window = LiveWindow();
  if (!window) return NothingToActOn();
  window->NewChatMessage();
  return {};
}

web::CallReply GameDialogCallback::Is360Game(const web::Arguments& /*arguments*/) {
  game::IPageBridge* window = LiveWindow();
  if (!window) return NothingToActOn();
  window->PageAskedForLayout();
  return {};
}
