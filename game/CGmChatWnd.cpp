#include "game/CGmChatWnd.h"

#include "base/FixedText.h"
#include "config/CSkinPackage.h"
#include "game/GameLayout.h"
#include "game/IChatHost.h"
#include "game/SpriteSheet.h"
#include "game/TitleButtonRules.h"
#include "res/Texts.h"
#include "session/RunState.h"
#include "ui/Screen.h"

namespace {

// The GM's name fits a field of this many bytes (terminator included); a longer one is cut, and
// the title and the button caption get the same cut text.
constexpr std::size_t kGmNameCapacity = 256;

}  // namespace

CGmChatWnd::CGmChatWnd(session::RunState& run, game::SpriteSheet& sheet, game::IChatHost& host,
                       game::IPageBridge* pageBridge)
    : run_(run), sheet_(sheet), host_(host), pageCallback_(pageBridge) {}

CGmChatWnd::~CGmChatWnd() { DestroyWindow(); }

bool CGmChatWnd::CreateHidden() {
  // Created visible at the top-left, then centred in the work area and hidden, so that the
  // first show needs no placement.
  if (!CreateEx(0, "", ui::style::kPopup | ui::style::kVisible | ui::style::kMaximizeBox, {0, 0, kWidth, kHeight},
                nullptr)) {
    return false;
  }
  const ui::Rect workArea = ui::GetWorkArea();
  const int x = (workArea.right - kWidth) / 2;
  const int y = (workArea.bottom - kHeight) / 2;
  MoveWindow(ui::Rect::FromPointSize({x, y}, {kWidth, kHeight}));
  UpdateWindow();
  ShowWindow(ui::ShowCommand::Hide);
  return true;
}

int CGmChatWnd::OnCreate(ui::CreateStruct& create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  // Without the sprite sheet the player is told so, as the other windows tell it; the window
  // keeps its frame and title strip, with no button and no page, and still opens and closes
  // through the game window.
  const base::Bitmap* sheet = sheet_.Get();
  if (!sheet) return 0;
  CreateCloseButton(*sheet);
  if (closeButton_) CreatePage();
  return 0;
}

void CGmChatWnd::CreateCloseButton(const base::Bitmap& sheet) {
  const config::CSkinPackage& package = run_.Package();
  const auto& entries = package.GameButtons();
  if (entries.empty()) return;
  const config::GameButton& e = entries.front();
  const int k = game::PictureIndex(e.image, package.GamePictures().size());
  if (k < 0) return;
  const config::GamePicture& p = package.GamePictures()[static_cast<std::size_t>(k)];
  const ui::Point at{kPageWidth + e.x - kBorder / 2, kBorder / 2 + e.y};
  auto button = std::make_unique<skin::CxSkinButton>();
  if (!button->Create(e.title, ui::style::kChild | ui::style::kVisible, ui::Rect::FromPointSize(at, {p.width, p.height}),
                      this, game::CommandIdForType(e.type))) {
    return;
  }
  button->SetTag(static_cast<std::uint8_t>(e.type));
  button->SetPictures(skin::CutButtonPictures(sheet, p), skin::FitMode::OwnSize);
  closeButton_ = std::move(button);
}

void CGmChatWnd::CreatePage() {
  auto browser = std::make_unique<web::CWebBrowserEx>(run_.Engine());
  if (!browser->Create("", ui::style::kChild | ui::style::kVisible, kBrowserRect, this, kBrowserId)) return;
  chatBrowser_ = std::move(browser);
  chatBrowser_->SetTraceId(kBrowserTraceId);
  // Without an address the page area stays empty; the window still shows and hides.
  const auto answer = run_.Platform().QueryGmChatUrl();
  const std::string address = answer ? *answer.value : std::string();
  // The platform handed this address over: its host is the operator's, and only documents of
  // the operator's hosts see the chat page's external object.
  run_.NoteOperatorAddress(address);
  web::PageSetUp page;
  page.events = this;
  // A chat page that cannot be loaded leaves the client's failure page, with its retry.
  page.failureTexts = {res::kPageLoadFailed, res::kPageLoadRetry};
  page.external = &pageCallback_;
  page.operatorHosts = &run_.OperatorHosts();
  chatBrowser_->OpenPage(page, address);
}

// Each completed document of the chat page shows the page area.
void CGmChatWnd::OnDocumentComplete(web::CWebBrowser& browser, const web::FrameEvent& /*event*/) {
  if (browser.IsWindow()) browser.ShowWindow(ui::ShowCommand::Show);
}

// The page sees its full screen entered and left again (two fullscreenchange events), as when a
// browser refuses it after the fact; the trace shows both and the exit request.
void CGmChatWnd::OnPageFullScreenChanged(web::CWebBrowser& browser, bool entered) {
  if (entered && browser.IsWindow()) static_cast<void>(browser.ExitPageFullScreen());
}

std::optional<std::string> CGmChatWnd::ShowGmName(const web::Arguments& arguments) {
  if (arguments.empty() || !arguments[0].IsString()) return std::nullopt;
  std::string name = base::CutToCapacity(arguments[0].AsString(), kGmNameCapacity);
  SetWindowText(name);
  Invalidate(true);
  return name;
}

bool CGmChatWnd::TakeEnterPressed() {
  const bool pressed = enterPressed_;
  enterPressed_ = false;
  return pressed;
}

bool CGmChatWnd::PreTranslateMessage(ui::Message& message) {
  if (chatBrowser_) newWindows_.NoteMessage(message, *chatBrowser_);
  // Enter in the chat page (sending a message) is the chat window's: the game window's key
  // filter, which sees the key afterwards, reads this flag and lets it through.
  if (message.id == ui::msg::kKeyDown && static_cast<int>(message.wParam) == ui::key::kReturn) enterPressed_ = true;
  return CWnd::PreTranslateMessage(message);
}

bool CGmChatWnd::OnCommand(int id, int code) {
  // The close button carries the command of the first title-bar button: with the shipped skin
  // that is the game window's own close (type 5), which here only hides the chat window.
  if (id == game::CommandIdForType(game::buttontype::kClose) && code == ui::notify::kButtonClicked) {
    host_.HideGmChat();
    return true;
  }
  return CWnd::OnCommand(id, code);
}

// Every point of the window's own area drags it; the button and the page are child windows and
// take their own clicks.
ui::HitCode CGmChatWnd::OnNcHitTest(ui::Point screen) {
  CWnd::OnNcHitTest(screen);
  return ui::HitCode::Caption;
}

std::optional<ui::CtlColorAnswer> CGmChatWnd::OnCtlColor(ui::CWnd* control, ui::CtlColorKind kind) {
  std::optional<ui::CtlColorAnswer> answer = CWnd::OnCtlColor(control, kind);
  if (!answer) answer = ui::CtlColorAnswer{};
  answer->textColour = kControlText;
  answer->transparentText = true;
  answer->background = ui::Rgb(0, 0, 0);
  return answer;
}

bool CGmChatWnd::OnEraseBkgnd(ui::CDC& /*dc*/) { return true; }  // OnPaint fills everything

void CGmChatWnd::OnPaint(ui::CDC& dc) {
  const ui::Rect client = GetClientRect();
  dc.FillSolidRect(client, kBackground);
  const int right = client.right, bottom = client.bottom;
  dc.Line({0, 0}, {right, 0}, kFrame, kFrameWidth);
  dc.Line({right, 0}, {right, bottom}, kFrame, kFrameWidth);
  dc.Line({0, 0}, {0, bottom}, kFrame, kFrameWidth);
  dc.Line({0, bottom}, {right, bottom}, kFrame, kFrameWidth);
  ui::FontSpec font = ui::DefaultGuiFont();
  font.weight = 700;
  const auto colour = static_cast<ui::Colour>(run_.Config().titleColor);
  dc.DrawText(GetWindowText(), {kTitleAt.x, kTitleAt.y, right, bottom}, ui::text::kSingleLine | ui::text::kNoClip,
              font, colour);
}

void CGmChatWnd::OnNewWindow(web::CWebBrowser& browser, const web::NewWindowEvent& event) {
  static_cast<void>(newWindows_.Handle(browser, event));
}
