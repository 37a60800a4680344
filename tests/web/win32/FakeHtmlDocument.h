#pragma once
// A stand-in for a loaded HTML document of the WebBrowser control: an object that answers
// IHTMLDocument2 and gives `script` as its Script object. Written in C, where the interface's
// method table can be filled by name: only QueryInterface, AddRef, Release and get_Script are
// there, the only members a page call uses.
#include <windows.h>
#include <oaidl.h>

#ifdef __cplusplus
extern "C" {
#endif

// A new document with one reference; it holds a reference to `script` (may be null).
IDispatch* NewFakeHtmlDocument(IDispatch* script);

#ifdef __cplusplus
}
#endif
