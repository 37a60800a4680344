#pragma once
// CGmChatWnd: the GM chat window beside the game window. A dark frame with a title strip (the
// GM's name once the page announced it), a close button cut like the first title-bar button,
// and the chat page, whose address the platform gives (query type 2). The game window creates
// it hidden at set-up, shows it on the GM chat command, hides it on its close button and
// destroys it on its own close command. It can be dragged by any point outside the button and
// the page.
//
// The chat page has its own window.external object; its calls act on the game window (handed in
// as a game::IPageBridge). Of the game window itself the chat window asks only to be hidden
// (game::IChatHost); the GM's name it gives back to the caller rather than calling back.
// User-interface thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/GameDialogCallback.h"
#include "skin/CxSkinButton.h"
#include "ui/Wnd.h"
#include "web/CWebBrowserEx.h"
#include "web/NewWindowRules.h"

namespace session {
class RunState;
}
namespace game {
class IChatHost;
class IPageBridge;
class SpriteSheet;
}  // namespace game

class CGmChatWnd : public ui::CWnd, private web::IBrowserEventSink {
 public:
  // The page size and border of the chat window; the window adds a 26-pixel title band.
  static constexpr int kPageWidth = 434;
  static constexpr int kPageHeight = 383;
  static constexpr int kBorder = 4;
  static constexpr int kTitleBand = 26;
  static constexpr int kWidth = kPageWidth + kBorder;                // 438
  static constexpr int kHeight = kPageHeight + kBorder + kTitleBand;  // 413
  static constexpr int kBrowserId = 170;
  // The game window's browser has control id 170 too: the trace names this one 171.
  static constexpr int kBrowserTraceId = 171;
  // Where the page sits: 2, 28 - 436, 411.
  static constexpr ui::Rect kBrowserRect{kBorder / 2, kBorder / 2 + kTitleBand, kPageWidth + 2, kPageHeight + 28};
  static constexpr ui::Point kTitleAt{10, 10};
  static constexpr ui::Colour kBackground = ui::Rgb(82, 7, 11);
  static constexpr ui::Colour kFrame = ui::Rgb(139, 111, 47);
  static constexpr int kFrameWidth = 4;
  static constexpr ui::Colour kControlText = ui::Rgb(200, 167, 66);

  // All must outlive the window. `pageBridge`: what the chat page's window.external acts on.
  CGmChatWnd(session::RunState& run, game::SpriteSheet& sheet, game::IChatHost& host, game::IPageBridge* pageBridge);
  ~CGmChatWnd() override;

  // Creates the window (hidden, centred in the work area). False when the platform refuses.
  [[nodiscard]] bool CreateHidden();

  // The page announced its GM (getGsName): the name, cut to its field, becomes this window's
  // title and is returned for the GM chat button's caption. A missing or non-text name changes
  // nothing (no value).
  [[nodiscard]] std::optional<std::string> ShowGmName(const web::Arguments& arguments);
  // Whether Enter was pressed inside the chat page since the last call (which clears it): the
  // game window's key filter then lets the dialog's own keyboard handling see that one Enter.
  bool TakeEnterPressed();

  skin::CxSkinButton* CloseButton() const { return closeButton_.get(); }
  web::CWebBrowserEx* Browser() const { return chatBrowser_.get(); }
  GameDialogCallback& PageCallback() { return pageCallback_; }

  int OnCreate(ui::CreateStruct& create) override;
  void OnPaint(ui::CDC& dc) override;
  bool OnEraseBkgnd(ui::CDC& dc) override;
  ui::HitCode OnNcHitTest(ui::Point screen) override;
  bool OnCommand(int id, int code) override;
  std::optional<ui::CtlColorAnswer> OnCtlColor(ui::CWnd* control, ui::CtlColorKind kind) override;
  bool PreTranslateMessage(ui::Message& message) override;

 private:
  void CreateCloseButton(const base::Bitmap& sheet);
  void CreatePage();
  void OnDocumentComplete(web::CWebBrowser& browser, const web::FrameEvent& event) override;
  // The chat page's new window: the game window's rule (web::NewWindowLatch).
  void OnNewWindow(web::CWebBrowser& browser, const web::NewWindowEvent& event) override;
  // The page's own full screen has no place in this window: turned back at once (the page
  // leaves it again), so that the page never believes it is full screen while the window is not.
  void OnPageFullScreenChanged(web::CWebBrowser& browser, bool entered) override;

  session::RunState& run_;
  game::SpriteSheet& sheet_;
  game::IChatHost& host_;
  GameDialogCallback pageCallback_;
  std::unique_ptr<web::CWebBrowserEx> chatBrowser_;
  std::unique_ptr<skin::CxSkinButton> closeButton_;
  bool enterPressed_ = false;
  web::NewWindowLatch newWindows_;  // the presses in the chat page, for its new windows
};
