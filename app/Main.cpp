#include <string>
#include <vector>

#include "app/LauncherApp.h"
#include "app/WebRendererChoice.h"
#include "sys/PrivateFolders.h"
#include "web/EngineFactory.h"

int main(int argc, char** argv) {
  // Before the toolkit and the package reader start their threads: the environment is only
  // safe to change while nothing else reads it.
  app::ChooseWebRenderer();
  LauncherApp app(web::ClientEngine());
  app.SetCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0)));
  // The package is read while the toolkit starts: WebKit's processes can only begin once the
  // main loop runs, so every millisecond before it is on the way to the first page.
  app.ReadPackageAhead();
  // The browser engine's cache and data folders are the player's alone, from before it starts.
  sys::PrepareBrowserDataFolders();
  // The window framework's start: the UI backend, InitInstance, ExitInstance.
  return app.Main();
}
