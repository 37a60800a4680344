#include "web/win32/BrowserUIController.h"

#include <mshtml.h>

#include <string_view>

#include "base/Trace.h"
#include "ui/Messages.h"
#include "web/EngineKeys.h"
#include "web/win32/BrowserDocument.h"
#include "web/CWebUIController.h"
#include "sys/win32/Text.h"

namespace web::win32 {
namespace {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The UI handler of one document: the controller's answers, but window.external only for a
// document of the operator's hosts. The document holds it (the only reference once installed)
// and it holds the controller, so that neither is freed while a document may still call.
class DocumentHandler final : public ComObject, public IDocHostUIHandler {
 public:
  DocumentHandler(UIController* controller, std::wstring url) : controller_(controller), url_(std::move(url)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == __uuidof(IDocHostUIHandler)) {
      *out = static_cast<IDocHostUIHandler*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefCount(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseCount(); }

  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object) override {
    return controller_->ShowContextMenu(id, point, target, object);
  }
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override { return controller_->GetHostInfo(info); }
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* target,
                                   IOleInPlaceFrame* frame, IOleInPlaceUIWindow* window) override {
    return controller_->ShowUI(id, active, target, frame, window);
  }
  HRESULT STDMETHODCALLTYPE HideUI() override { return controller_->HideUI(); }
  HRESULT STDMETHODCALLTYPE UpdateUI() override { return controller_->UpdateUI(); }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override { return controller_->EnableModeless(enable); }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL active) override {
    return controller_->OnDocWindowActivate(active);
  }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL active) override {
    return controller_->OnFrameWindowActivate(active);
  }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window, BOOL frame) override {
    return controller_->ResizeBorder(border, window, frame);
  }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, const GUID* group, DWORD id) override {
    return controller_->TranslateAccelerator(message, group, id);
  }
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override {
    return controller_->GetOptionKeyPath(key, reserved);
  }
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget* drop, IDropTarget** target) override {
    return controller_->GetDropTarget(drop, target);
  }
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** external) override {
    return controller_->ExternalForDocument(url_, external);
  }
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* translated) override {
    return controller_->TranslateUrl(translate, url, translated);
  }
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject* data, IDataObject** filtered) override {
    return controller_->FilterDataObject(data, filtered);
  }

 private:
  ~DocumentHandler() override = default;

  ComPtr<UIController> controller_;
  std::wstring url_;
};
#pragma GCC diagnostic pop

}  // namespace

void UIController::Detach() noexcept {
  browser_.Reset();
  external_.Reset();
  owner_ = nullptr;
}

void UIController::InstallOn(IDispatch* frame, const std::wstring& url) {
  ComPtr<IDispatch> holder(frame);
  ComPtr<IWebBrowser2> browser = holder.As<IWebBrowser2>();
  if (!browser) return;
  ComPtr<IDispatch> document;
  if (FAILED(browser->get_Document(document.Receive())) || !document) return;
  ComPtr<ICustomDoc> custom = document.As<ICustomDoc>();
  if (!custom) return;
  custom->SetUIHandler(NewDocumentHandler(url).get());
}

ComPtr<IDocHostUIHandler> UIController::NewDocumentHandler(const std::wstring& url) {
  // Made and let go of at once: the caller's reference, then the document's, are its holds.
  HostRef<DocumentHandler> made = HostRef<DocumentHandler>::Make(this, url);
  return ComPtr<IDocHostUIHandler>(made.get());
}

namespace {

// Whether the authority of `url` (between "scheme://" and the first "/", "?", "#" or "\\")
// holds a character at or above 0x80. Checked in UTF-16, before any conversion: code page 936
// turns a character it lacks into "?", which ends the authority early (game.example☃@evil is
// read as game.example), and its trail bytes read as ASCII ("丂" is 81 40: "@").
bool AuthorityHasNonAscii(std::wstring_view url) {
  const std::size_t colon = url.find(L':');
  if (colon == std::wstring_view::npos || url.substr(colon + 1, 2) != L"//") return false;
  std::wstring_view authority = url.substr(colon + 3);
  authority = authority.substr(0, authority.find_first_of(L"/?#\\"));
  for (const wchar_t c : authority) {
    if (c >= 0x80) return true;
  }
  return false;
}

}  // namespace

HRESULT UIController::ExternalForDocument(const std::wstring& url, IDispatch** external) {
  if (!external) return E_POINTER;
  *external = nullptr;
  if (!external_) return E_NOTIMPL;
  const bool allowed = ComBarrier(E_FAIL, [&]() -> HRESULT {
    if (AuthorityHasNonAscii(url)) {
      trace::Event("external-refused").Text("url", ::win32::Narrow(url)).Utf8("method", "window.external").Write();
      return S_FALSE;
    }
    return owner_ && owner_->MayCall(::win32::Narrow(url), "window.external") ? S_OK : S_FALSE;
  }) == S_OK;
  if (!allowed) return E_NOTIMPL;
  *external = external_.get();
  (*external)->AddRef();  // an out-parameter carries a reference of its own
  return S_OK;
}

HRESULT UIController::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  if (iid == __uuidof(IDocHostUIHandler) || iid == IID_IUnknown) {
    *out = static_cast<IDocHostUIHandler*>(this);
  } else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

ULONG UIController::AddRef() { return AddRefCount(); }
ULONG UIController::Release() { return ReleaseCount(); }

// The UI-handler methods below run none of the client's code and throw nothing: they answer
// with fixed values.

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
// The control asks before it acts on a key: the engine's own keys that would act outside the
// game (web/EngineKeys.h) are answered as handled, so that the control does nothing with them;
// every other key goes its ordinary way to the page. It reads the document's focus and the
// keyboard state and throws nothing.
HRESULT UIController::TranslateAccelerator(LPMSG message, const GUID*, DWORD) {
  if (!message) return E_POINTER;
  if (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN) return S_FALSE;
  unsigned modifiers = 0;
  if (GetKeyState(VK_SHIFT) < 0) modifiers |= ui::modifier::kShift;
  if (GetKeyState(VK_CONTROL) < 0) modifiers |= ui::modifier::kControl;
  if (GetKeyState(VK_MENU) < 0) modifiers |= ui::modifier::kAlt;
  const int key = static_cast<int>(message->wParam);
  const bool editable = key == VK_BACK && FocusIsEditable(browser_.get());
  return web::IsEngineKey(key, modifiers, editable) ? S_OK : S_FALSE;
}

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
  *external = nullptr;
  return E_NOTIMPL;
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
