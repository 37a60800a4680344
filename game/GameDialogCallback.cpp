#include "game/GameDialogCallback.h"

#include "app/LauncherApp.h"
#include "base/FixedText.h"
#include "dialogs/CGmChatWnd.h"
#include "game/CGameDialog.h"
#include "game/TitleButtonRules.h"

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

// The game window the page acts on: the application's, while it has its window. A call that
// arrives after the window ended (from a page that kept the object) reaches nothing.
CGameDialog* LiveGameDialog() {
  CGameDialog* dialog = LauncherApp::Instance().GameDialog();
  return dialog && dialog->IsWindow() ? dialog : nullptr;
}

// Answered when there is no game window (S_FALSE on the COM side).
web::CallReply NothingToActOn() { return {web::Value(), false}; }

}  // namespace

GameDialogCallback::GameDialogCallback() {
  AddMethod("JsCallClient", game::kJsCallClientId, &GameDialogCallback::JsCallClient);
  AddMethod("getGsName", game::kGetGsNameId, &GameDialogCallback::GetGsName);
  AddMethod("getNewMsg", game::kGetNewMsgId, &GameDialogCallback::GetNewMsg);
  AddMethod("Is360Game", game::kIs360GameId, &GameDialogCallback::Is360Game);
}

web::CallReply GameDialogCallback::JsCallClient(const web::Arguments& arguments) {
  CGameDialog* dialog = LiveGameDialog();
  if (!dialog || arguments.empty()) return {};
  const int code = game::JsCallCode(arguments[0]);
  std::string value;
  if (code == 4 || code == 5 || code == 6) {
    if (arguments.size() < 2 || !arguments[1].IsString()) return {};
    value = arguments[1].AsString();
    if (value.size() >= game::kJsCallValueCapacity) return {};
  }
  switch (code) {
    case 1:
      dialog->EndGameWindow();
      break;
    case 2:
      dialog->RestartProgram("");
      dialog->EndGameWindow();
      break;
    case 4:
      if (skin::CxSkinButton* service = dialog->FindButton(game::buttontype::kService)) service->SetLinkUrl(value);
      break;
    case 6:
      dialog->SetTitleText(dialog->Package().Config().title + "-" + value);
      dialog->Relayout();
      if (web::CWebBrowserEx* browser = dialog->Browser(); browser && browser->IsWindow()) browser->RedrawWindow();
      break;
    default:  // 3 and 5 are accepted and do nothing; other codes are unknown
      break;
  }
  return {};
}

web::CallReply GameDialogCallback::GetGsName(const web::Arguments& arguments) {
  CGameDialog* dialog = LiveGameDialog();
  if (!dialog) return NothingToActOn();
  dialog->SetGmChatUnavailable(false);
  if (CGmChatWnd* chat = dialog->ChatWindow()) chat->ShowGmName(arguments);
  return {};
}

web::CallReply GameDialogCallback::GetNewMsg(const web::Arguments& /*arguments*/) {
  CGameDialog* dialog = LiveGameDialog();
  if (!dialog) return NothingToActOn();
  if (CGmChatWnd* chat = dialog->ChatWindow()) chat->NotifyNewMessage();
  return {};
}

web::CallReply GameDialogCallback::Is360Game(const web::Arguments& /*arguments*/) {
  CGameDialog* dialog = LiveGameDialog();
  if (!dialog) return NothingToActOn();
  if (dialog->HasBeenRestored()) dialog->Relayout();
  return {};
}
