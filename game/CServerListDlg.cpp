#include "game/CServerListDlg.h"

#include "base/FixedText.h"
#include "base/Trace.h"
#include "base/WebAddress.h"
#include "config/CSkinPackage.h"
#include "game/IServerListHost.h"
#include "game/SpriteSheet.h"
#include "res/Resources.h"
#include "session/RunState.h"

namespace {

constexpr ui::Colour kBlack = ui::Rgb(0, 0, 0);
constexpr ui::Colour kWhite = ui::Rgb(255, 255, 255);
constexpr ui::Colour kLabelColour = ui::Rgb(212, 165, 95);
constexpr ui::Colour kActionColour = ui::Rgb(255, 225, 170);  // the change button and the logout link
constexpr ui::Colour kFrameColour = ui::Rgb(42, 37, 33);
constexpr int kFrameWidth = 4;

}  // namespace

CSERVERLISTDLG::CSERVERLISTDLG(session::RunState& run, game::SpriteSheet& sheet, game::IServerListHost& gameWindow)
    : ui::CDialog(res::FindDialogTemplate(kTemplateId)), run_(run), sheet_(sheet), gameWindow_(gameWindow) {}

// The window goes first, while the change button it has taken over still exists.
CSERVERLISTDLG::~CSERVERLISTDLG() { DestroyWindow(); }

ui::CComboBox* CSERVERLISTDLG::ServerList() const { return dynamic_cast<ui::CComboBox*>(GetDlgItem(kServerListId)); }

ui::CStatic* CSERVERLISTDLG::CurrentServerLabel() const {
  return dynamic_cast<ui::CStatic*>(GetDlgItem(kCurrentServerId));
}

// ---------------------------------------------------------------- set-up

// The template describes a popup; the panel lives inside the game window, so it is made a
// borderless child of its parent from the start. (A popup turned into a child after creation is
// never drawn under Wine 8.0's X11 window driver; making it a child at creation is right on every
// platform, so nothing here waits for a fix there.)
void CSERVERLISTDLG::PreCreateWindow(ui::CreateStruct& create) {
  CDialog::PreCreateWindow(create);
  create.style = (create.style & ~(ui::style::kPopup | ui::style::kBorder)) | ui::style::kChild |
                 ui::style::kClipSiblings;
}

bool CSERVERLISTDLG::OnInitDialog() {
  CDialog::OnInitDialog();
  // The keyboard stays with the game window (the panel's parent).
  if (ui::CWnd* game = GetParent(); game && game->IsWindow()) game->SetFocus();

  changeButton_.SetCaptionColour(kActionColour);
  // A template without the change button still lists the servers and logs out.
  if (!changeButton_.SubclassDlgItem(kChangeButtonId, this)) {
    trace::Event("server-list").Utf8("refused", "change button").Write();
  }

  // Without the sheet the panel keeps the template's texts and asks the platform nothing.
  const base::Bitmap* sheet = sheet_.Get();
  if (!sheet) return false;

  const auto& pictures = run_.Package().GamePictures();
  if (pictures.size() >= static_cast<std::size_t>(kChangeButtonPicture)) {
    changeButton_.SetPictures(skin::CutButtonPictures(*sheet, pictures[kChangeButtonPicture - 1]),
                              skin::FitMode::Stretched);
  }

  // Signed with the run's server key, which the game window adopted from its address.
  platform::CPlatformQuery& query = run_.Platform();
  game::ServerListAnswers answers;
  if (ui::CStatic* label = CurrentServerLabel()) label->SetWindowText("");
  if (auto name = query.QueryCurrentServerName()) answers.currentServerName = std::move(*name.value);
  if (auto servers = query.QueryAllServers()) answers.servers = std::move(*servers.value);
  if (auto logout = query.QueryLogoutUrl()) answers.logoutUrl = std::move(*logout.value);
  TakeAnswers(answers);
  return true;
}

void CSERVERLISTDLG::TakeAnswers(const game::ServerListAnswers& answers) {
  ui::CStatic* label = CurrentServerLabel();
  if (label) label->SetWindowText("");
  if (answers.currentServerName) ShowCurrentServer(*answers.currentServerName);

  if (answers.servers) {
    const std::string current = label ? label->GetWindowText() : std::string();
    const game::ServerListView view = game::BuildServerList(*answers.servers, current);
    entries_ = *answers.servers;
    if (ui::CComboBox* list = ServerList()) {
      list->ResetContent();
      for (std::size_t i = 0; i < view.items.size(); ++i) list->InsertString(static_cast<int>(i), view.items[i]);
      if (view.selected >= 0) list->SetCurSel(view.selected);
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) NoteHandedOverAddress(std::string(entries_[i].url));
  }

  if (answers.logoutUrl) {
    // Whole, as the platform gave it (an address past the limit arrives empty: no logout).
    logoutUrl_ = *answers.logoutUrl;
    NoteHandedOverAddress(logoutUrl_);
  }
}

void CSERVERLISTDLG::NoteHandedOverAddress(const std::string& address) { run_.NoteOperatorAddress(address); }

void CSERVERLISTDLG::ShowCurrentServer(std::string_view name) {
  ui::CStatic* label = CurrentServerLabel();
  if (!label) return;
  label->SetWindowText(name);
  label->RedrawWindow();
}

// ---------------------------------------------------------------- actions

void CSERVERLISTDLG::OnChangeServer() {
  ui::CComboBox* list = ServerList();
  if (!list || !gameWindow_.IsLive()) return;
  const int selected = list->GetCurSel();
  const std::optional<bool> refreshEnabled = gameWindow_.RefreshEnabled();
  if (!game::CanChangeServer(selected, entries_.size(), refreshEnabled.has_value(), refreshEnabled.value_or(false))) {
    return;
  }
  const platform::ServerEntry entry = entries_[static_cast<std::size_t>(selected)];
  // A server without an address (none given, or one past the address limit) is not gone to:
  // the page would stay undrawn and the refresh button disabled for good.
  if (entry.url.empty() || !base::FitsAddressLimit(entry.url)) return;

  // The game window draws the page and enables its refresh button again when the new game
  // document has loaded; until then a second change does nothing.
  if (!gameWindow_.ChangeServer(std::string(entry.url))) return;
  ShowCurrentServer(entry.name);
  gameWindow_.SetServerTitlePart(entry.name);
}

void CSERVERLISTDLG::OnLogout() {
  if (logoutUrl_.empty() || !gameWindow_.IsLive()) return;
  // The address goes to the new instance as its one command-line argument, nothing more.
  const std::string address = logoutUrl_;
  gameWindow_.EndGameWindow(game::EndingRequest::Logout);
  gameWindow_.RestartProgram(game::EndingRequest::Logout, address);
}

// ---------------------------------------------------------------- messages

bool CSERVERLISTDLG::OnCommand(int id, int code) {
  if (id == kChangeButtonId && code == ui::notify::kButtonClicked) {
    OnChangeServer();
    return true;
  }
  if (id == kLogoutId && code == ui::notify::kStaticClicked) {
    OnLogout();
    return true;
  }
  return CDialog::OnCommand(id, code);
}

// Enter and Escape would act as OK and Cancel and hide the panel: they skip the dialog's own
// keyboard handling and go to the control they were meant for.
bool CSERVERLISTDLG::PreTranslateMessage(ui::Message& message) {
  if (message.id == ui::msg::kKeyDown &&
      (message.wParam == static_cast<std::uintptr_t>(ui::key::kReturn) ||
       message.wParam == static_cast<std::uintptr_t>(ui::key::kEscape))) {
    return false;
  }
  return CDialog::PreTranslateMessage(message);
}

// The frame: a 4-pixel line on each edge of the client area, half of it inside.
void CSERVERLISTDLG::OnPaint(ui::CDC& dc) {
  const ui::Rect r = GetClientRect();
  dc.Line({r.left, r.top}, {r.right, r.top}, kFrameColour, kFrameWidth);
  dc.Line({r.right, r.top}, {r.right, r.bottom}, kFrameColour, kFrameWidth);
  dc.Line({r.left, r.top}, {r.left, r.bottom}, kFrameColour, kFrameWidth);
  dc.Line({r.left, r.bottom}, {r.right, r.bottom}, kFrameColour, kFrameWidth);
}

std::optional<ui::CtlColorAnswer> CSERVERLISTDLG::OnCtlColor(ui::CWnd* control, ui::CtlColorKind kind) {
  if (kind == ui::CtlColorKind::Dialog) return ui::CtlColorAnswer{{}, false, kBlack};
  // The combo box's edit field and drop-down list ask as children of the combo box.
  const ui::CWnd* item = control;
  if (item && item->GetDlgCtrlID() != kServerListId && item->GetParent() &&
      item->GetParent()->GetDlgCtrlID() == kServerListId) {
    item = item->GetParent();
  }
  switch (item ? item->GetDlgCtrlID() : 0) {
    case kCurrentLabelId:
    case kListLabelId:
      return ui::CtlColorAnswer{kLabelColour, true, kBlack};
    case kServerListId:
      return ui::CtlColorAnswer{kBlack, false, kWhite};
    case kChangeButtonId:
    case kLogoutId:
      return ui::CtlColorAnswer{kActionColour, true, kBlack};
    case kCurrentServerId:
      return ui::CtlColorAnswer{kWhite, true, kBlack};
    default:
      return CDialog::OnCtlColor(control, kind);
  }
}
