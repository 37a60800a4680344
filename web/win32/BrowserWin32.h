#pragma once
// The WebBrowser control engine of the Windows build: the choice the windows are handed
// (web/EngineFactory.h), and its parts as tests see them. Backend file.
#include <windows.h>

#include "web/BrowserEngine.h"

namespace web {
class EngineFactory;
}

namespace web::win32 {

// The WebBrowser control, hosted in place; its cache is WinINet's URL cache.
const web::EngineFactory& ControlEngine();
// Deletes every entry of the URL cache that an enumeration without a pattern returns (entries
// in use stay); how many were deleted.
int ClearUrlCache();

class BrowserSite;
class UIController;

// The COM objects behind a browser window's engine; null members for an engine of another
// kind or before creation.
struct EngineParts {
  BrowserSite* site = nullptr;
  UIController* controller = nullptr;
};
EngineParts PartsOf(web::BrowserEngine* engine);

}  // namespace web::win32
