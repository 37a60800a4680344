#pragma once
// window.external on the WebBrowser control: an automation object (IDispatch) built from the
// owner's method table (web::ExternalObject). Backend file.
//
// Lifetime: the count starts at 1, the engine's reference; AddRef and Release are atomic and
// Release never takes the count below 0. The object is freed only after the engine has let go
// (Detach) and the page has released it, so a document that outlives the browser never calls
// into freed memory; after Detach calls reach nobody.
#include <windows.h>
#include <oaidl.h>

#include "web/win32/BrowserCom.h"

namespace web {
class ExternalObject;
}

namespace web::win32 {

// COM objects go through Release, never through a delete of an interface pointer, so the
// interfaces' non-virtual destructors are as intended.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ExternalDispatch final : public IDispatch {
 public:
  explicit ExternalDispatch(web::ExternalObject* external) : external_(external) {}
  ExternalDispatch(const ExternalDispatch&) = delete;
  ExternalDispatch& operator=(const ExternalDispatch&) = delete;

  web::ExternalObject* External() const { return external_; }
  void Detach();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  // Only the first name is looked up, exactly (case-sensitive). Every requested id is written:
  // DISPID_UNKNOWN for an unknown name and for the names after the first (no method has named
  // arguments), which then answer DISP_E_UNKNOWNNAME.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  // Method call or property read alike: the handler gets the arguments in script order. A
  // property write is refused (DISP_E_MEMBERNOTFOUND, traced). An unknown id is answered with
  // success, and so is every call once detached, which runs nothing. S_FALSE when the handler
  // had nothing to act on.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override;

 private:
  virtual ~ExternalDispatch() = default;

  volatile LONG count_ = 1;
  bool detached_ = false;
  web::ExternalObject* external_;
};
#pragma GCC diagnostic pop

}  // namespace web::win32
