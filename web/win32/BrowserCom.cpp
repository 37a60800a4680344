/*
 * Converts text and script values between their COM forms and the client's, starts OLE for a
 * thread, and words failure codes. Values from script enter through ValueFromVariant and the
 * client's leave through ValueToVariant. The two are not exact inverses: a page object becomes a
 * bare Object marker on the way in, and that marker goes out as an empty VARIANT.
 */
#include "web/win32/BrowserCom.h"

#include <cmath>
#include <limits>

#include "base/Trace.h"

namespace web::win32 {

bool OleOnThisThread() {
  // The first call on a thread initialises OLE there; later calls return that stored result, a
  // failure included, without trying again.
  thread_local const OleInit ole;  // uninitialised when the thread ends
  return ole.Ok();
}

void TraceComException() noexcept {
  try {
    trace::Event("exception").Utf8("boundary", "com").Write();
  } catch (...) {  // nothing more can be said
  }
}

std::string Cp936FromBstr(BSTR text) {
  // The length comes from the BSTR's own prefix, so embedded null characters survive. A null BSTR
  // is by convention an empty string.
  return text ? ::win32::Narrow(std::wstring_view(text, SysStringLen(text))) : std::string();
}

web::Value ValueFromVariant(const VARIANT& in) {
  const VARIANT* variant = &in;
  // Events pass some arguments as references to variants.
  if (V_VT(variant) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(variant)) variant = V_VARIANTREF(variant);
  switch (V_VT(variant)) {
    case VT_EMPTY:
      return web::Value();
    case VT_NULL:
      return web::Value::Null();
    case VT_BOOL:
      return web::Value::Bool(V_BOOL(variant) != VARIANT_FALSE);
    case VT_I1:
      return web::Value::Int(V_I1(variant));
    case VT_UI1:
      return web::Value::Int(V_UI1(variant));
    case VT_I2:
      return web::Value::Int(V_I2(variant));
    case VT_UI2:
      return web::Value::Int(V_UI2(variant));
    case VT_I4:
      return web::Value::Int(V_I4(variant));
    case VT_INT:
      return web::Value::HostInt(V_INT(variant));
    // Values above 2147483647 do not fit a signed 32-bit integer and become doubles: 4294967295
    // stays 4294967295.0 instead of turning into -1.
    case VT_UI4:
      return V_UI4(variant) <= static_cast<ULONG>(std::numeric_limits<std::int32_t>::max())
                 ? web::Value::Int(static_cast<std::int32_t>(V_UI4(variant)))
                 : web::Value::Double(V_UI4(variant));
    case VT_UINT:
      return V_UINT(variant) <= static_cast<UINT>(std::numeric_limits<std::int32_t>::max())
                 ? web::Value::HostInt(static_cast<std::int32_t>(V_UINT(variant)))
                 : web::Value::Double(V_UINT(variant));
    case VT_R4:
      return web::Value::Double(V_R4(variant));
    case VT_R8:
      return web::Value::Double(V_R8(variant));
    case VT_BSTR:
      return web::Value::String(Cp936FromBstr(V_BSTR(variant)));
    case VT_BYREF | VT_BSTR:
      return web::Value::String(V_BSTRREF(variant) ? Cp936FromBstr(*V_BSTRREF(variant)) : std::string());
    case VT_DISPATCH:
    case VT_UNKNOWN:
      // Both types keep their pointer in the same place of the union, and it is only compared with
      // null, so V_DISPATCH serves VT_UNKNOWN too.
      return V_DISPATCH(variant) ? web::Value::Object() : web::Value::Null();
    // Types without a case of their own, such as dates, arrays and numbers by reference, are
    // reported as Object without their content.
    default:
      return web::Value::Object();
  }
}

HRESULT ValueToVariant(const web::Value& value, VARIANT* variant) {
  // This overwrites the VARIANT without freeing anything, so a string or object still in it would
  // leak.
  VariantInit(variant);
  switch (value.Type()) {
    case web::ValueType::Undefined:
      return S_OK;
    case web::ValueType::Null:
      V_VT(variant) = VT_NULL;
      return S_OK;
    case web::ValueType::Bool:
      V_VT(variant) = VT_BOOL;
      V_BOOL(variant) = value.AsBool() ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    case web::ValueType::Int:
      V_VT(variant) = VT_I4;
      V_I4(variant) = value.AsInt();
      return S_OK;
    case web::ValueType::Double:
      V_VT(variant) = VT_R8;
      V_R8(variant) = value.AsDouble();
      return S_OK;
    case web::ValueType::String: {
      const std::wstring wide = ::win32::Wide(value.AsString());
      BSTR text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
      // The type is still VT_EMPTY at this point, so the caller may clear the VARIANT after a
      // failure.
      if (!text) return E_OUTOFMEMORY;
      V_VT(variant) = VT_BSTR;
      V_BSTR(variant) = text;
      return S_OK;
    }
    case web::ValueType::Object:
      return S_OK;  // nothing of a page object travels back
  }
  return S_OK;
}

std::string SystemMessage(HRESULT code) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, hence the address of the pointer and the LocalFree below.
  // Inserts are ignored because no arguments are supplied for placeholders such as %1.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_SYS_DEFAULT), reinterpret_cast<wchar_t*>(&buffer), 0,
      nullptr);
  if (length == 0 || !buffer) {
    if (buffer) LocalFree(buffer);
    return "FormatMessage Netive Error";
  }
  std::string text = ::win32::Narrow(std::wstring_view(buffer, length));
  LocalFree(buffer);
  return text;
}

}  // namespace web::win32
