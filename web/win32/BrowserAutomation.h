#pragma once
// The members of the WebBrowser control's automation interface that the client calls, invoked
// through IDispatch by their dispatch ids (dispid:: in BrowserSite.h). HRESULTs out. Backend file.
#include <windows.h>
#include <oaidl.h>

namespace web::win32 {

HRESULT InvokeNavigate(IDispatch* browser, const wchar_t* url);
HRESULT GetDocumentProperty(IDispatch* browser, IDispatch** document);
HRESULT PutIntProperty(IDispatch* browser, DISPID id, LONG value);
HRESULT PutBoolProperty(IDispatch* browser, DISPID id, bool value);

}  // namespace web::win32
