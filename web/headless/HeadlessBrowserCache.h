#pragma once
// Test side of the headless browser cache: how often the client cleared it.
namespace web::headless {
int BrowserCacheClears();
void ResetBrowserCacheClears();
}  // namespace web::headless
