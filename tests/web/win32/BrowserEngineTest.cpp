// CWebBrowserEx on the WebBrowser control through the window framework, under Wine: the control
// in its host window, hooking the UI controller, and the engine conformance cases that need no
// document, through a driver.
#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "tests/web/ValuePrinter.h"
#include "tests/web/conformance/EngineCases.h"
#include "tests/web/win32/FakeDocument.h"
#include "tests/web/win32/FakeFrame.h"
#include "tests/web/win32/FakeHtmlDocument.h"
#include "ui/Messages.h"
#include "ui/WindowPeer.h"
#include "ui/Wnd.h"
#include "web/win32/BrowserCom.h"
#include "web/win32/BrowserDocument.h"
#include "web/win32/BrowserSite.h"
#include "web/win32/BrowserUIController.h"
#include "web/win32/BrowserWin32.h"
#include "ui/win32/Win32Native.h"
#include "web/CWebBrowserEx.h"
#include "web/CWebPage.h"
#include "web/EngineFactory.h"
#include "web/ExternalObject.h"
#include "web/OperatorHosts.h"

// Fakes implement COM interfaces, which are released through Release, never deleted through a
// base pointer.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace {

using web::win32::ComPtr;

// A document's Script object as the page's script engine answers: global functions by name,
// called with their arguments last first. "join" returns its arguments joined by "+", "fails"
// throws, every other name is unknown. It lives on the test's stack.
class FakeScript final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (count != 1 || !names || !ids) return E_INVALIDARG;
    looked.emplace_back(names[0]);
    const std::wstring name = names[0];
    *ids = name == L"join" ? 1 : name == L"fails" ? 2 : DISPID_UNKNOWN;
    return *ids == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    if (flags != DISPATCH_METHOD || !params) return E_INVALIDARG;
    std::vector<std::wstring> arguments;
    for (UINT i = params->cArgs; i > 0; --i) {
      const VARIANT& argument = params->rgvarg[i - 1];
      arguments.push_back(V_VT(&argument) == VT_BSTR ? std::wstring(V_BSTR(&argument)) : L"<not a string>");
    }
    calls.push_back(arguments);
    if (id == 2) return DISP_E_EXCEPTION;
    std::wstring joined;
    for (const std::wstring& argument : arguments) joined += (joined.empty() ? L"" : L"+") + argument;
    if (result) {
      V_VT(result) = VT_BSTR;
      V_BSTR(result) = SysAllocString(joined.c_str());
    }
    return S_OK;
  }

  ULONG refs = 0;
  std::vector<std::wstring> looked;
  std::vector<std::vector<std::wstring>> calls;
};

constexpr std::uint32_t kChildVisible = ui::style::kChild | ui::style::kVisible;

// The trace written to a file of its own while it lives; Text() reads what was written.
class TraceFile {
 public:
  TraceFile() {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    path_ = ::win32::Narrow(folder) + "tamsel-web-trace-" + std::to_string(GetCurrentProcessId()) + ".jsonl";
    std::remove(path_.c_str());
    setting_ = "TAMSEL_TRACE=" + path_;
    putenv(setting_.data());  // putenv keeps the string: it lives as long as this object
    trace::ReloadSettingForTests();
  }
  ~TraceFile() {
    putenv(cleared_.data());  // an empty setting switches the trace off
    trace::ReloadSettingForTests();
    std::remove(path_.c_str());
  }
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;
  std::string Text() const {
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
  std::string setting_;
  std::string cleared_ = "TAMSEL_TRACE=";
};

bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 5000) {
  const DWORD end = GetTickCount() + milliseconds;
  while (!done()) {
    if (static_cast<LONG>(GetTickCount() - end) >= 0) return false;
    ui::backend::PumpMessages(false);
    Sleep(5);
  }
  return true;
}

// The framework's classes and its task window, once for the whole program.
bool UiReady() {
  static const bool ready = ui::backend::InitializeUi();
  return ready;
}

class BrowserEngine : public ::testing::Test, public web::IBrowserEventSink {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(UiReady()); }

  void SetUp() override {
    ASSERT_TRUE(owner_.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr));
    ASSERT_TRUE(browser_.Create("", kChildVisible, {10, 20, 410, 320}, &owner_, 150));
    browser_.SetEventSink(this);
    parts_ = web::win32::PartsOf(browser_.Engine());
    ASSERT_NE(parts_.site, nullptr);
    ASSERT_NE(parts_.controller, nullptr);
  }

  void TearDown() override {
    browser_.DestroyWindow();
    owner_.DestroyWindow();
  }

  void OnBeforeNavigate(web::CWebBrowser& browser, web::BeforeNavigateEvent& event) override {
    EXPECT_EQ(&browser, &browser_);
    before_.push_back(event.url);
    documents_.push_back(event.document);
  }
  void OnDocumentComplete(web::CWebBrowser&, const web::FrameEvent& event) override { completed_.push_back(event); }
  void OnNewWindow(web::CWebBrowser& browser, const web::NewWindowEvent& event) override {
    EXPECT_EQ(&browser, &browser_);
    newWindows_.push_back(event);
  }
  void OnNavigateError(web::CWebBrowser& browser, const web::NavigateErrorEvent& event) override {
    EXPECT_EQ(&browser, &browser_);
    errors_.push_back(event.url + " | " + event.cause);
  }

  // The host's one DWebBrowserEvents2 sink, the site's.
  ComPtr<IDispatch> Sink() {
    ComPtr<IDispatch> sink;
    EXPECT_EQ(parts_.site->QueryInterface(__uuidof(DWebBrowserEvents2), reinterpret_cast<void**>(sink.Receive())),
              S_OK);
    return sink;
  }
  // An event as the control fires it at the sink: `args` last argument first.
  HRESULT Fire(DISPID id, std::vector<VARIANT> args, bool withParams = true) {
    DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    return Sink()->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, withParams ? &params : nullptr, nullptr, nullptr, nullptr);
  }
  static VARIANT Object(IDispatch* frame) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_DISPATCH;
    V_DISPATCH(&v) = frame;
    return v;
  }
  static VARIANT Text(BSTR text) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BSTR;
    V_BSTR(&v) = text;
    return v;
  }

  // The control's NavigateError(frame, URL, target frame, status, Cancel) as it fires it at the
  // site's event sink; the Cancel the handlers left.
  VARIANT_BOOL FireNavigateError(IDispatch* frame, const wchar_t* url, LONG status) {
    ComPtr<IDispatch> sink;
    EXPECT_EQ(parts_.site->QueryInterface(__uuidof(DWebBrowserEvents2), reinterpret_cast<void**>(sink.Receive())),
              S_OK);
    VARIANT urlValue, frameName, statusValue;
    VariantInit(&urlValue);
    V_VT(&urlValue) = VT_BSTR;
    V_BSTR(&urlValue) = SysAllocString(url);
    VariantInit(&frameName);
    VariantInit(&statusValue);
    V_VT(&statusValue) = VT_I4;
    V_I4(&statusValue) = status;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[5];
    for (VARIANT& a : args) VariantInit(&a);
    // Last argument first.
    V_VT(&args[0]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&args[0]) = &cancel;
    V_VT(&args[1]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&args[1]) = &statusValue;
    V_VT(&args[2]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&args[2]) = &frameName;
    V_VT(&args[3]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&args[3]) = &urlValue;
    V_VT(&args[4]) = VT_DISPATCH;
    V_DISPATCH(&args[4]) = frame;
    DISPPARAMS params{args, nullptr, 5, 0};
    EXPECT_EQ(sink->Invoke(web::win32::dispid::kNavigateError, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                           nullptr, nullptr),
              S_OK);
    VariantClear(&urlValue);
    return cancel;
  }

  // The control's BeforeNavigate2(frame, URL, flags, target frame, post data, headers, Cancel) as
  // it fires it at the site's event sink; the Cancel the handlers left.
  VARIANT_BOOL FireBeforeNavigate(IDispatch* frame, const wchar_t* url) {
    ComPtr<IDispatch> sink;
    EXPECT_EQ(parts_.site->QueryInterface(__uuidof(DWebBrowserEvents2), reinterpret_cast<void**>(sink.Receive())),
              S_OK);
    VARIANT urlValue, empty[4];
    VariantInit(&urlValue);
    V_VT(&urlValue) = VT_BSTR;
    V_BSTR(&urlValue) = SysAllocString(url);
    for (VARIANT& e : empty) VariantInit(&e);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[7];
    for (VARIANT& a : args) VariantInit(&a);
    // Last argument first.
    V_VT(&args[0]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&args[0]) = &cancel;
    for (int i = 0; i < 4; ++i) {
      V_VT(&args[1 + i]) = VT_BYREF | VT_VARIANT;
      V_VARIANTREF(&args[1 + i]) = &empty[i];
    }
    V_VT(&args[5]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&args[5]) = &urlValue;
    V_VT(&args[6]) = VT_DISPATCH;
    V_DISPATCH(&args[6]) = frame;
    DISPPARAMS params{args, nullptr, 7, 0};
    EXPECT_EQ(sink->Invoke(web::win32::dispid::kBeforeNavigate2, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr,
                           nullptr, nullptr),
              S_OK);
    VariantClear(&urlValue);
    return cancel;
  }

  std::vector<std::string> before_;
  std::vector<web::NavigatingDocument> documents_;
  std::vector<std::string> errors_;
  std::vector<web::FrameEvent> completed_;
  std::vector<web::NewWindowEvent> newWindows_;

  ui::CWnd owner_;
  web::CWebBrowserEx browser_{web::win32::ControlEngine()};
  web::win32::EngineParts parts_;
};

// The shared cases that need no document (the marker, the undrawn state, hooking, argument
// types, destroying inside callbacks) run on this engine through the driver below; these are
// the control's own.

TEST_F(BrowserEngine, TheControlSitsInTheHostWindowAndFollowsItsSize) {
  HWND host = ui::win32::NativeHandle(browser_);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(parts_.site->Host(), host);
  ASSERT_NE(GetWindow(host, GW_CHILD), nullptr);

  EXPECT_TRUE(browser_.Navigate("about:blank"));
  EXPECT_TRUE(browser_.HookUIController());
  EXPECT_TRUE(browser_.SetSilent(true));
  EXPECT_TRUE(browser_.SetWidth(320));
  EXPECT_TRUE(browser_.SetHeight(200));
  RECT control{};
  GetClientRect(GetWindow(host, GW_CHILD), &control);
  EXPECT_EQ(control.right, 320);
  EXPECT_EQ(control.bottom, 200);
  VARIANT_BOOL silent = VARIANT_FALSE;
  parts_.site->Browser()->get_Silent(&silent);
  EXPECT_EQ(silent, VARIANT_TRUE);
}

// The page's NavigateError (refused, an HTTP status, a time-out of the system's) reaches the
// owner with its cause; the control's own error page is cancelled and the client's failure
// page goes to about:blank first. A frame's error and one of the blank page are the control's.
TEST_F(BrowserEngine, APageThatFailsReachesTheOwnerWithItsCauseAndTheClientsPageReplacesTheControls) {
  browser_.SetFailureTexts({"failed", "retry"});
  ASSERT_TRUE(browser_.HookUIController());
  IDispatch* top = parts_.site->Browser();
  ASSERT_NE(top, nullptr);

  const struct {
    const wchar_t* url;
    LONG status;
    const char* expected;
  } cases[] = {
      {L"http://127.0.0.1:9/login", 500, "http://127.0.0.1:9/login | HTTP 500"},
      {L"http://127.0.0.1:9/game/enter?skey=1", static_cast<LONG>(0x800C0005), "http://127.0.0.1:9/game/enter?skey=1 | error 0x800C0005"},
  };
  for (const auto& c : cases) {
    errors_.clear();
    before_.clear();
    EXPECT_EQ(FireNavigateError(top, c.url, c.status), VARIANT_TRUE) << c.expected;
    EXPECT_EQ(errors_, (std::vector<std::string>{c.expected}));
    // ShowPage: the control is sent to about:blank, where the page is written once it is there.
    EXPECT_TRUE(PumpUntil([&] { return !before_.empty(); })) << c.expected;
    if (!before_.empty()) {
      EXPECT_EQ(before_[0], "about:blank");
    }
  }

  // Not the page's own: a frame's error, and the blank page's (which under Wine never loads).
  errors_.clear();
  ComPtr<IDispatch> frame = ComPtr<IDispatch>::Adopt(NewFakeFrame(nullptr));
  EXPECT_EQ(FireNavigateError(frame.get(), L"http://127.0.0.1:9/frame", 404), VARIANT_FALSE);
  EXPECT_EQ(FireNavigateError(top, L"about:blank", 0), VARIANT_FALSE);
  EXPECT_TRUE(errors_.empty());
}

// The control names the frame a navigation is for: the owner hears whether it is the page's top
// document (the launcher takes the game address only from there).
TEST_F(BrowserEngine, BeforeNavigateSaysWhetherTheTopDocumentOrAFrameNavigates) {
  IDispatch* top = parts_.site->Browser();
  ASSERT_NE(top, nullptr);
  ComPtr<IDispatch> frame = ComPtr<IDispatch>::Adopt(NewFakeFrame(nullptr));
  using web::NavigatingDocument;
  EXPECT_EQ(FireBeforeNavigate(top, L"http://127.0.0.1:9/game/enter?skey=1"), VARIANT_FALSE);
  EXPECT_EQ(FireBeforeNavigate(frame.get(), L"http://127.0.0.1:9/game/enter?skey=evil"), VARIANT_FALSE);
  EXPECT_EQ(FireBeforeNavigate(nullptr, L"http://127.0.0.1:9/x"), VARIANT_FALSE);
  EXPECT_EQ(before_, (std::vector<std::string>{"http://127.0.0.1:9/game/enter?skey=1",
                                               "http://127.0.0.1:9/game/enter?skey=evil", "http://127.0.0.1:9/x"}));
  EXPECT_EQ(documents_, (std::vector<NavigatingDocument>{NavigatingDocument::Top, NavigatingDocument::Frame,
                                                         NavigatingDocument::Unknown}));
}

TEST_F(BrowserEngine, HookingGivesTheControllerTheControlAsOftenAsTheOwnerWants) {
  EXPECT_EQ(parts_.controller->Browser(), nullptr);
  ASSERT_TRUE(browser_.HookUIController());
  EXPECT_EQ(parts_.controller->Browser(), parts_.site->Browser());
  browser_.UnhookUIController();
  EXPECT_EQ(parts_.controller->Browser(), nullptr);
  ASSERT_TRUE(browser_.HookUIController());
  EXPECT_EQ(parts_.controller->Browser(), parts_.site->Browser());
}

// The site's sink is the only one: a malformed NavigateComplete2 is refused, and while hooked
// each navigated document gets one UI handler of its own (frames stand-ins answer IWebBrowser2
// and ICustomDoc); unhooked, none.
TEST_F(BrowserEngine, TheOneEventSinkRefusesMalformedNavigateCompleteAndReHooksEveryNavigatedFrame) {
  FakeDocument first, second, unhooked;
  ComPtr<IDispatch> frame1 = ComPtr<IDispatch>::Adopt(NewFakeFrame(&first));
  ComPtr<IDispatch> frame2 = ComPtr<IDispatch>::Adopt(NewFakeFrame(&second));
  ComPtr<IDispatch> frame3 = ComPtr<IDispatch>::Adopt(NewFakeFrame(&unhooked));
  ComPtr<IDispatch> withoutDocument = ComPtr<IDispatch>::Adopt(NewFakeFrame(nullptr));
  web::win32::Bstr address(L"http://game.example/");
  const VARIANT url = Text(address.get());

  EXPECT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {url, Object(frame3.get())}), S_OK);
  EXPECT_TRUE(unhooked.installed.empty()) << "not hooked yet";
  ASSERT_TRUE(browser_.HookUIController());

  EXPECT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {}, false), E_INVALIDARG);
  EXPECT_EQ(Fire(web::win32::dispid::kDocumentComplete, {}, false), E_INVALIDARG);
  EXPECT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {}), E_INVALIDARG);
  EXPECT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {Object(frame1.get())}), E_INVALIDARG);
  EXPECT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {url, url}), E_INVALIDARG);  // frame not an object
  EXPECT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {Object(frame1.get()), url}), E_INVALIDARG);  // reversed
  EXPECT_TRUE(first.installed.empty());
  EXPECT_EQ(FakeFrameDocumentRequests(frame1.get()), 0);

  EXPECT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {url, Object(frame1.get())}), S_OK);
  EXPECT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {url, Object(frame2.get())}), S_OK);
  EXPECT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {url, Object(frame1.get())}), S_OK);
  EXPECT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {url, Object(withoutDocument.get())}), S_OK);

  // One handler per navigation (one sink), each its own, answering as the controller does.
  IDocHostUIHandler* face = parts_.controller;
  ASSERT_EQ(first.installed.size(), 2u);
  ASSERT_EQ(second.installed.size(), 1u);
  EXPECT_NE(first.installed[0], face);
  EXPECT_NE(first.installed[0], first.installed[1]);
  DOCHOSTUIINFO info{};
  EXPECT_EQ(second.installed[0]->GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.dwFlags, 0x4804000Du);
  EXPECT_EQ(second.installed[0]->ShowContextMenu(0, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(FakeFrameDocumentRequests(withoutDocument.get()), 1);
  EXPECT_EQ(first.refs, 1u);  // only the frame's own reference is left

  browser_.UnhookUIController();
  EXPECT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {url, Object(frame2.get())}), S_OK);
  EXPECT_EQ(second.installed.size(), 1u) << "unhooked";
}

// Frames navigated inside the operator's page: the one of the operator's host gets the object,
// the advertisement frame of another host does not, whichever way the event carries the address.
TEST_F(BrowserEngine, ANavigatedFrameOfAnotherHostGetsNoExternalObject) {
  web::OperatorHosts hosts;
  hosts.AddAddress("http://game.example/");
  int calls = 0;
  web::ExternalObject table;
  table.AddMethod("record", 100, [&](const web::Arguments&) {
    ++calls;
    return web::CallReply{};
  });
  browser_.SetOperatorHosts(&hosts);
  browser_.SetExternal(&table);
  ASSERT_TRUE(browser_.HookUIController());

  FakeDocument gameDocument, adDocument, byReferenceDocument;
  ComPtr<IDispatch> gameFrame = ComPtr<IDispatch>::Adopt(NewFakeFrame(&gameDocument));
  ComPtr<IDispatch> adFrame = ComPtr<IDispatch>::Adopt(NewFakeFrame(&adDocument));
  ComPtr<IDispatch> byReferenceFrame = ComPtr<IDispatch>::Adopt(NewFakeFrame(&byReferenceDocument));
  web::win32::Bstr game(L"http://game.example/play"), ad(L"http://ads.example/banner");
  VARIANT inner = Text(game.get());
  VARIANT byReference;
  VariantInit(&byReference);
  V_VT(&byReference) = VT_VARIANT | VT_BYREF;  // as the control passes it
  V_VARIANTREF(&byReference) = &inner;
  ASSERT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {Text(game.get()), Object(gameFrame.get())}), S_OK);
  ASSERT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {Text(ad.get()), Object(adFrame.get())}), S_OK);
  ASSERT_EQ(Fire(web::win32::dispid::kNavigateComplete2, {byReference, Object(byReferenceFrame.get())}), S_OK);

  struct Case {
    const char* what;
    FakeDocument& document;
    bool given;
  };
  const Case cases[] = {{"game frame", gameDocument, true},
                        {"advertisement frame", adDocument, false},
                        {"address by reference", byReferenceDocument, true}};
  for (const Case& c : cases) {
    ASSERT_EQ(c.document.installed.size(), 1u) << c.what;
    IDispatch* raw = nullptr;
    EXPECT_EQ(c.document.installed[0]->GetExternal(&raw), c.given ? S_OK : E_NOTIMPL) << c.what;
    ComPtr<IDispatch> out = ComPtr<IDispatch>::Adopt(raw);
    EXPECT_EQ(static_cast<bool>(out), c.given) << c.what;
    if (out) {
      const int before = calls;
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      EXPECT_EQ(out->Invoke(100, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
      EXPECT_EQ(calls, before + 1) << c.what;
    }
  }
  browser_.UnhookUIController();
  browser_.SetExternal(nullptr);
}

// A page function called by name as the owners call it: the document of a completed frame
// (DocumentComplete through the site's sink) attached to a CWebPage, its Script object asked
// for the name, the text's pieces passed as strings in written order (last first in the call),
// the result read back; and each way the call fails with its text. No document loads under
// Wine: the frame, its HTML document and the script object are stand-ins.
TEST_F(BrowserEngine, APageFunctionIsCalledByNameThroughTheDocumentsScriptObject) {
  FakeScript script;
  ComPtr<IDispatch> document = ComPtr<IDispatch>::Adopt(NewFakeHtmlDocument(&script));
  ComPtr<IDispatch> frame = ComPtr<IDispatch>::Adopt(NewFakeFrame(document.get()));
  web::win32::Bstr address(L"http://game.example/play");
  ASSERT_EQ(Fire(web::win32::dispid::kDocumentComplete, {Text(address.get()), Object(frame.get())}), S_OK);
  ASSERT_EQ(completed_.size(), 1u);
  EXPECT_FALSE(completed_[0].topLevel);
  EXPECT_EQ(completed_[0].url, "http://game.example/play");
  ASSERT_TRUE(completed_[0].frame);
  web::CWebPage page;
  ASSERT_TRUE(page.AttachDocument(completed_[0].frame->GetDocument()));

  const std::string unknownName = "JSCall Error:\n" + web::win32::SystemMessage(DISP_E_UNKNOWNNAME);
  struct Case {
    const char* what;
    const char* name;
    const char* parameters;  // null: no text
    bool ok;
    std::vector<std::wstring> arguments;  // what reached the function; none: not called
    const char* result;
    std::string error;  // ErrorText() afterwards
  };
  const Case cases[] = {
      {"pieces in written order", "join", "10,20,0", true, {L"10", L"20", L"0"}, "10+20+0", ""},
      {"empty pieces skipped", "join", ",5,,6,", true, {L"5", L"6"}, "5+6", ""},
      {"no text", "join", nullptr, true, {}, "", ""},
      {"code page 936 text", "join", "\xD6\xD0", true, {L"\u4e2d"}, "\xD6\xD0", ""},
      {"unknown name", "missing", "1", false, {}, nullptr, unknownName},
      {"more than 8 pieces", "join", "1,2,3,4,5,6,7,8,9", false, {}, nullptr,
       "JSCall Error:\ntoo many arguments (at most 8)"},
      // A failing call leaves the text as it was (here the case before).
      {"the function throws", "fails", "x", false, {L"x"}, nullptr, "JSCall Error:\ntoo many arguments (at most 8)"},
  };
  for (const Case& c : cases) {
    script.calls.clear();
    std::vector<char> text;
    if (c.parameters) text.assign(c.parameters, c.parameters + std::strlen(c.parameters) + 1);
    web::Value result = web::Value::String("untouched");
    EXPECT_EQ(page.CallFunction(c.name, &result, c.parameters ? text.data() : nullptr), c.ok) << c.what;
    const bool called = c.ok || !c.arguments.empty();
    if (called) {
      ASSERT_EQ(script.calls.size(), 1u) << c.what;
      EXPECT_EQ(script.calls[0], c.arguments) << c.what;
    } else {
      EXPECT_TRUE(script.calls.empty()) << c.what;
    }
    EXPECT_EQ(result, c.result ? web::Value::String(c.result) : web::Value::String("untouched")) << c.what;
    if (!c.ok) {
      EXPECT_EQ(page.ErrorText(), c.error) << c.what;
    }
  }
  EXPECT_EQ(script.looked.back(), L"fails");

  // An HTML document without a script object.
  ComPtr<IDispatch> scriptless = ComPtr<IDispatch>::Adopt(NewFakeHtmlDocument(nullptr));
  ASSERT_TRUE(page.AttachDocument(web::win32::DocumentFromDispatch(scriptless.get())));
  EXPECT_FALSE(page.CallFunction("join", nullptr, nullptr));
  completed_.clear();
  frame.Reset();
  document.Reset();
  EXPECT_EQ(script.refs, 0u) << "every reference to the script object given back";
}

// Any document, an advertisement frame's too, may start a download: the control's "open or save"
// prompt never shows. FileDownload asks for every page load too (ActiveDocument): those go on.
TEST_F(BrowserEngine, DownloadsAreCancelledAndTracedWhilePagesTheControlShowsGoOn) {
  TraceFile trace;
  const struct {
    const char* what;
    VARIANT_BOOL activeDocument;
    VARIANT_BOOL cancelled;
  } cases[] = {
      {"a file to open or save", VARIANT_FALSE, VARIANT_TRUE},
      {"a document the control shows", VARIANT_TRUE, VARIANT_FALSE},
  };
  for (const auto& c : cases) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    VARIANT args[2];
    VariantInit(&args[0]);
    V_VT(&args[0]) = VT_BYREF | VT_BOOL;  // Cancel, last
    V_BOOLREF(&args[0]) = &cancel;
    VariantInit(&args[1]);
    V_VT(&args[1]) = VT_BOOL;
    V_BOOL(&args[1]) = c.activeDocument;
    EXPECT_EQ(Fire(web::win32::dispid::kFileDownload, {args[0], args[1]}), S_OK) << c.what;
    EXPECT_EQ(cancel, c.cancelled) << c.what;
  }
  EXPECT_EQ(Fire(web::win32::dispid::kFileDownload, {}, false), E_INVALIDARG);
  VARIANT noCancel;
  VariantInit(&noCancel);
  EXPECT_EQ(Fire(web::win32::dispid::kFileDownload, {noCancel, noCancel}), E_INVALIDARG);
  const std::string text = trace.Text();
  EXPECT_NE(text.find(R"("event":"download-refused","id":150)"), std::string::npos) << text;
  EXPECT_EQ(text.find("download-refused"), text.rfind("download-refused")) << "once: " << text;
}

// window.open and target="_blank": NewWindow3 is always cancelled, and the owner hears the
// address and whether a click or key press led to it (NWMF_USERINITED); traced.
TEST_F(BrowserEngine, ANewWindowIsAlwaysCancelledAndTheOwnerHearsWhereAndWhetherAGestureLedToIt) {
  TraceFile trace;
  const struct {
    const char* what;
    const wchar_t* url;
    VARTYPE flagsType;
    LONG flags;
    bool gesture;
  } cases[] = {
      {"after a click", L"http://pay.example/recharge?a=1&b=2", VT_I4, 0x2 | 0x4, true},
      {"flags as unsigned", L"http://forum.example/", VT_UI4, 0x2, true},
      {"no gesture", L"http://ads.example/popup", VT_I4, 0x4, false},
  };
  for (const auto& c : cases) {
    newWindows_.clear();
    web::win32::Bstr url(c.url), context(L"http://game.example/play");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    IDispatch* window = nullptr;
    VARIANT args[5];
    for (VARIANT& a : args) VariantInit(&a);
    V_VT(&args[0]) = VT_BSTR;  // bstrUrl, last
    V_BSTR(&args[0]) = url.get();
    V_VT(&args[1]) = VT_BSTR;  // bstrUrlContext
    V_BSTR(&args[1]) = context.get();
    V_VT(&args[2]) = c.flagsType;
    if (c.flagsType == VT_UI4) {
      V_UI4(&args[2]) = static_cast<ULONG>(c.flags);
    } else {
      V_I4(&args[2]) = c.flags;
    }
    V_VT(&args[3]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&args[3]) = &cancel;
    V_VT(&args[4]) = VT_BYREF | VT_DISPATCH;
    V_DISPATCHREF(&args[4]) = &window;
    EXPECT_EQ(Fire(web::win32::dispid::kNewWindow3, {args[0], args[1], args[2], args[3], args[4]}), S_OK) << c.what;
    EXPECT_EQ(cancel, VARIANT_TRUE) << c.what;
    EXPECT_EQ(window, nullptr) << c.what;
    ASSERT_EQ(newWindows_.size(), 1u) << c.what;
    EXPECT_EQ(newWindows_[0].url, ::win32::Narrow(c.url)) << c.what;
    EXPECT_EQ(newWindows_[0].userGesture, c.gesture) << c.what;
  }
  EXPECT_EQ(Fire(web::win32::dispid::kNewWindow3, {}, false), E_INVALIDARG);
  const std::string text = trace.Text();
  EXPECT_NE(text.find(R"("event":"new-window","id":150,"url":"http://pay.example/recharge?a=1&b=2","gesture":true)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(R"("event":"new-window","id":150,"url":"http://ads.example/popup","gesture":false)"),
            std::string::npos)
      << text;
}

// The document's address is checked in UTF-16 before it is converted to code page 936: a
// character the code page lacks would become "?" and end the authority early, and a trail byte
// would read as "@" or a letter, so an authority with any character at or above 0x80 is refused.
TEST_F(BrowserEngine, AnAuthorityWithCharactersAbove0x7FGetsNoExternal) {
  web::OperatorHosts hosts;
  hosts.AddAddress("http://game.example/");
  hosts.AddDomain(".site.example");
  browser_.SetOperatorHosts(&hosts);
  web::ExternalObject external;
  browser_.SetExternal(&external);
  ASSERT_TRUE(browser_.HookUIController());
  struct Case {
    const wchar_t* url;
    bool allowed;
  };
  const Case cases[] = {
      {L"http://game.example/play", true},
      {L"http://game.example/\x6E38\x620F?q=\x4E02", true},       // path and query may hold anything
      {L"http://game.example\x2603@evil.example/", false},        // ☃ is not in code page 936
      {L"http://evil\x4E02game.example/", false},                 // 丂 is 81 40: "evil\x81@game.example"
      {L"http://EVIL\x4E41game.example/", false},                 // 乁 is 81 41: a trail byte "A"
      {L"http://\x6E38\x620F.site.example/", false},              // 游戏 under an operator's domain
      {L"http://user\x00E9:pw@game.example/", false},             // é in the user part
      {L"http://evil.example/?game.example", false},
  };
  for (const Case& c : cases) {
    IDispatch* raw = nullptr;
    const HRESULT hr = parts_.controller->ExternalForDocument(c.url, &raw);
    web::win32::ComPtr<IDispatch> given = web::win32::ComPtr<IDispatch>::Adopt(raw);
    EXPECT_EQ(hr == S_OK && given, c.allowed) << ::win32::Narrow(c.url);
  }
  browser_.UnhookUIController();
  browser_.SetExternal(nullptr);
}

// A page that kept window.external while the browser was hooked reaches nothing once it is
// unhooked or given another object, also when the old object is freed by its owner.
TEST_F(BrowserEngine, AKeptObjectRunsNothingAfterUnhookOrAnotherObject) {
  web::OperatorHosts hosts;
  hosts.AddAddress("http://game.example/");
  browser_.SetOperatorHosts(&hosts);
  struct Step {
    const char* what;
    std::function<void(web::ExternalObject& other)> change;
  };
  const Step steps[] = {
      {"unhook", [&](web::ExternalObject&) { browser_.UnhookUIController(); }},
      {"no object", [&](web::ExternalObject&) { browser_.SetExternal(nullptr); }},
      {"another object", [&](web::ExternalObject& other) { browser_.SetExternal(&other); }},
  };
  for (const Step& step : steps) {
    int calls = 0;
    auto external = std::make_unique<web::ExternalObject>();
    external->AddMethod("record", 100, [&](const web::Arguments&) {
      ++calls;
      return web::CallReply{};
    });
    web::ExternalObject other;
    browser_.SetExternal(external.get());
    ASSERT_TRUE(browser_.HookUIController());
    IDispatch* raw = nullptr;
    ASSERT_EQ(parts_.controller->ExternalForDocument(L"http://game.example/play", &raw), S_OK) << step.what;
    web::win32::ComPtr<IDispatch> kept = web::win32::ComPtr<IDispatch>::Adopt(raw);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(kept->Invoke(100, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(calls, 1) << step.what;

    step.change(other);
    external.reset();  // the owner frees its old object
    EXPECT_EQ(kept->Invoke(100, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK) << step.what;
    std::wstring name = L"record";
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    EXPECT_EQ(kept->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME) << step.what;
    EXPECT_EQ(calls, 1) << step.what;
    browser_.SetExternal(nullptr);
    browser_.UnhookUIController();
  }
}

// ---- the engine conformance cases on the WebBrowser control

class ControlDriver final : public web::conformance::EngineDriver {
 public:
  ControlDriver() {
    created_ = UiReady() &&
               owner_.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr);
  }
  ~ControlDriver() override { owner_.DestroyWindow(); }
  ControlDriver(const ControlDriver&) = delete;
  ControlDriver& operator=(const ControlDriver&) = delete;

  bool Created() const { return created_; }

  const web::EngineFactory& Engine() override { return web::win32::ControlEngine(); }
  ui::CWnd& Owner() override { return owner_; }
  void Attach(web::CWebBrowserEx& browser) override {
    EXPECT_NE(web::win32::PartsOf(browser.Engine()).site, nullptr);
  }

  // No document ever loads under Wine.
  bool LoadPage(web::CWebBrowserEx&) override { return true; }
  std::string PageAddress() override { return ""; }
  std::string OperatorAddress() override { return "http://127.0.0.1:9/"; }

  // Port 9 (discard): nothing answers, and the marker's navigation never gets that far.
  std::string RequestNavigation(web::CWebBrowserEx& browser, const std::string& query) override {
    const std::string url = "http://127.0.0.1:9/enter?" + query;
    const bool started = browser.Navigate(url);
    EXPECT_TRUE(started);
    return url;
  }
  std::string RequestFrameNavigation(web::CWebBrowserEx&, const std::string&) override {
    ADD_FAILURE() << "no frames without a document";
    return "";
  }

  // NewWindow3 as the control fires it after a click (NWMF_USERINITED).
  void RequestNewWindow(web::CWebBrowserEx& browser, const std::string& url) override {
    const web::win32::EngineParts parts = web::win32::PartsOf(browser.Engine());
    ASSERT_NE(parts.site, nullptr);
    ComPtr<IDispatch> sink;
    ASSERT_EQ(parts.site->QueryInterface(__uuidof(DWebBrowserEvents2), reinterpret_cast<void**>(sink.Receive())), S_OK);
    web::win32::Bstr address(::win32::Wide(url)), context(L"http://127.0.0.1:9/");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    IDispatch* window = nullptr;
    VARIANT args[5];
    for (VARIANT& a : args) VariantInit(&a);
    V_VT(&args[0]) = VT_BSTR;
    V_BSTR(&args[0]) = address.get();
    V_VT(&args[1]) = VT_BSTR;
    V_BSTR(&args[1]) = context.get();
    V_VT(&args[2]) = VT_I4;
    V_I4(&args[2]) = 0x2;
    V_VT(&args[3]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&args[3]) = &cancel;
    V_VT(&args[4]) = VT_BYREF | VT_DISPATCH;
    V_DISPATCHREF(&args[4]) = &window;
    DISPPARAMS params{args, nullptr, 5, 0};
    EXPECT_EQ(sink->Invoke(web::win32::dispid::kNewWindow3, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                           nullptr),
              S_OK);
    EXPECT_EQ(cancel, VARIANT_TRUE);
  }

  // What a document's script does with window.external: the UI controller hands the object
  // out (only while it is connected to the control), script looks the name up and invokes it
  // with the arguments last first.
  web::conformance::ExternalOutcome CallExternal(web::CWebBrowserEx& browser, std::string_view method,
                                                 const web::Arguments& arguments) override {
    const web::win32::EngineParts parts = web::win32::PartsOf(browser.Engine());
    if (!parts.controller || !parts.controller->Browser()) {
      return web::conformance::ExternalOutcome::kNoExternal;
    }
    // As the document at the operator's address asks its UI handler.
    IDispatch* raw = nullptr;
    if (parts.controller->ExternalForDocument(::win32::Wide(OperatorAddress()), &raw) != S_OK || !raw) {
      return web::conformance::ExternalOutcome::kNoExternal;
    }
    web::win32::ComPtr<IDispatch> page = web::win32::ComPtr<IDispatch>::Adopt(raw);

    std::wstring name = ::win32::Wide(method);
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    if (page->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id) != S_OK) {
      return web::conformance::ExternalOutcome::kNoMethod;
    }
    std::vector<VARIANT> variants(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
      VARIANT& slot = variants[arguments.size() - 1 - i];
      if (arguments[i].Type() == web::ValueType::Object) {
        VariantInit(&slot);
        V_VT(&slot) = VT_DISPATCH;  // any script object: the page's own will do
        V_DISPATCH(&slot) = page.get();
        page->AddRef();
      } else {
        EXPECT_EQ(web::win32::ValueToVariant(arguments[i], &slot), S_OK);
      }
    }
    DISPPARAMS params{variants.empty() ? nullptr : variants.data(), nullptr, static_cast<UINT>(variants.size()), 0};
    const HRESULT hr = page->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                                    nullptr);
    for (VARIANT& v : variants) VariantClear(&v);
    EXPECT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    return web::conformance::ExternalOutcome::kCalled;
  }

  // Drawing is off while the host window lacks WS_VISIBLE: WM_SETREDRAW FALSE clears it.
  web::conformance::ViewState View(web::CWebBrowserEx& browser) override {
    HWND host = ui::win32::NativeHandle(browser);
    HWND control = host ? GetWindow(host, GW_CHILD) : nullptr;
    if (!control) return {};
    RECT rect{};
    GetClientRect(control, &rect);
    const bool drawing = (GetWindowLongW(host, GWL_STYLE) & WS_VISIBLE) != 0;
    return {rect.right - rect.left, rect.bottom - rect.top, drawing};
  }

  // No document loads under Wine.
  std::optional<std::pair<int, int>> ViewportAtLoad(web::CWebBrowserEx&) override { return std::nullopt; }

  bool PumpUntil(const std::function<bool()>& done, int milliseconds) override {
    return ::PumpUntil(done, static_cast<DWORD>(milliseconds));
  }

 private:
  ui::CWnd owner_;
  bool created_ = false;
};

[[maybe_unused]] const bool kConformanceRegistered = web::conformance::RegisterEngineCases(
    {false, false}, []() -> std::unique_ptr<web::conformance::EngineDriver> {
      auto driver = std::make_unique<ControlDriver>();
      if (!driver->Created()) return nullptr;
      return driver;
    });


// A document or frame a window holds may be released after the last browser has gone: OLE stays
// initialised on the UI thread for the rest of the thread's life, not per browser.
TEST_F(BrowserEngine, OleStaysUpOnTheUiThreadAfterTheLastBrowserGoes) {
  ASSERT_TRUE(browser_.Navigate("about:blank"));
  browser_.DestroyWindow();  // the only browser of this thread; its engine goes with it
  const HRESULT hr = OleInitialize(nullptr);
  EXPECT_EQ(hr, S_FALSE);  // already initialised on this thread
  if (SUCCEEDED(hr)) OleUninitialize();
}

}  // namespace
