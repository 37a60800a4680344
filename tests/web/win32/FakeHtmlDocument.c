/*
 * Supplies a minimal reference-counted HTML document whose only working property is its script
 * object. NewFakeHtmlDocument takes a reference to the script, GetScript lends out further ones,
 * and the last Release drops the script before freeing the memory. Callers hold it as an IDispatch
 * and query for the document interfaces.
 */
#include "FakeHtmlDocument.h"

#include <mshtml.h>

/* iface comes first so that an interface pointer is also the address of the whole struct. */
typedef struct FakeHtmlDocument {
  IHTMLDocument2 iface;
  LONG refs;
  IDispatch* script;
} FakeHtmlDocument;

static HRESULT STDMETHODCALLTYPE QueryInterface(IHTMLDocument2* self, REFIID iid, void** out) {
  if (IsEqualIID(iid, &IID_IUnknown) || IsEqualIID(iid, &IID_IDispatch) || IsEqualIID(iid, &IID_IHTMLDocument) ||
      IsEqualIID(iid, &IID_IHTMLDocument2)) {
    *out = self;
    self->lpVtbl->AddRef(self);
    return S_OK;
  }
  *out = NULL;
  return E_NOINTERFACE;
}

static ULONG STDMETHODCALLTYPE AddRef(IHTMLDocument2* self) {
  return (ULONG)InterlockedIncrement(&((FakeHtmlDocument*)self)->refs);
}

static ULONG STDMETHODCALLTYPE Release(IHTMLDocument2* self) {
  FakeHtmlDocument* document = (FakeHtmlDocument*)self;
  LONG refs = InterlockedDecrement(&document->refs);
  if (refs == 0) {
    if (document->script) document->script->lpVtbl->Release(document->script);
    HeapFree(GetProcessHeap(), 0, document);
  }
  return (ULONG)refs;
}

/* A document made without a script answers E_FAIL and sets the result to null. */
static HRESULT STDMETHODCALLTYPE GetScript(IHTMLDocument2* self, IDispatch** script) {
  FakeHtmlDocument* document = (FakeHtmlDocument*)self;
  *script = document->script;
  if (*script) (*script)->lpVtbl->AddRef(*script);
  return *script ? S_OK : E_FAIL;
}

/* Any other IHTMLDocument2 method is a null pointer here, so code that starts using one needs an
   entry. */
static IHTMLDocument2Vtbl vtable = {
    .QueryInterface = QueryInterface,
    .AddRef = AddRef,
    .Release = Release,
    .get_Script = GetScript,
};

IDispatch* NewFakeHtmlDocument(IDispatch* script) {
  FakeHtmlDocument* document =
      (FakeHtmlDocument*)HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(FakeHtmlDocument));
  if (!document) return NULL;
  document->iface.lpVtbl = &vtable;
  /* This first reference belongs to the caller, who must release it. */
  document->refs = 1;
  document->script = script;
  if (script) script->lpVtbl->AddRef(script);
  return (IDispatch*)&document->iface;
}
