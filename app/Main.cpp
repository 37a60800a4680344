#include <string>
#include <vector>

#include "app/LauncherApp.h"
#include "web/EngineFactory.h"

int main(int argc, char** argv) {
  LauncherApp app(web::ClientEngine());
  app.SetCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0)));
  // The package is read while the toolkit starts: WebKit's processes can only begin once the
  // main loop runs, so every millisecond before it is on the way to the first page.
  app.ReadPackageAhead();
  // The window framework's start: the UI backend, InitInstance, ExitInstance.
  return app.Main();
}
