#pragma once
// A stand-in for a navigated frame's document: it answers ICustomDoc and holds each UI handler
// installed on it, as a document does. It lives on the test's stack.
#include <windows.h>
#include <mshtmhst.h>

#include <vector>

// Fakes implement COM interfaces, which are released through Release, never deleted through a
// base pointer.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// A document that records the UI handler installed on it.
class FakeDocument final : public IDispatch, public ICustomDoc {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
    } else if (iid == __uuidof(ICustomDoc)) {
      *out = static_cast<ICustomDoc*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ~FakeDocument() {
    for (IDocHostUIHandler* handler : installed) handler->Release();
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }  // lives on the test's stack
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  // Holds each handler, as a document does.
  HRESULT STDMETHODCALLTYPE SetUIHandler(IDocHostUIHandler* handler) override {
    handler->AddRef();
    installed.push_back(handler);
    return S_OK;
  }

  ULONG refs = 0;
  std::vector<IDocHostUIHandler*> installed;
};

#pragma GCC diagnostic pop
