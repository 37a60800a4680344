#pragma once
// The WebView2 engine of the Windows build, beside the WebBrowser control (web/win32): a
// web::BrowserEngine over the runtime's controller and view, giving the windows what the
// control gives them (see docs/browser.md). The runtime is found and loaded by our own loader
// (RuntimeLoader.h); one environment serves every browser of the process. Backend file.
#include <memory>
#include <string>

#include "web/BrowserEngine.h"
#include "web/EngineFactory.h"

namespace web::webview2 {

// The folder the runtime keeps the pages' data in (cookies, storage, cache): one per player
// and operator, made owner-only. Set before the first browser is made; UTF-8. Unset, it is
// %LOCALAPPDATA%\Tamsel\WebView2\default.
void SetUserDataFolder(const std::string& utf8Folder);

// Loads the runtime and starts the environment, once per process, waiting for it on the
// UI thread. False, with the reason (for the trace), when the runtime is missing, too old or
// its environment does not start: the client then uses the WebBrowser control for the run.
bool StartEnvironment(std::string& why);

std::unique_ptr<web::BrowserEngine> CreateWebView2Engine(web::EngineEvents& events);
// The same as the factory the windows are handed.
const web::EngineFactory& Engine();

// Clears the HTTP cache of the environment (through every open view: the runtime clears it
// for the whole environment). Returns 0: the runtime does not count what it removed. With no
// view open it does nothing; the pages' data folder keeps its cookies and storage either way.
int ClearCache();

}  // namespace web::webview2
