#pragma once
// A document of a WebView2 view as page calls see it (web::Document), the top document's or a
// frame's (ICoreWebView2Frame2): valid until the next document replaces it; its functions are found and called through ExecuteScript,
// each call waited for with a time-out. Backend file.
#include <memory>

#include "web/BrowserEngine.h"
#include "web/Document.h"
#include "web/webview2/ComHandler.h"
#include "web/webview2/WebView2Abi.h"

namespace web::webview2 {

// Shared by the engine and the documents it handed out: the view's top document, or one frame
// of it (reset when it goes), and the number of the document now in it.
struct DocumentState {
  ComPtr<abi::ICoreWebView2> view;
  ComPtr<abi::ICoreWebView2Frame2> frame;  // set: a frame's document
  unsigned generation = 0;
  bool Live() const { return view || frame; }
};

// The document now in the view or frame.
std::shared_ptr<web::Document> CurrentDocument(const std::shared_ptr<DocumentState>& state);
// A frame event's frame, with `document` (null: none reachable).
std::shared_ptr<web::Frame> FrameWithDocument(std::shared_ptr<web::Document> document);

}  // namespace web::webview2
