#pragma once
// The UI controller's COM object: two faces, the control's DWebBrowserEvents2 event sink (an
// IDispatch) and the IDocHostUIHandler the control's documents consult for their host
// settings, context menu and window.external. Backend file.
//
// It belongs to one browser engine. AddRef and Release count from 0 and free nothing while the
// engine holds it; once the engine lets go (Detach), the last Release frees it, so that
// documents still holding the handler never call into freed memory.
#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <ocidl.h>

#include <string>

#include "web/win32/BrowserCom.h"

namespace web {
class CWebUIController;
}

namespace web::win32 {

// DOCHOSTUIFLAG_DIALOG | NO3DBORDER | SCROLL_NO | THEME | USE_WINDOWLESS_SELECTCONTROL: no text
// selection as in a dialog, no 3-D border, no scroll bars, themed controls, windowless lists.
inline constexpr DWORD kHostUiFlags = 0x0804000D;

// COM objects go through Release, never through a delete of an interface pointer, so the
// interfaces' non-virtual destructors are as intended.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class UIController final : public DWebBrowserEvents2, public IDocHostUIHandler {
 public:
  UIController() = default;
  UIController(const UIController&) = delete;
  UIController& operator=(const UIController&) = delete;

  // Connects to `browser`: first disconnects from the browser connected so far, then holds a
  // reference to the new one and advises its DWebBrowserEvents2 connection point. A failing
  // step stops there, leaving the fields as far as they were set; its code is returned.
  HRESULT Connect(IWebBrowser2* browser);
  // Unadvises and releases the connected browser.
  void Disconnect();
  IWebBrowser2* ConnectedBrowser() const { return browser_.get(); }
  DWORD Cookie() const { return cookie_; }

  // What GetExternal hands out to a document of the operator's hosts; null: nothing (the page
  // finds no window.external).
  void SetExternal(IDispatch* external) { external_ = ComPtr<IDispatch>(external); }
  // Whose rule says which documents are the operator's (CWebUIController::MayCall); null: no
  // document is.
  void SetOwner(const web::CWebUIController* owner) { owner_ = owner; }

  // The engine lets go: disconnects, and the object goes with its last reference.
  void Detach();

  // Installs a UI handler of the controller's on the document of a navigated frame, made for
  // that document's address (`url`, the navigation's).
  void InstallOn(IDispatch* frame, const std::wstring& url);
  // The UI handler a document at `url` gets: the controller's answers, and window.external
  // only while that address is the operator's. One reference, the caller's.
  IDocHostUIHandler* NewDocumentHandler(const std::wstring& url);
  // GetExternal for a document at `url`.
  HRESULT ExternalForDocument(const std::wstring& url, IDispatch** external);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDispatch (the event sink)
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argumentError) override;

  // IDocHostUIHandler
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override;
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                   IOleInPlaceUIWindow*) override;
  HRESULT STDMETHODCALLTYPE HideUI() override;
  HRESULT STDMETHODCALLTYPE UpdateUI() override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override;
  // S_OK (the control does nothing more) for the engine's keys that would act outside the
  // game, S_FALSE for every other message.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, const GUID*, DWORD) override;
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) override;
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget** target) override;
  // The controller's own face is installed on no document: it cannot tell which document
  // asks, so it gives nothing (E_NOTIMPL).
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) override;
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) override;
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** filtered) override;

 private:
  virtual ~UIController() = default;

  volatile LONG count_ = 0;
  bool detached_ = false;
  ComPtr<IWebBrowser2> browser_;
  ComPtr<IDispatch> external_;
  const web::CWebUIController* owner_ = nullptr;
  DWORD cookie_ = 0;
};
#pragma GCC diagnostic pop

}  // namespace web::win32
