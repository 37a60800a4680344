#include "web/win32/BrowserDocument.h"

#include <exdisp.h>
#include <mshtml.h>

#include <string>
#include <vector>

#include "web/win32/BrowserCom.h"

namespace web::win32 {
namespace {

class DispatchScript : public web::ScriptObject {
 public:
  explicit DispatchScript(ComPtr<IDispatch> script) : script_(std::move(script)) {}

  bool FindFunction(std::string_view name, int& id, std::string& error) override {
    std::wstring wide = WideFromCp936(name);
    LPOLESTR names[] = {wide.data()};
    DISPID dispatchId = DISPID_UNKNOWN;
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
      VARIANT& slot = slots[arguments.size() - 1 - i];
      VariantInit(&slot);
      const std::wstring wide = WideFromCp936(arguments[i]);
      V_BSTR(&slot) = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
      if (!V_BSTR(&slot)) {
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
      SysFreeString(exception.bstrSource);
      SysFreeString(exception.bstrDescription);
      SysFreeString(exception.bstrHelpFile);
      ok = SUCCEEDED(hr);
      if (ok) result = ValueFromVariant(*value);
    }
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
    if (!html_) return nullptr;
    ComPtr<IDispatch> script;
    if (FAILED(html_->get_Script(script.Receive())) || !script) return nullptr;
    return std::make_shared<DispatchScript>(std::move(script));
  }

 private:
  ComPtr<IDispatch> document_;
  ComPtr<IHTMLDocument2> html_;
};

class DispatchFrame : public web::Frame {
 public:
  explicit DispatchFrame(ComPtr<IDispatch> frame) : frame_(std::move(frame)) {}

  std::shared_ptr<web::Document> GetDocument() override {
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
  return std::make_shared<HtmlDocument>(ComPtr<IDispatch>(document));
}

std::shared_ptr<web::Frame> FrameFromDispatch(IDispatch* frame) {
  return std::make_shared<DispatchFrame>(ComPtr<IDispatch>(frame));
}

}  // namespace web::win32
