/*
 * Counts clears in one process-wide counter and deletes nothing, so the reported number of deleted
 * entries is 0 on each call.
 */
#include "web/headless/HeadlessBrowserCache.h"

#include "ui/UiThread.h"
#include "web/BrowserCache.h"

namespace web::headless {
namespace {
int clears = 0;
}
int BrowserCacheClears() { return clears; }
void ResetBrowserCacheClears() { clears = 0; }
}  // namespace web::headless

namespace web {
int ClearBrowserCache() {
  TAMSEL_ASSERT_UI_THREAD();
  ++web::headless::clears;
  return 0;
}
}  // namespace web
