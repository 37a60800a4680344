/*
 * Builds a heap-allocated, reference-counted COM object in plain C that plays a browser frame for
 * tests. NewFakeFrame hands it out as an IDispatch, and code under test reaches IWebBrowser2
 * through QueryInterface. Calls made through the method table leave counts and arguments in the
 * object, which the FakeFrame functions at the end read back or preset.
 */
#include "FakeFrame.h"

#include <exdisp.h>

/* iface must stay the first member, because interface pointers are cast straight to FakeFrame and
   back. */
typedef struct FakeFrame {
  IWebBrowser2 iface;
  LONG refs;
  LONG documentRequests;
  IDispatch* document;
  FakeExecWB lastExec;
  HRESULT execResult;
} FakeFrame;

static HRESULT STDMETHODCALLTYPE QueryInterface(IWebBrowser2* self, REFIID iid, void** out) {
  if (IsEqualIID(iid, &IID_IUnknown) || IsEqualIID(iid, &IID_IDispatch) || IsEqualIID(iid, &IID_IWebBrowser2)) {
    *out = self;
    self->lpVtbl->AddRef(self);
    return S_OK;
  }
  *out = NULL;
  return E_NOINTERFACE;
}

static ULONG STDMETHODCALLTYPE AddRef(IWebBrowser2* self) { return (ULONG)InterlockedIncrement(&((FakeFrame*)self)->refs); }

static ULONG STDMETHODCALLTYPE Release(IWebBrowser2* self) {
  FakeFrame* frame = (FakeFrame*)self;
  LONG refs = InterlockedDecrement(&frame->refs);
  if (refs == 0) {
    if (frame->document) frame->document->lpVtbl->Release(frame->document);
    HeapFree(GetProcessHeap(), 0, frame);
  }
  return (ULONG)refs;
}

/* Counts the request before looking at the document, so failed ones count too. The caller owns the
   reference it gets; a null document gives E_FAIL. */
static HRESULT STDMETHODCALLTYPE GetDocument(IWebBrowser2* self, IDispatch** document) {
  FakeFrame* frame = (FakeFrame*)self;
  InterlockedIncrement(&frame->documentRequests);
  *document = frame->document;
  if (*document) (*document)->lpVtbl->AddRef(*document);
  return *document ? S_OK : E_FAIL;
}

static HRESULT STDMETHODCALLTYPE ExecWB(IWebBrowser2* self, OLECMDID command, OLECMDEXECOPT option, VARIANT* in,
                                        VARIANT* out) {
  FakeFrame* frame = (FakeFrame*)self;
  (void)out;
  frame->lastExec.calls++;
  frame->lastExec.command = (LONG)command;
  frame->lastExec.option = (LONG)option;
  frame->lastExec.argumentType = in ? in->vt : VT_EMPTY;
  /* Only a VT_I4 is read, so 0 may also mean a missing or differently typed argument; argumentType
     tells them apart. */
  frame->lastExec.argument = in && in->vt == VT_I4 ? in->lVal : 0;
  return frame->execResult;
}

/* Slots not named here are null, and calling one crashes the test. */
static IWebBrowser2Vtbl vtable = {
    .QueryInterface = QueryInterface,
    .AddRef = AddRef,
    .Release = Release,
    .get_Document = GetDocument,
    .ExecWB = ExecWB,
};

IDispatch* NewFakeFrame(IDispatch* document) {
  /* Zeroed memory starts the counters at 0 and execResult at S_OK. */
  FakeFrame* frame = (FakeFrame*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(FakeFrame));
  if (!frame) return NULL;
  frame->iface.lpVtbl = &vtable;
  frame->refs = 1;
  frame->document = document;
  if (document) document->lpVtbl->AddRef(document);
  return (IDispatch*)&frame->iface;
}

LONG FakeFrameDocumentRequests(IDispatch* frame) { return ((FakeFrame*)frame)->documentRequests; }

FakeExecWB FakeFrameLastExecWB(IDispatch* frame) { return ((FakeFrame*)frame)->lastExec; }
void FakeFrameSetExecResult(IDispatch* frame, HRESULT result) { ((FakeFrame*)frame)->execResult = result; }
