/*
 * Counts cache-clear requests without clearing anything; the total carries over between tests
 * until it is reset.
 */
#include "ui/headless/HeadlessBrowserCache.h"
#include "web/BrowserCache.h"

namespace ui::headless {
namespace {
int clears = 0;
}
int BrowserCacheClears() { return clears; }
void ResetBrowserCacheClears() { clears = 0; }
}  // namespace ui::headless

namespace web {
int ClearBrowserCache() {
  ++ui::headless::clears;
  return 0;
}
}  // namespace web
