// Stands in for the launcher window in the end-to-end update test: reads the skin configuration
// from the package appended to itself, makes the update task as the launcher does and runs the
// worker. A replacement ends the process inside the worker with status 0; any other outcome
// comes back here and is an error for the test.
#include <cstdio>
#include <memory>

#include "config/CSkinPackage.h"
#include "update/Updater.h"

int main() {
  config::CSkinPackage package;
  if (!package.OpenPackage() || !package.LoadIni("config/cg.txt") || !package.ReadConfig()) {
    std::fprintf(stderr, "update driver: no package\n");
    return 2;
  }
  const update::UpdateTask task = update::MakeUpdateTask(package.Config(), nullptr);
  std::printf("update driver: version %s, checking\n", task.version.c_str());
  std::fflush(stdout);
  update::UpdateThreadProc(std::make_shared<const update::UpdateTask>(task));
  std::fprintf(stderr, "update driver: the worker returned without a replacement\n");
  return 1;
}
