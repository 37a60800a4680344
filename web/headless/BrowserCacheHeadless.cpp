/*
 * Counts cache clears in one process-wide number that lasts until a test resets it.
 */
#include "web/headless/HeadlessBrowserCache.h"

#include "ui/UiThread.h"

namespace web::headless {
namespace {
int clears = 0;
}
int BrowserCacheClears() { return clears; }
void ResetBrowserCacheClears() { clears = 0; }

int ClearFakeCache() {
  TAMSEL_ASSERT_UI_THREAD();
  ++clears;
  return 0;
}
}  // namespace web::headless
