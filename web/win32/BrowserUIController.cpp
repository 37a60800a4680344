#include "web/win32/BrowserUIController.h"

#include <mshtml.h>

#include "web/win32/BrowserSite.h"

namespace web::win32 {

HRESULT UIController::Connect(IWebBrowser2* browser) {
  if (browser_) Disconnect();
  if (!browser) return E_POINTER;
  browser_ = ComPtr<IWebBrowser2>(browser);
  ComPtr<IConnectionPointContainer> container = browser_.As<IConnectionPointContainer>();
  if (!container) return E_NOINTERFACE;
  ComPtr<IConnectionPoint> point;
  HRESULT hr = container->FindConnectionPoint(__uuidof(DWebBrowserEvents2), point.Receive());
  if (FAILED(hr)) return hr;
  if (!point) return E_POINTER;
  DWORD cookie = 0;
  hr = point->Advise(static_cast<DWebBrowserEvents2*>(this), &cookie);
  if (FAILED(hr)) return hr;
  cookie_ = cookie;
  return S_OK;
}

void UIController::Disconnect() {
  if (!browser_) return;
  if (cookie_) {
    if (ComPtr<IConnectionPointContainer> container = browser_.As<IConnectionPointContainer>()) {
      ComPtr<IConnectionPoint> point;
      if (SUCCEEDED(container->FindConnectionPoint(__uuidof(DWebBrowserEvents2), point.Receive())) && point) {
        point->Unadvise(cookie_);
      }
    }
  }
  cookie_ = 0;
  browser_.Reset();
}

void UIController::Detach() {
  // Held while letting go: the unadvise may drop the last outside reference.
  AddRef();
  Disconnect();
  external_.Reset();
  detached_ = true;
  Release();
}

void UIController::InstallOn(IDispatch* frame) {
  ComPtr<IDispatch> holder(frame);
  ComPtr<IWebBrowser2> browser = holder.As<IWebBrowser2>();
  if (!browser) return;
  ComPtr<IDispatch> document;
  if (FAILED(browser->get_Document(document.Receive())) || !document) return;
  ComPtr<ICustomDoc> custom = document.As<ICustomDoc>();
  if (!custom) return;
  custom->SetUIHandler(static_cast<IDocHostUIHandler*>(this));
}

HRESULT UIController::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == __uuidof(DWebBrowserEvents2) || iid == IID_IDispatch) {
    *out = static_cast<DWebBrowserEvents2*>(this);
  } else if (iid == __uuidof(IDocHostUIHandler) || iid == IID_IUnknown) {
    *out = static_cast<IDocHostUIHandler*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG UIController::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&count_)); }

ULONG UIController::Release() {
  const LONG count = InterlockedDecrement(&count_);
  if (count == 0 && detached_) delete this;
  return static_cast<ULONG>(count);
}

HRESULT UIController::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
HRESULT UIController::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
HRESULT UIController::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }

HRESULT UIController::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) {
  if (!params) return E_INVALIDARG;
  if (id != dispid::kNavigateComplete2) return S_OK;
  // NavigateComplete2(frame, URL): the frame, first in script order, is second in the array.
  if (params->cArgs < 2 || !params->rgvarg || V_VT(&params->rgvarg[1]) != VT_DISPATCH) return E_INVALIDARG;
  InstallOn(V_DISPATCH(&params->rgvarg[1]));
  return S_OK;
}

HRESULT UIController::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_OK; }

HRESULT UIController::GetHostInfo(DOCHOSTUIINFO* info) {
  if (!info) return E_POINTER;
  // 20 bytes in a 32-bit build; the structure's own size in a 64-bit one, where its pointers
  // are wider.
  info->cbSize = sizeof(DOCHOSTUIINFO);
  info->dwFlags = kHostUiFlags;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

HRESULT UIController::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                             IOleInPlaceUIWindow*) {
  return E_NOTIMPL;
}
HRESULT UIController::HideUI() { return E_NOTIMPL; }
HRESULT UIController::UpdateUI() { return E_NOTIMPL; }
HRESULT UIController::EnableModeless(BOOL) { return E_NOTIMPL; }
HRESULT UIController::OnDocWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT UIController::OnFrameWindowActivate(BOOL) { return E_NOTIMPL; }
HRESULT UIController::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return E_NOTIMPL; }
HRESULT UIController::TranslateAccelerator(LPMSG, const GUID*, DWORD) { return E_NOTIMPL; }

HRESULT UIController::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (key) *key = nullptr;
  return E_NOTIMPL;
}

HRESULT UIController::GetDropTarget(IDropTarget*, IDropTarget** target) {
  if (target) *target = nullptr;
  return E_NOTIMPL;
}

HRESULT UIController::GetExternal(IDispatch** external) {
  if (!external) return E_POINTER;
  *external = external_.get();
  if (!*external) return E_NOTIMPL;
  (*external)->AddRef();  // an out-parameter carries a reference of its own
  return S_OK;
}

HRESULT UIController::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) {
  if (translated) *translated = nullptr;
  return E_NOTIMPL;
}

HRESULT UIController::FilterDataObject(IDataObject*, IDataObject** filtered) {
  if (filtered) *filtered = nullptr;
  return E_NOTIMPL;
}

}  // namespace web::win32
