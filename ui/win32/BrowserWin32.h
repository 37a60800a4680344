#pragma once
// The WebBrowser control engine of the Windows build, as tests see it. Backend file.
#include <windows.h>

#include "web/BrowserEngine.h"

namespace win32web {

class BrowserSite;
class UIController;

// The COM objects behind a browser window's engine; null members for an engine of another
// kind or before creation.
struct EngineParts {
  BrowserSite* site = nullptr;
  UIController* controller = nullptr;
};
EngineParts PartsOf(web::BrowserEngine* engine);

// The members of the control's automation interface the client calls, through IDispatch by
// their dispatch ids. HRESULTs out.
HRESULT InvokeNavigate(IDispatch* browser, const wchar_t* url);
HRESULT GetDocumentProperty(IDispatch* browser, IDispatch** document);
HRESULT PutIntProperty(IDispatch* browser, DISPID id, LONG value);
HRESULT PutBoolProperty(IDispatch* browser, DISPID id, bool value);

}  // namespace win32web
