#pragma once
// The application object: prepares the process, removes update leftovers, opens the package
// and reads the skin configuration, then runs the windows one after the other. Everything
// reaches the configuration and the game window through it.
#include <memory>
#include <string>
#include <vector>

#include "config/CSkinPackage.h"
#include "ui/App.h"
#include "web/OperatorHosts.h"

class CGameDialog;
class CLauncherTranslucentDlg;

enum class FirstWindow { Launcher, Game };

// The game window opens at once when firstUrl has more than 2 bytes; otherwise the launcher.
FirstWindow ChooseFirstWindow(const std::string& firstUrl);

class LauncherApp : public ui::CWinApp {
 public:
  LauncherApp();
  ~LauncherApp() override;
  LauncherApp(const LauncherApp&) = delete;
  LauncherApp& operator=(const LauncherApp&) = delete;

  static LauncherApp& Instance();

  void SetCommandLine(std::vector<std::string> arguments);  // without the program name
  // The whole run happens in here; always returns false, so the message loop never runs.
  bool InitInstance() override;
  int ExitInstance() override;

  config::CSkinPackage& Package() { return package_; }
  CGameDialog* GameDialog() const { return gameDialog_; }
  // Unit tests make their own game window and name it here (null: none).
  void SetGameDialogForTests(CGameDialog* dialog) { gameDialog_ = dialog; }
  // Creates the game window on `address`, makes it the main window and runs it modally; it is
  // GameDialog() from then on. Returns the window's result.
  int RunGameWindow(const std::string& address);
  // Runs the launcher window on `background` with `startText` (the page area's first address,
  // empty for the link's own); when the page chose a game address, the launcher object goes and
  // the game window runs on that address. Without one nothing more is shown.
  void RunLauncherThenGame(std::shared_ptr<const base::Bitmap> background, const std::string& startText);
  CLauncherTranslucentDlg* LauncherDialog() const { return launcherDialog_.get(); }
  // The captured game address. It makes no host the operator's: any frame of the login page
  // (an advert, a captcha) can reach an address with the marker in it, so only the configured
  // hosts and the ones the platform names decide who gets window.external.
  void SetGameUrl(const std::string& url) { gameUrl_ = url; }
  const std::string& GameUrl() const { return gameUrl_; }

  // The hosts whose documents (top-level or in a frame) get window.external: every browser
  // with an external object is given this one (CWebBrowserEx::SetOperatorHosts).
  const web::OperatorHosts& OperatorHosts() const { return operatorHosts_; }
  // The hosts of the configured addresses (urlplatform, firstUrl, the launcher's start address
  // and its page area's link) and gameSiteDomain with the names under it (an empty one names
  // none). Start-up calls it once the configuration is read.
  void NoteConfiguredOperatorHosts();
  // An address the platform answered (gsurl, each server_url, logout_url): its host is the
  // operator's from now on. Anything but an absolute http or https address adds nothing.
  void NoteOperatorAddress(const std::string& url) { operatorHosts_.AddAddress(url); }

 private:
  void RemoveUpdateLeftovers();
  bool LoadPackage();
  void MakeDesktopShortcut();
  void RunWindows();

  std::vector<std::string> arguments_;
  config::CSkinPackage package_;
  std::shared_ptr<const base::Bitmap> launcherBackground_;
  CGameDialog* gameDialog_ = nullptr;
  std::unique_ptr<CLauncherTranslucentDlg> launcherDialog_;
  std::string gameUrl_;
  bool platformPrepared_ = false;  // networking started: the framework's exit runs
  web::OperatorHosts operatorHosts_;
};
