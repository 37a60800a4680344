/*
 * Gives the client's document, script and frame interfaces over the control's COM objects, and
 * adds helpers that write a page into the control, word a navigation error and test the focus. A
 * frame yields its document, the document its script, and the script finds a function's id and
 * then calls it. Each wrapper holds counted references of its own, so it stays usable after the
 * caller releases its pointer. COM failures come back as null, false or an error text.
 */
#include "web/win32/BrowserDocument.h"

#include <exdisp.h>
#include <mshtml.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "web/win32/BrowserCom.h"

namespace web::win32 {
namespace {

class DispatchScript : public web::ScriptObject {
 public:
  explicit DispatchScript(ComPtr<IDispatch> script) : script_(std::move(script)) {}

  bool FindFunction(std::string_view name, int& id, std::string& error) override {
    std::wstring wide = ::win32::Wide(name);
    LPOLESTR names[] = {wide.data()};
    DISPID dispatchId = DISPID_UNKNOWN;
    // The id is the script object's own dispatch id, so it may be passed only to Call on a wrapper
    // of the same script object.
    const HRESULT hr = script_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &dispatchId);
    if (FAILED(hr)) {
      error = SystemMessage(hr);
      return false;
    }
    id = static_cast<int>(dispatchId);
    return true;
  }

  bool Call(int id, const std::vector<std::string>& arguments, web::Value& result) override {
    // Last argument first, as the platform passes them; each a string.
    std::vector<VARIANT> slots(arguments.size());
    bool ok = true;
    for (size_t i = 0; i < arguments.size(); ++i) {
      // With three arguments, argument 0 goes to slot 2, argument 1 to slot 1 and argument 2 to
      // slot 0.
      VARIANT& slot = slots[arguments.size() - 1 - i];
      VariantInit(&slot);
      const std::wstring wide = ::win32::Wide(arguments[i]);
      V_BSTR(&slot) = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
      if (!V_BSTR(&slot)) {
        // The slot stays VT_EMPTY because its type is set only after a successful allocation, so
        // the clearing loop at the end can pass over it. One failed string means the function is
        // not invoked at all.
        ok = false;
        continue;
      }
      V_VT(&slot) = VT_BSTR;
    }
    if (ok) {
      DISPPARAMS params{slots.empty() ? nullptr : slots.data(), nullptr, static_cast<UINT>(slots.size()), 0};
      Variant value;
      EXCEPINFO exception{};
      UINT argumentError = static_cast<UINT>(-1);
      const HRESULT hr = script_->Invoke(static_cast<DISPID>(id), IID_NULL, 0, DISPATCH_METHOD, &params, value.get(),
                                         &exception, &argumentError);
      // Invoke leaves these strings to the caller when script throws. The structure starts zeroed,
      // and freeing a null BSTR does nothing.
      SysFreeString(exception.bstrSource);
      SysFreeString(exception.bstrDescription);
      SysFreeString(exception.bstrHelpFile);
      ok = SUCCEEDED(hr);
      if (ok) result = ValueFromVariant(*value);
    }
    // Runs whether or not the call was made, since the argument strings belong to this method and
    // not to the script.
    for (VARIANT& slot : slots) VariantClear(&slot);
    return ok;
  }

 private:
  ComPtr<IDispatch> script_;
};

class HtmlDocument : public web::Document {
 public:
  explicit HtmlDocument(ComPtr<IDispatch> document)
      : document_(std::move(document)), html_(document_.As<IHTMLDocument2>()) {}

  bool IsHtml() const override { return static_cast<bool>(html_); }

  std::shared_ptr<web::ScriptObject> Script() override {
    // A document that is not HTML, a PDF viewer's for example, has no script to offer.
    if (!html_) return nullptr;
    ComPtr<IDispatch> script;
    if (FAILED(html_->get_Script(script.Receive())) || !script) return nullptr;
    return std::make_shared<DispatchScript>(std::move(script));
  }

 private:
  ComPtr<IDispatch> document_;
  // Must stay declared after document_: members are initialised in declaration order, and this one
  // is queried from it.
  ComPtr<IHTMLDocument2> html_;
};

class DispatchFrame : public web::Frame {
 public:
  explicit DispatchFrame(ComPtr<IDispatch> frame) : frame_(std::move(frame)) {}

  std::shared_ptr<web::Document> GetDocument() override {
    // The document is fetched anew on each call, so a frame that has navigated since gives its
    // current one.
    ComPtr<IWebBrowser2> browser = frame_.As<IWebBrowser2>();
    if (!browser) return nullptr;
    ComPtr<IDispatch> document;
    if (FAILED(browser->get_Document(document.Receive()))) return nullptr;
    return DocumentFromDispatch(document.get());
  }

 private:
  ComPtr<IDispatch> frame_;
};

}  // namespace

std::shared_ptr<web::Document> DocumentFromDispatch(IDispatch* document) {
  if (!document) return nullptr;
  // This ComPtr constructor adds a reference, so the caller still releases its own.
  return std::make_shared<HtmlDocument>(ComPtr<IDispatch>(document));
}

std::shared_ptr<web::Frame> FrameFromDispatch(IDispatch* frame) {
  // A null frame is accepted: the wrapper is made all the same, and its GetDocument returns null.
  return std::make_shared<DispatchFrame>(ComPtr<IDispatch>(frame));
}

bool LoadPageInto(IWebBrowser2* browser, std::string_view cp936Html) {
  if (!browser) return false;
  ComPtr<IDispatch> document;
  // The page is loaded into the document the control already has, so this fails until the control
  // holds one.
  if (FAILED(browser->get_Document(document.Receive())) || !document) return false;
  ComPtr<IPersistStreamInit> persist = document.As<IPersistStreamInit>();
  if (!persist) return false;
  // The leading byte order mark tells the parser that the stream is UTF-16. The text "ab" becomes
  // three characters, 6 bytes, with no terminator.
  std::wstring text = L"\xFEFF" + ::win32::Wide(cp936Html);
  const SIZE_T bytes = text.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return false;
  if (void* data = GlobalLock(memory)) {
    std::memcpy(data, text.data(), bytes);
    GlobalUnlock(memory);
  }
  ComPtr<IStream> stream;
  // The stream frees the memory with its last reference.
  if (FAILED(CreateStreamOnHGlobal(memory, TRUE, stream.Receive()))) {
    // Without a stream nothing else owns the memory, so it is freed here; once the stream exists,
    // freeing it here would be a double free.
    GlobalFree(memory);
    return false;
  }
  return SUCCEEDED(persist->InitNew()) && SUCCEEDED(persist->Load(stream.get()));
}

std::string NavigateErrorCause(LONG status) {
  char text[32];
  // The status is either an HTTP code or a failure code: 404 gives "HTTP 404", while -2146697211
  // gives "error 0x800C0005". The longest hexadecimal form takes 17 bytes with its terminator.
  if (status >= 100 && status <= 599) {
    std::snprintf(text, sizeof text, "HTTP %ld", static_cast<long>(status));
  } else {
    std::snprintf(text, sizeof text, "error 0x%08lX", static_cast<unsigned long>(status));
  }
  return text;
}

bool FocusIsEditable(IWebBrowser2* browser) {
  if (!browser) return false;
  ComPtr<IDispatch> document;
  if (FAILED(browser->get_Document(document.Receive())) || !document) return false;
  ComPtr<IHTMLDocument2> html = document.As<IHTMLDocument2>();
  // Declared outside the loop because it carries the result: the focused element of the deepest
  // document reached, within eight levels.
  ComPtr<IHTMLElement> active;
  // The focus of a page with frames lies in a frame's document: follow it down (a frame of
  // another origin does not answer, and then the frame element is what has the focus).
  for (int depth = 0; html && depth < 8; ++depth) {
    if (FAILED(html->get_activeElement(active.Receive())) || !active) return false;
    ComPtr<IHTMLFrameBase2> frame = active.As<IHTMLFrameBase2>();
    ComPtr<IHTMLWindow2> window;
    ComPtr<IHTMLDocument2> inner;
    // Stops at an element that is not a frame, or at a frame whose document cannot be had;
    // `active` is then the element to judge.
    if (!frame || FAILED(frame->get_contentWindow(window.Receive())) || !window ||
        FAILED(window->get_document(inner.Receive())) || !inner) {
      break;
    }
    html = inner;
  }
  if (!active) return false;
  if (ComPtr<IHTMLElement3> element = active.As<IHTMLElement3>()) {
    VARIANT_BOOL editable = VARIANT_FALSE;
    if (SUCCEEDED(element->get_isContentEditable(&editable)) && editable != VARIANT_FALSE) return true;
  }
  // A text area counts by its element type alone, even when it does not report itself as content
  // editable.
  if (active.As<IHTMLTextAreaElement>()) return true;
  ComPtr<IHTMLInputElement> input = active.As<IHTMLInputElement>();
  if (!input) return false;
  BSTR type = nullptr;
  if (FAILED(input->get_type(&type))) return false;
  // Only input types that take typed text count; a checkbox or a button does not. The comparison
  // ignores case, and a null type matches none.
  static const wchar_t* const kTyped[] = {L"text", L"password", L"search", L"email", L"url", L"tel", L"number"};
  bool typed = false;
  for (const wchar_t* name : kTyped) typed = typed || (type && _wcsicmp(type, name) == 0);
  SysFreeString(type);
  return typed;
}

}  // namespace web::win32
