#pragma once
// The application object: prepares the process, removes update leftovers, opens the package
// and reads the skin configuration into the run's state, then runs the windows one after the
// other, handing each the run's state. main() owns it.
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "config/CSkinPackage.h"
#include "session/RunState.h"
#include "ui/App.h"

class CGameDialog;
class CLauncherTranslucentDlg;

enum class FirstWindow { Launcher, Game };

// The game window opens at once when firstUrl has more than 2 bytes; otherwise the launcher.
FirstWindow ChooseFirstWindow(const std::string& firstUrl);

class LauncherApp : public ui::CWinApp {
 public:
  // `engine`: what the windows open their pages with (main() gives the client's).
  explicit LauncherApp(const web::EngineFactory& engine);
  ~LauncherApp() override;
  LauncherApp(const LauncherApp&) = delete;
  LauncherApp& operator=(const LauncherApp&) = delete;

  void SetCommandLine(std::vector<std::string> arguments);  // without the program name
  // Starts reading the package (and decoding the launcher's background) on a worker, so that it
  // runs beside the toolkit's start in Main(): none of it needs the user interface.
  // InitInstance waits for it, and reads the package itself when this was not called.
  void ReadPackageAhead();
  // The whole run happens in here; always returns false, so the message loop never runs.
  bool InitInstance() override;
  int ExitInstance() override;

  // Makes the run's state of a package opened and read (InitInstance reads the client's own;
  // tests and tools hand in theirs) with the command line set so far.
  session::RunState& StartRun(std::unique_ptr<config::CSkinPackage> package);
  // Null until a run has started.
  session::RunState* State() const { return run_.get(); }
  const config::CSkinPackage& Package() const { return run_->Package(); }

  // The game window once it has been made; it stays until ExitInstance.
  CGameDialog* GameDialog() const { return gameDialog_.get(); }
  // Creates the game window on `address`, makes it the main window and runs it modally.
  // Returns the window's result.
  int RunGameWindow(const std::string& address);
  // Runs the launcher window on `background` with `startText` (the page area's first address,
  // empty for the link's own); when its page chose a game address, the launcher goes and the
  // game window runs on that address. Without one nothing more is shown.
  void RunLauncherThenGame(std::shared_ptr<const base::Bitmap> background, const std::string& startText);
  CLauncherTranslucentDlg* LauncherDialog() const { return launcherDialog_.get(); }

 private:
  // What reading the package gave: the package, the first failed step's result (success when
  // every step passed) and the launcher's background.
  struct PackageRead {
    std::unique_ptr<config::CSkinPackage> package;
    config::PackageResult result;
    std::shared_ptr<const base::Bitmap> background;
  };
  static PackageRead ReadPackage();

  void RemoveUpdateLeftovers();
  void MakeDesktopShortcut();
  void RunWindows();

  const web::EngineFactory& engine_;
  std::vector<std::string> arguments_;
  std::future<PackageRead> packageRead_;
  std::unique_ptr<session::RunState> run_;
  std::shared_ptr<const base::Bitmap> launcherBackground_;
  std::unique_ptr<CGameDialog> gameDialog_;
  std::unique_ptr<CLauncherTranslucentDlg> launcherDialog_;
  bool platformPrepared_ = false;  // networking started: the framework's exit runs
};
