#pragma once
// The browser engine's cache of the sites it has shown. Windows: every entry of the URL cache
// that an enumeration without a pattern returns is deleted (entries in use stay). Linux:
// WebKit's memory and disk caches of the default context are cleared.
// User-interface thread only.

namespace web {

// Returns how many entries were deleted where the engine counts them, else 0.
int ClearBrowserCache();

}  // namespace web
