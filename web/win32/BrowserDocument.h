#pragma once
// Documents and frames of the WebBrowser control for the portable host: an HTML document's
// script object (IHTMLDocument2::Script) with its global functions called through IDispatch,
// and the browser or frame object an event names. Backend file.
#include <windows.h>
#include <oaidl.h>

#include <memory>

#include "web/BrowserEngine.h"

namespace web::win32 {

// The document behind a document's IDispatch; null for a null pointer.
std::shared_ptr<web::Document> DocumentFromDispatch(IDispatch* document);
// A browser or frame object as an event names it.
std::shared_ptr<web::Frame> FrameFromDispatch(IDispatch* frame);

}  // namespace web::win32
