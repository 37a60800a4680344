#pragma once
// The WebKitGTK engine as a choice the windows are handed (web/EngineFactory.h). Backend file.
namespace web {
class EngineFactory;
}

namespace web::gtk {

// WebKitGTK views, one per browser window, in the default web context.
const web::EngineFactory& Engine();
// WebKit's memory and disk caches of the default context; always 0 (WebKit does not count).
int ClearWebKitCache();

}  // namespace web::gtk
