#include "web/win32/BrowserExternal.h"

#include <string>

#include "base/Trace.h"
#include "web/ExternalObject.h"

namespace web::win32 {

HRESULT ExternalDispatch::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IDispatch) {
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

ULONG ExternalDispatch::AddRef() { return AddRefCount(); }
ULONG ExternalDispatch::Release() { return ReleaseCount(); }

HRESULT ExternalDispatch::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT ExternalDispatch::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT ExternalDispatch::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  return ComBarrier(E_UNEXPECTED, [&]() -> HRESULT {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    // Every id the caller asked for is answered; the names after the first would be named
    // arguments, which no method has.
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (!external_ || !names[0]) return DISP_E_UNKNOWNNAME;
    const std::wstring name = names[0];
    for (const web::ExternalObject::Method& method : external_->Methods()) {
      // Method names are ASCII, so their UTF-16 form is one unit per byte.
      if (std::wstring(method.name.begin(), method.name.end()) == name) {
        ids[0] = method.dispatchId;
        return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
      }
    }
    return DISP_E_UNKNOWNNAME;
  });
}

HRESULT ExternalDispatch::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* exception, UINT*) {
  const HRESULT hr = ComBarrier(DISP_E_EXCEPTION, [&]() -> HRESULT {
    // The methods are not properties a page may set (window.external.getNewMsg = 1).
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      trace::Event("external-refused").Int("id", static_cast<int>(id)).Utf8("kind", "property write").Write();
      return DISP_E_MEMBERNOTFOUND;
    }
    if (!external_) return S_OK;  // detached: the object a page kept runs nothing
    web::Arguments arguments;
    if (params && params->rgvarg) {
      // The platform passes the last script argument first.
      for (UINT i = params->cArgs; i > 0; --i) arguments.push_back(ValueFromVariant(params->rgvarg[i - 1]));
    }
    const web::CallReply reply = external_->Invoke(static_cast<int>(id), arguments);
    if (result && reply.value.Type() != web::ValueType::Undefined) {
      VariantClear(result);
      ValueToVariant(reply.value, result);
    }
    return reply.acted ? S_OK : S_FALSE;
  });
  if (hr == DISP_E_EXCEPTION && exception) {
    *exception = EXCEPINFO{};
    exception->scode = E_UNEXPECTED;  // the page's script sees a failed call
  }
  return hr;
}

}  // namespace web::win32
