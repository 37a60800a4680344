#pragma once
// CLauncherStandardDlg: the launcher's companion, colour-keyed black over the launcher picture.
// It carries the real children: the link buttons (open a page, minimise, close) and the page
// area where the player logs in. When the page area is about to go to an address containing
// the skin's game marker on one of the operator's hosts (launcher::ClassifyNavigation), it keeps
// that address (GameAddress) and closes the launcher.
//
// User-interface thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "launcher/LauncherRules.h"
#include "skin/CStandardDialog.h"
#include "skin/CxSkinButton.h"
#include "web/CWebBrowserEx.h"
#include "web/NewWindowRules.h"

namespace session {
class RunState;
}

class CLauncherStandardDlg : public skin::CStandardDialog, private web::IBrowserEventSink {
 public:
  static constexpr int kTemplateId = 102;

  // `run` must outlive the window; `parent` is the launcher's picture window.
  CLauncherStandardDlg(session::RunState& run, skin::CTranslucentDialog* parent);
  ~CLauncherStandardDlg() override;

  // Minimises the pair (command 202).
  void OnMinimise();
  // Asks, and on OK closes the pair without a game address (command 203).
  void OnCloseLauncher();

  const std::vector<std::unique_ptr<skin::CxSkinButton>>& LinkButtons() const { return linkButtons_; }
  const std::vector<std::unique_ptr<web::CWebBrowserEx>>& PageAreas() const { return pageAreas_; }
  const ui::Rect& PageRect() const { return pageRect_; }
  // False when set-up stopped at a link it could not make.
  bool AllLinksMade() const { return allLinksMade_; }
  // The game address the page area was about to go to; nothing until then.
  const std::optional<std::string>& GameAddress() const { return gameAddress_; }

  bool OnInitDialog() override;
  bool OnCommand(int id, int code) override;
  bool PreTranslateMessage(ui::Message& message) override;

 protected:
  // Loads a link picture from the package; a failure is shown to the player ("读取图片失败").
  [[nodiscard]] virtual bool LoadLinkPicture(const std::string& name, base::Bitmap& picture);

 private:
  // Starts the background self-update check for this window (it ignores the outcome); once.
  void StartSelfUpdateCheck();
  [[nodiscard]] bool MakeButton(const launcher::LinkPlan& plan);
  [[nodiscard]] bool MakePageArea(const launcher::LinkPlan& plan);
  void DestroyChildren();

  void OnBeforeNavigate(web::CWebBrowser& browser, web::BeforeNavigateEvent& event) override;
  void OnDocumentComplete(web::CWebBrowser& browser, const web::FrameEvent& event) override;
  void OnNavigateError(web::CWebBrowser& browser, const web::NavigateErrorEvent& event) override;
  // The page area asked for a window of its own: the game's address is captured as a navigation
  // there is; any other opens in the player's browser after a press of the player, one per press.
  void OnNewWindow(web::CWebBrowser& browser, const web::NewWindowEvent& event) override;
  // The page's own full screen has no place in this window: turned back at once (the page
  // leaves it again), so that the page never believes it is full screen while the window is not.
  void OnPageFullScreenChanged(web::CWebBrowser& browser, bool entered) override;
  // Sized to the page area's rectangle and drawn; the update check starts.
  void RevealPageAreas();

  session::RunState& run_;
  std::optional<std::string> gameAddress_;
  std::vector<std::unique_ptr<skin::CxSkinButton>> linkButtons_;
  std::vector<std::unique_ptr<web::CWebBrowserEx>> pageAreas_;
  ui::Rect pageRect_;
  bool allLinksMade_ = false;
  bool loginPageLoading_ = false;  // the first page area has an address to load and reveal
  bool updateCheckStarted_ = false;
  web::NewWindowLatch newWindows_;  // the presses in the page areas, for their new windows
};
