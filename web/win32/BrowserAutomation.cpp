// The members of the control's automation interface the client calls, invoked through its
// IDispatch by their dispatch ids.
#include "web/win32/BrowserAutomation.h"

#include "web/win32/BrowserCom.h"
#include "web/win32/BrowserSite.h"

namespace web::win32 {
namespace {

HRESULT PutProperty(IDispatch* browser, DISPID id, VARIANT& value) {
  if (!browser) return E_POINTER;
  // A property put must pass its new value as an argument named DISPID_PROPERTYPUT; automation
  // objects reject the call without that name. The variant stays the caller's, and the callers
  // here pass plain numbers that need no clearing.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  return browser->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
}

}  // namespace

HRESULT InvokeNavigate(IDispatch* browser, const wchar_t* url) {
  if (!browser || !url) return E_POINTER;
  // Navigate(URL, Flags, TargetFrameName, PostData, Headers): the optional four are left out.
  Variant argument;
  // The type is set before the allocation so that the Variant's destructor frees the string on
  // each way out. If the allocation fails, it clears a null BSTR, which is harmless.
  V_VT(argument.get()) = VT_BSTR;
  V_BSTR(argument.get()) = SysAllocString(url);
  if (!V_BSTR(argument.get())) return E_OUTOFMEMORY;
  DISPPARAMS params{argument.get(), nullptr, 1, 0};
  return browser->Invoke(dispid::kNavigate, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                         nullptr);
}

HRESULT GetDocumentProperty(IDispatch* browser, IDispatch** document) {
  if (!browser || !document) return E_POINTER;
  *document = nullptr;
  DISPPARAMS params{nullptr, nullptr, 0, 0};
  Variant value;
  const HRESULT hr = browser->Invoke(dispid::kDocument, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params,
                                     value.get(), nullptr, nullptr);
  if (FAILED(hr)) return hr;
  // S_OK with a null `*document` means the property held no object. The extra reference is needed
  // because `value` releases its own on return; the caller must release the one it receives.
  if (V_VT(value.get()) == VT_DISPATCH && V_DISPATCH(value.get())) {
    *document = V_DISPATCH(value.get());
    (*document)->AddRef();
  }
  return S_OK;
}

HRESULT PutIntProperty(IDispatch* browser, DISPID id, LONG value) {
  VARIANT argument;
  VariantInit(&argument);
  V_VT(&argument) = VT_I4;
  V_I4(&argument) = value;
  return PutProperty(browser, id, argument);
}

HRESULT PutBoolProperty(IDispatch* browser, DISPID id, bool value) {
  VARIANT argument;
  VariantInit(&argument);
  V_VT(&argument) = VT_BOOL;
  // VARIANT_TRUE is -1, not 1, so the bool cannot be stored directly.
  V_BOOL(&argument) = value ? VARIANT_TRUE : VARIANT_FALSE;
  return PutProperty(browser, id, argument);
}

}  // namespace web::win32
