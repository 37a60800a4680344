#pragma once
// A stand-in for a navigated frame of the WebBrowser control: an object that answers
// IWebBrowser2 and gives `document` as its Document. Written in C, where the interface's
// method table can be filled by name: only QueryInterface, AddRef, Release and get_Document are
// there, the only members the UI controller uses, and ExecWB, which records its last call (the
// page zoom's).
#include <windows.h>
#include <oaidl.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct FakeExecWB {
  LONG calls;
  LONG command;
  LONG option;
  VARTYPE argumentType;
  LONG argument;  // a VT_I4 argument's value
} FakeExecWB;

// A new frame with one reference; it holds a reference to `document` (may be null).
IDispatch* NewFakeFrame(IDispatch* document);
// How many times get_Document was asked.
LONG FakeFrameDocumentRequests(IDispatch* frame);
// ExecWB's calls so far and the last one's command, option and argument.
FakeExecWB FakeFrameLastExecWB(IDispatch* frame);
// What ExecWB answers (S_OK until set).
void FakeFrameSetExecResult(IDispatch* frame, HRESULT result);

#ifdef __cplusplus
}
#endif
