#pragma once
// window.external on the WebBrowser control: an automation object (IDispatch) built from the
// owner's method table (web::ExternalObject). Backend file.
//
// A ComObject (web/win32/ComObject.h): the engine holds it through a HostRef while it is the
// object set and hooked; pages and the UI controller hold it counted. Once the engine lets go,
// calls reach nobody.
#include <windows.h>
#include <oaidl.h>

#include "web/win32/BrowserCom.h"
#include "web/win32/ComObject.h"

namespace web {
class ExternalObject;
}

namespace web::win32 {

// COM objects go through Release, never through a delete of an interface pointer, so the
// interfaces' non-virtual destructors are as intended.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ExternalDispatch final : public ComObject, public IDispatch {
 public:
  explicit ExternalDispatch(web::ExternalObject* external) : external_(external) {}

  web::ExternalObject* External() const { return external_; }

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
  ~ExternalDispatch() override = default;
  void Detach() noexcept override { external_ = nullptr; }

  web::ExternalObject* external_;
};
#pragma GCC diagnostic pop

}  // namespace web::win32
