/*
 * Hosts one WebBrowser control in a window and turns its events into calls on the owner's
 * SiteEvents. Four interface objects (client site, in-place site, frame, event sink) share the
 * identity and reference count of one BrowserSite, which makes and deletes them. Open creates the
 * control, activates it in the host and then connects the sink; Close disconnects the sink before
 * it takes the control down. Events go from the sink's Invoke to OnEvent, which unpacks the
 * arguments and writes the handler's decision back through the control's references. Sizes flow
 * from the host to the control, except when the control itself asks for a new one.
 */
#include "web/win32/BrowserSite.h"

#include <exdispid.h>

// COM objects go through Release, never through a delete of an interface pointer, so the
// interfaces' non-virtual destructors are as intended.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace web::win32 {
namespace {

// The IUnknown of every interface object is the site's.
template <class Interface, class Owner>
class Face : public Interface {
 public:
  explicit Face(Owner& owner) : owner_(owner) {}
  virtual ~Face() = default;
  // Forwarding all three methods makes the faces one COM object: asking any of them for IUnknown
  // gives the same pointer, and a reference taken on one keeps the whole site alive.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return owner_.QueryInterface(iid, out); }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }

 protected:
  // A plain reference, not a counted one: a counted one would make the site hold itself and its
  // count would never reach zero.
  Owner& owner_;
};

// An empty rectangle when there is no window, so callers need no check of their own.
RECT ClientRectOf(HWND window) {
  RECT rect{};
  if (window) GetClientRect(window, &rect);
  return rect;
}

// The event argument i in script order (the platform passes them last first).
VARIANT* Argument(DISPPARAMS* params, UINT index) {
  // The range check must come before the subtraction below, which is unsigned and would wrap.
  if (!params || index >= params->cArgs || !params->rgvarg) return nullptr;
  // With seven arguments, index 0 is rgvarg[6] and index 6 is rgvarg[0].
  return &params->rgvarg[params->cArgs - 1 - index];
}

// The pointer is borrowed from the event's arguments, with no reference added: whoever keeps it
// past the event needs one of its own.
IDispatch* DispatchArgument(DISPPARAMS* params, UINT index) {
  VARIANT* argument = Argument(params, index);
  if (!argument) return nullptr;
  if (V_VT(argument) == VT_DISPATCH) return V_DISPATCH(argument);
  if (V_VT(argument) == (VT_BYREF | VT_DISPATCH) && V_DISPATCHREF(argument)) return *V_DISPATCHREF(argument);
  return nullptr;
}

// An address argument in UTF-16: a string, or a reference to one or to a variant holding one.
std::wstring WideArgument(DISPPARAMS* params, UINT index) {
  const VARIANT* value = Argument(params, index);
  if (!value) return {};
  if (V_VT(value) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(value)) value = V_VARIANTREF(value);
  // The length comes from the BSTR itself, so text with embedded nulls is not cut short. A null
  // BSTR is a valid empty string and falls through to the empty result.
  if (V_VT(value) == VT_BSTR && V_BSTR(value)) return std::wstring(V_BSTR(value), SysStringLen(V_BSTR(value)));
  if (V_VT(value) == (VT_BSTR | VT_BYREF) && V_BSTRREF(value) && *V_BSTRREF(value)) {
    return std::wstring(*V_BSTRREF(value), SysStringLen(*V_BSTRREF(value)));
  }
  return {};
}

// The text in the client's narrow form, for the handlers that take it so; anything but a string
// gives an empty one. SiteNavigateComplete gets its address through WideArgument instead, without
// that conversion.
std::string TextArgument(DISPPARAMS* params, UINT index) {
  VARIANT* argument = Argument(params, index);
  if (!argument) return {};
  const web::Value value = ValueFromVariant(*argument);
  return value.IsString() ? value.AsString() : std::string();
}

// A VARIANT_BOOL the handler answers through (an event's Cancel); null when it is not one.
VARIANT_BOOL* BoolReference(DISPPARAMS* params, UINT index) {
  // Null covers a missing argument, another type and a null reference alike. The download and
  // new-window events are rejected then, since there would be nowhere to put the answer.
  VARIANT* argument = Argument(params, index);
  return argument && V_VT(argument) == (VT_BYREF | VT_BOOL) && V_BOOLREF(argument) ? V_BOOLREF(argument) : nullptr;
}

// The status code of NavigateError: a VT_I4, by value or behind a VARIANT reference.
LONG IntArgument(DISPPARAMS* params, UINT index) {
  VARIANT* argument = Argument(params, index);
  // Unwraps one level only: a VARIANT reference to a VT_I4 of 404 yields 404. A missing argument
  // or another type yields 0.
  if (argument && V_VT(argument) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(argument)) {
    argument = V_VARIANTREF(argument);
  }
  if (!argument) return 0;
  if (V_VT(argument) == VT_I4) return V_I4(argument);
  if (V_VT(argument) == (VT_BYREF | VT_I4) && V_I4REF(argument)) return *V_I4REF(argument);
  return 0;
}

}  // namespace

class BrowserSite::ClientSite final : public Face<IOleClientSite, BrowserSite> {
 public:
  using Face::Face;
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override {
    if (moniker) *moniker = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override {
    // Out-pointers are cleared even on refusal, so that a caller never finds a stale interface
    // pointer in them.
    if (container) *container = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
};

// The frame around the control in name only: it gives no border space for toolbars and merges no
// menus, while notifications such as status text are accepted and dropped.
class BrowserSite::InPlaceFrame final : public Face<IOleInPlaceFrame, BrowserSite> {
 public:
  using Face::Face;
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = owner_.host_ ? GetAncestor(owner_.host_, GA_ROOT) : nullptr;
    return *window ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return OLE_E_INVALIDRECT; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE says that the frame did not use the key, so its normal handling goes on.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
};

class BrowserSite::InPlaceSite final : public Face<IOleInPlaceSite, BrowserSite> {
 public:
  using Face::Face;
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
    if (!window) return E_POINTER;
    *window = owner_.host_;
    return owner_.host_ ? S_OK : E_FAIL;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                             LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    // Everything is checked before the first output is written, so a refused call leaves no
    // reference counted.
    if (!frame || !document || !position || !clip || !info) return E_POINTER;
    *frame = owner_.inPlaceFrame_;
    // The caller will release the frame it was given, and a face's count is the site's, so the
    // reference is taken there.
    owner_.AddRef();
    *document = nullptr;
    *position = ClientRectOf(owner_.host_);
    *clip = *position;
    info->fMDIApp = FALSE;
    // The top-level window above the host, the same one that InPlaceFrame::GetWindow reports.
    info->hwndFrame = owner_.host_ ? GetAncestor(owner_.host_, GA_ROOT) : nullptr;
    info->haccel = nullptr;
    // No accelerator table is offered, so the count that goes with it is zero.
    info->cAccelEntries = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT rect) override {
    if (!rect) return E_POINTER;
    return ComBarrier(E_UNEXPECTED, [&] {
      owner_.OnPosRectChange(*rect);
      return S_OK;
    });
  }
};

// The control calls its sink by dispatch id, so type information and name lookup are refused and
// only Invoke does any work.
class BrowserSite::EventSink final : public Face<IDispatch, BrowserSite> {
 public:
  using Face::Face;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    // The owner's handlers run here: the one place the control calls the client's code.
    return ComBarrier(DISP_E_EXCEPTION, [&] { return owner_.OnEvent(id, params); });
  }
};

// The faces are handed a site that is still under construction; this works because their
// constructor only stores the reference. The events pointer is not owned, and Close clears it.
BrowserSite::BrowserSite(SiteEvents* events)
    : events_(events),
      clientSite_(new ClientSite(*this)),
      inPlaceSite_(new InPlaceSite(*this)),
      inPlaceFrame_(new InPlaceFrame(*this)),
      eventSink_(new EventSink(*this)) {}

// Deleting the faces here is sound because references to them are counted on the site: none can be
// left when the count has brought it down.
BrowserSite::~BrowserSite() {
  delete clientSite_;
  delete inPlaceSite_;
  delete inPlaceFrame_;
  delete eventSink_;
}

HRESULT BrowserSite::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // IUnknown must give the same pointer each time, so one face, the client site, stands for the
  // whole object.
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
    *out = static_cast<IOleClientSite*>(clientSite_);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
    *out = static_cast<IOleInPlaceSite*>(inPlaceSite_);
  } else if (iid == IID_IOleInPlaceUIWindow || iid == IID_IOleInPlaceFrame) {
    *out = static_cast<IOleInPlaceFrame*>(inPlaceFrame_);
  } else if (iid == IID_IDispatch || iid == __uuidof(DWebBrowserEvents2)) {
    *out = static_cast<IDispatch*>(eventSink_);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

HRESULT BrowserSite::Open(HWND host) {
  if (oleObject_) return E_UNEXPECTED;
  // Set before the control exists: while it activates, the control asks the in-place site for its
  // window and rectangles, and both come from host_.
  host_ = host;
  HRESULT hr = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                reinterpret_cast<void**>(oleObject_.Receive()));
  // The client site has to be in place before activation, since the control reaches the in-place
  // site and the frame through it.
  if (SUCCEEDED(hr)) hr = oleObject_->SetClientSite(clientSite_);
  if (SUCCEEDED(hr)) {
    RECT rect = ClientRectOf(host);
    hr = oleObject_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite_, 0, host, &rect);
  }
  if (SUCCEEDED(hr)) {
    browser_ = oleObject_.As<IWebBrowser2>();
    if (!browser_) hr = E_NOINTERFACE;
  }
  if (SUCCEEDED(hr)) {
    ComPtr<IConnectionPointContainer> container = browser_.As<IConnectionPointContainer>();
    hr = container ? container->FindConnectionPoint(__uuidof(DWebBrowserEvents2), eventPoint_.Receive()) : E_NOINTERFACE;
    // The cookie names this connection; Close needs it to disconnect the sink.
    if (SUCCEEDED(hr)) hr = eventPoint_->Advise(static_cast<IDispatch*>(eventSink_), &eventCookie_);
  }
  if (FAILED(hr)) {
    // Close copes with a half-finished Open, because it checks each piece before undoing it. It
    // also drops the events pointer.
    Close();
    return hr;
  }
  FitToHost();
  return S_OK;
}

void BrowserSite::Close() {
  // Held while closing: the control may release the last outside reference meanwhile.
  ComPtr<BrowserSite> self(this);
  // Cleared first, so that events fired during the teardown reach no handler; OnEvent answers them
  // with success.
  events_ = nullptr;
  if (eventPoint_ && eventCookie_) eventPoint_->Unadvise(eventCookie_);
  eventCookie_ = 0;
  eventPoint_.Reset();
  browser_.Reset();
  if (oleObject_) {
    if (ComPtr<IOleInPlaceObject> inPlace = oleObject_.As<IOleInPlaceObject>()) inPlace->InPlaceDeactivate();
    oleObject_->Close(OLECLOSE_NOSAVE);
    // Makes the control let go of the site. Each holds the other, and without this step the pair
    // could keep itself alive.
    oleObject_->SetClientSite(nullptr);
    oleObject_.Reset();
  }
  host_ = nullptr;
}

// Does nothing before Open and after Close. Position and clip are the same rectangle, so the
// control covers the host's client area and nothing is cut off.
void BrowserSite::FitToHost() {
  if (!oleObject_ || !host_) return;
  ComPtr<IOleInPlaceObject> inPlace = oleObject_.As<IOleInPlaceObject>();
  if (!inPlace) return;
  const RECT rect = ClientRectOf(host_);
  inPlace->SetObjectRects(&rect, &rect);
}

// The control asks for a new size (its Width and Height properties): the host window takes it,
// as the window the control sits in, and the control fills the host again.
void BrowserSite::OnPosRectChange(const RECT& rect) {
  if (!host_) return;
  // Negative sizes become zero: left 100 and right 40 give 0, not -60.
  const int width = rect.right - rect.left > 0 ? rect.right - rect.left : 0;
  const int height = rect.bottom - rect.top > 0 ? rect.bottom - rect.top : 0;
  // Only the size of the request counts: (10, 10, 310, 210) makes the host 300 by 200 where it
  // stands.
  SetWindowPos(host_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  FitToHost();
}

HRESULT BrowserSite::OnEvent(DISPID id, DISPPARAMS* params) {
  // The owner's handler may close this site (and destroy the browser): keep it alive until the
  // event has been handled.
  ComPtr<BrowserSite> self(this);
  const bool known = id == dispid::kBeforeNavigate2 || id == dispid::kNavigateComplete2 ||
                     id == dispid::kDocumentComplete || id == dispid::kNavigateError ||
                     id == dispid::kFileDownload || id == dispid::kNewWindow3;
  // The cases below read the parameters, so these six events are refused without them. Other ids
  // go to the default case, which needs none.
  if (known && !params) return E_INVALIDARG;
  // After Close nobody decides any more: the event succeeds and its Cancel keeps the control's
  // value.
  if (!events_) return S_OK;
  switch (id) {
    case dispid::kBeforeNavigate2: {
      // Cancel is the seventh and last argument of this event, after the frame, URL, flags, target
      // name, post data and headers.
      VARIANT* cancel = Argument(params, 6);
      VARIANT_BOOL* answer =
          cancel && V_VT(cancel) == (VT_BYREF | VT_BOOL) && V_BOOLREF(cancel) ? V_BOOLREF(cancel) : nullptr;
      // Refused until the handler has decided: a handler that throws lets nothing through.
      const VARIANT_BOOL given = answer ? *answer : VARIANT_FALSE;
      if (answer) *answer = VARIANT_TRUE;
      bool cancelled = false;
      events_->SiteBeforeNavigate(DispatchArgument(params, 0), TextArgument(params, 1), cancelled);
      // A handler can add a refusal but not lift one: if Cancel came in true and the handler
      // leaves its flag false, the given value goes back and the navigation stays refused.
      if (answer) *answer = cancelled ? VARIANT_TRUE : given;
      return S_OK;
    }
    case dispid::kNavigateComplete2: {
      // (frame, URL): an event without its frame object names nothing to install on.
      IDispatch* frame = params->cArgs >= 2 ? DispatchArgument(params, 0) : nullptr;
      if (!frame) return E_INVALIDARG;
      events_->SiteNavigateComplete(frame, WideArgument(params, 1));
      return S_OK;
    }
    case dispid::kDocumentComplete:
      events_->SiteDocumentComplete(DispatchArgument(params, 0), TextArgument(params, 1));
      return S_OK;
    case dispid::kNavigateError: {
      // (frame, URL, target frame name, status code, Cancel).
      VARIANT* cancel = Argument(params, 4);
      VARIANT_BOOL* answer =
          cancel && V_VT(cancel) == (VT_BYREF | VT_BOOL) && V_BOOLREF(cancel) ? V_BOOLREF(cancel) : nullptr;
      // Starts from the control's own value, so the handler can set or clear it. Nothing is
      // written beforehand: if the handler throws, Cancel stays as it came.
      bool cancelled = answer && *answer != VARIANT_FALSE;
      events_->SiteNavigateError(DispatchArgument(params, 0), TextArgument(params, 1), IntArgument(params, 3),
                                 cancelled);
      if (answer) *answer = cancelled ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    case dispid::kFileDownload: {
      // (ActiveDocument, Cancel). Refused until the handler has decided, as a navigation is.
      VARIANT_BOOL* answer = BoolReference(params, 1);
      if (!answer) return E_INVALIDARG;
      const VARIANT_BOOL given = *answer;
      *answer = VARIANT_TRUE;
      const web::Value document = Argument(params, 0) ? ValueFromVariant(*Argument(params, 0)) : web::Value();
      // The handler sees the value that came in and may change it either way, unlike for a
      // navigation.
      bool cancelled = given != VARIANT_FALSE;
      // A missing first argument, or one that is not a boolean, is passed on as false.
      events_->SiteFileDownload(document.Type() == web::ValueType::Bool && document.AsBool(), cancelled);
      *answer = cancelled ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    case dispid::kNewWindow3: {
      // (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl); NWMF_USERINITED (2): a click or key.
      VARIANT_BOOL* answer = BoolReference(params, 1);
      if (!answer) return E_INVALIDARG;
      *answer = VARIANT_TRUE;  // no window of the control's, whatever the handler does
      const web::Value flags = Argument(params, 2) ? ValueFromVariant(*Argument(params, 2)) : web::Value();
      // Tests one bit of the flags: 0x6 & 0x2 is 2, a user's action, while 0x4 & 0x2 is 0. Flags
      // that are missing or do not convert to an integer count as not started by the user.
      const bool userInitiated = flags.Type() == web::ValueType::Int && (flags.AsInt() & 0x2) != 0;
      // Starts as refused, so a handler that leaves the flag alone opens no window.
      bool cancelled = true;
      events_->SiteNewWindow(TextArgument(params, 4), userInitiated, cancelled);
      *answer = cancelled ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    default:
      // Also the answer to ambient-property requests: the control then uses its defaults.
      return DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace web::win32
