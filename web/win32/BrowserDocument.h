#pragma once
// Documents and frames of the WebBrowser control for the portable host: an HTML document's
// script object (IHTMLDocument2::Script) with its global functions called through IDispatch,
// and the browser or frame object an event names. Backend file.
#include <windows.h>
#include <oaidl.h>

#include <exdisp.h>

#include <memory>
#include <string>
#include <string_view>

#include "web/BrowserEngine.h"

namespace web::win32 {

// The document behind a document's IDispatch; null for a null pointer.
std::shared_ptr<web::Document> DocumentFromDispatch(IDispatch* document);
// A browser or frame object as an event names it.
std::shared_ptr<web::Frame> FrameFromDispatch(IDispatch* frame);

// Loads `cp936Html` into the browser's current document (IPersistStreamInit), as UTF-16 with
// its byte-order mark. False when the browser has no document that takes it.
bool LoadPageInto(IWebBrowser2* browser, std::string_view cp936Html);
// The cause of a NavigateError as the trace and the owner see it: "HTTP 500" for an HTTP
// status, otherwise the network error's code ("error 0x800C0005").
std::string NavigateErrorCause(LONG status);
// Whether the document's focus is in a field the player types into (an input that takes text,
// a text area, editable content).
bool FocusIsEditable(IWebBrowser2* browser);

}  // namespace web::win32
