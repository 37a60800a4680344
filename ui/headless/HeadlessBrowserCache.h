#pragma once
// Test side of the headless browser cache: how often the client cleared it.
namespace ui::headless {
int BrowserCacheClears();
void ResetBrowserCacheClears();
}  // namespace ui::headless
