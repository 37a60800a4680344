#pragma once
// The application object: prepares the process, removes update leftovers, opens the package
// and reads the skin configuration, then runs the windows one after the other. Everything
// reaches the configuration and the game window through it.
#include <memory>
#include <string>
#include <vector>

#include "config/CSkinPackage.h"
#include "ui/App.h"

class CGameDialog;

enum class FirstWindow { Launcher, Game };

// The game window opens at once when firstUrl has more than 2 bytes; otherwise the launcher.
FirstWindow ChooseFirstWindow(const std::string& firstUrl);

class LauncherApp : public ui::CWinApp {
 public:
  LauncherApp() = default;
  LauncherApp(const LauncherApp&) = delete;
  LauncherApp& operator=(const LauncherApp&) = delete;

  static LauncherApp& Instance();

  void SetCommandLine(std::vector<std::string> arguments);  // without the program name
  // The whole run happens in here; always returns false, so the message loop never runs.
  bool InitInstance() override;
  int ExitInstance() override;

  config::CSkinPackage& Package() { return package_; }
  CGameDialog* GameDialog() const { return gameDialog_; }
  // Tests run a game window of their own; it stays the caller's (null sets it back).
  void SetGameDialogForTests(CGameDialog* dialog) { gameDialog_ = dialog; }
  // Creates the game window on `address`, makes it the main window and runs it modally; it is
  // GameDialog() from then on. Returns the window's result.
  int RunGameWindow(const std::string& address);
  void SetGameUrl(const std::string& url) { gameUrl_ = url; }
  const std::string& GameUrl() const { return gameUrl_; }

 private:
  void RemoveUpdateLeftovers();
  bool LoadPackage();
  void RunWindows();

  std::vector<std::string> arguments_;
  config::CSkinPackage package_;
  std::shared_ptr<const base::Bitmap> launcherBackground_;
  CGameDialog* gameDialog_ = nullptr;
  std::string gameUrl_;
};
