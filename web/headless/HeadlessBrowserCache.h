#pragma once
// Test side of the headless browser cache: how often the client cleared it.
namespace web::headless {
int BrowserCacheClears();
void ResetBrowserCacheClears();
// What the fake engine's ClearCache does: counts.
int ClearFakeCache();
}  // namespace web::headless
