#pragma once
// A stand-in for a navigated frame of the WebBrowser control: an object that answers
// IWebBrowser2 and gives `document` as its Document. Written in C, where the interface's
// method table can be filled by name: only QueryInterface, AddRef, Release and get_Document are
// there, the only members the UI controller uses.
#include <windows.h>
#include <oaidl.h>

#ifdef __cplusplus
extern "C" {
#endif

// A new frame with one reference; it holds a reference to `document` (may be null).
IDispatch* NewFakeFrame(IDispatch* document);
// How many times get_Document was asked.
LONG FakeFrameDocumentRequests(IDispatch* frame);

#ifdef __cplusplus
}
#endif
