#pragma once
// The UI controller's COM object: the IDocHostUIHandler the control's documents consult for
// their host settings, context menu and window.external. Backend file.
//
// A ComObject (web/win32/ComObject.h): its engine holds it through a HostRef, each document's
// handler holds it counted. It hears of navigated documents from the engine (the site's event
// sink is the host's only one), and installs a handler of its own on each.
#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <ocidl.h>

#include <string>

#include "web/win32/BrowserCom.h"
#include "web/win32/ComObject.h"

namespace web {
class CWebUIController;
}

namespace web::win32 {

// DOCHOSTUIFLAG_DIALOG | NO3DBORDER | SCROLL_NO | THEME | USE_WINDOWLESS_SELECTCONTROL |
// DPI_AWARE: no text selection as in a dialog, no 3-D border, no scroll bars, themed controls,
// windowless lists, and a page that takes the window's DPI (the engine zooms it to the
// window's scale, web/win32/PageZoom.h) rather than the control's own 96-DPI stretching.
inline constexpr DWORD kHostUiFlags = 0x4804000D;

// COM objects go through Release, never through a delete of an interface pointer, so the
// interfaces' non-virtual destructors are as intended.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class UIController final : public ComObject, public IDocHostUIHandler {
 public:
  UIController() = default;

  // The control whose documents it answers for while hooked (the focus it reads for
  // Backspace); null while unhooked.
  void SetBrowser(IWebBrowser2* browser) { browser_ = ComPtr<IWebBrowser2>(browser); }
  IWebBrowser2* Browser() const { return browser_.get(); }

  // What GetExternal hands out to a document of the operator's hosts; null: nothing (the page
  // finds no window.external).
  void SetExternal(IDispatch* external) { external_ = ComPtr<IDispatch>(external); }
  // Whose rule says which documents are the operator's (CWebUIController::MayCall); null: no
  // document is.
  void SetOwner(const web::CWebUIController* owner) { owner_ = owner; }

  // Installs a UI handler of the controller's on the document of a navigated frame, made for
  // that document's address (`url`, the navigation's).
  void InstallOn(IDispatch* frame, const std::wstring& url);
  // The UI handler a document at `url` gets: the controller's answers, and window.external
  // only while that address is the operator's. The caller's reference is the only one.
  ComPtr<IDocHostUIHandler> NewDocumentHandler(const std::wstring& url);
  // GetExternal for a document at `url`.
  HRESULT ExternalForDocument(const std::wstring& url, IDispatch** external);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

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
  ~UIController() override = default;
  // The engine lets go: no browser, no object, no rule; documents still holding a handler get
  // the fixed answers and no window.external.
  void Detach() noexcept override;

  ComPtr<IWebBrowser2> browser_;
  ComPtr<IDispatch> external_;
  const web::CWebUIController* owner_ = nullptr;
};
#pragma GCC diagnostic pop

}  // namespace web::win32
