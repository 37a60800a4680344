#pragma once
// The WebBrowser control engine of the Windows build, as tests see it. Backend file.
#include <windows.h>

#include "web/BrowserEngine.h"

namespace web::win32 {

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
