// The WebBrowser control's hosting under Wine, where the control creates, activates in place,
// advises its events and fires BeforeNavigate2 but never loads a document: the OLE site, the
// UI controller's COM answers and identities, its connecting and per-frame re-hooking, the
// argument checks of its event sink, window.external as an automation object, and a
// navigation cancelled by the owner.
#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/web/ValuePrinter.h"
#include "tests/web/win32/FakeDocument.h"
#include "tests/web/win32/FakeFrame.h"
#include "web/win32/BrowserAutomation.h"
#include "web/win32/BrowserCom.h"
#include "web/win32/BrowserExternal.h"
#include "web/win32/BrowserSite.h"
#include "web/win32/BrowserUIController.h"
#include "web/win32/ComObject.h"
#include "web/win32/PageZoom.h"
#include "web/CWebUIController.h"
#include "web/ExternalObject.h"
#include "web/OperatorHosts.h"

// Fakes implement COM interfaces, which are released through Release, never deleted through a
// base pointer.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace {

using web::win32::ComPtr;
using web::win32::HostRef;

// Runs the thread's message loop for about the given time, so that window messages and COM calls
// arriving as messages are handled while a test waits. The signed difference keeps the deadline
// right when the tick count wraps: started at 0xFFFFFFF0 with 32 ms, end is 0x10, and at
// 0xFFFFFFF8 the difference is -24, so the loop goes on.
void Pump(DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  MSG message;
  while (static_cast<LONG>(GetTickCount() - end) < 0) {
    // A null window takes messages for every window of this thread, the control's own included.
    // The queue is emptied before the clock is read again, so a call can run past its deadline by
    // the time the handlers take.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(5);
  }
}

// Tests the condition before the clock, so a condition that already holds succeeds even with no
// time left, and one that came true during the last Pump still counts. The condition runs on the
// pumping thread between slices of about 10 ms and may read what event handlers wrote without
// locking.
bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 5000) {
  const DWORD end = GetTickCount() + milliseconds;
  while (!done()) {
    if (static_cast<LONG>(GetTickCount() - end) >= 0) return false;
    Pump(10);
  }
  return true;
}

// A plain top-level window to host controls in.
class HostWindow {
 public:
  HostWindow() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TamselBrowserTestHost";
    // The result is ignored on purpose of reuse: a second HostWindow in the same process finds the
    // class already registered, and CreateWindowW works with that registration.
    RegisterClassW(&windowClass);
    parent_ = CreateWindowW(L"TamselBrowserTestHost", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                            nullptr, nullptr, windowClass.hInstance, nullptr);
    child_ = CreateWindowW(L"TamselBrowserTestHost", L"", WS_CHILD | WS_VISIBLE, 10, 20, 400, 300, parent_, nullptr,
                           windowClass.hInstance, nullptr);
  }
  // Destroying the parent destroys the child and whatever windows are still inside it, so the
  // tests close their sites first.
  ~HostWindow() { DestroyWindow(parent_); }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND Child() const { return child_; }

 private:
  HWND parent_ = nullptr;
  HWND child_ = nullptr;
};

// The owner's side of the site's events.
class RecordingEvents : public web::win32::SiteEvents {
 public:
  void SiteBeforeNavigate(IDispatch*, const std::string& url, bool& cancel) override {
    before.push_back(url);
    cancel = url.find("gamemarker") != std::string::npos;
  }
  void SiteNavigateComplete(IDispatch*, const std::wstring&) override {}
  void SiteDocumentComplete(IDispatch*, const std::string&) override {}
  void SiteNavigateError(IDispatch*, const std::string&, LONG, bool&) override {}
  void SiteFileDownload(bool, bool&) override {}
  void SiteNewWindow(const std::string&, bool, bool&) override {}
  std::vector<std::string> before;
};

// An owner whose handler fails on one address.
class ThrowingEvents : public RecordingEvents {
 public:
  void SiteBeforeNavigate(IDispatch* frame, const std::string& url, bool& cancel) override {
    // Recorded before the throw, so a test can wait for the failing event by counting entries in
    // before.
    RecordingEvents::SiteBeforeNavigate(frame, url, cancel);
    if (url.find("throw") != std::string::npos) throw std::runtime_error("handler failed");
  }
};

class ComTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test touches a control when
  // OLE could not be initialised.
  void SetUp() override { ASSERT_TRUE(ole_.Ok()); }

  // A site holding a control, open in a fresh host.
  HostRef<web::win32::BrowserSite> OpenSite(HWND host, RecordingEvents* events = nullptr) {
    auto site = HostRef<web::win32::BrowserSite>::Make(events ? events : &ignored_);
    EXPECT_EQ(site->Open(host), S_OK);
    return site;
  }

  // Declared first, so it is destroyed last among the members, and after the locals of the test
  // body: the COM pointers held there are released while OLE is still initialised.
  web::win32::OleInit ole_;
  RecordingEvents ignored_;
};

// A controller held as its engine holds it.
struct ControllerRef {
  HostRef<web::win32::UIController> held = HostRef<web::win32::UIController>::Make();
  web::win32::UIController* operator->() const { return held.get(); }
  web::win32::UIController* controller = held.get();
};

TEST_F(ComTest, SiteCreatesTheControlInPlaceInsideTheHostAndSizesTheHostForWidthAndHeight) {
  HostWindow host;
  HostRef<web::win32::BrowserSite> site = OpenSite(host.Child());
  ASSERT_NE(site->Browser(), nullptr);
  HWND control = GetWindow(host.Child(), GW_CHILD);
  ASSERT_NE(control, nullptr);
  RECT rect{};
  GetClientRect(control, &rect);
  EXPECT_EQ(rect.right - rect.left, 400);
  EXPECT_EQ(rect.bottom - rect.top, 300);

  // Width and Height as the game window keeps its browser undrawn: the host window follows.
  EXPECT_EQ(web::win32::PutIntProperty(site->Browser(), web::win32::dispid::kWidth, 0), S_OK);
  EXPECT_EQ(web::win32::PutIntProperty(site->Browser(), web::win32::dispid::kHeight, 0), S_OK);
  GetClientRect(host.Child(), &rect);
  EXPECT_EQ(rect.right, 0);
  EXPECT_EQ(rect.bottom, 0);
  EXPECT_EQ(web::win32::PutIntProperty(site->Browser(), web::win32::dispid::kWidth, 320), S_OK);
  EXPECT_EQ(web::win32::PutIntProperty(site->Browser(), web::win32::dispid::kHeight, 200), S_OK);
  GetClientRect(host.Child(), &rect);
  EXPECT_EQ(rect.right, 320);
  EXPECT_EQ(rect.bottom, 200);
  EXPECT_EQ(web::win32::PutBoolProperty(site->Browser(), web::win32::dispid::kSilent, true), S_OK);
  site->Close();
  EXPECT_EQ(site->Browser(), nullptr);
}

TEST_F(ComTest, TheOwnerCancelsANavigationToTheMarker) {
  HostWindow host;
  RecordingEvents events;
  HostRef<web::win32::BrowserSite> site = OpenSite(host.Child(), &events);
  ASSERT_EQ(web::win32::InvokeNavigate(site->Browser(), L"about:blank"), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return events.before.size() == 1; }));
  ASSERT_EQ(web::win32::InvokeNavigate(site->Browser(), L"http://127.0.0.1:9/enter?gamemarker=1&skey=9"), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return events.before.size() == 2; }));
  EXPECT_EQ(events.before[1], "http://127.0.0.1:9/enter?gamemarker=1&skey=9");
  Pump(300);
  web::win32::Bstr location;
  ASSERT_EQ(site->Browser()->get_LocationURL(location.Receive()), S_OK);
  EXPECT_EQ(web::win32::Cp936FromBstr(location.get()), "about:blank");

  // Without the marker the control goes ahead (and, here, fails to load it).
  ASSERT_EQ(web::win32::InvokeNavigate(site->Browser(), L"http://127.0.0.1:9/other"), S_OK);
  ASSERT_TRUE(PumpUntil([&] {
    web::win32::Bstr now;
    site->Browser()->get_LocationURL(now.Receive());
    return web::win32::Cp936FromBstr(now.get()) == "http://127.0.0.1:9/other";
  }));
  site->Close();
}

// An exception from the owner's handler stops at the site: the control is answered with a
// failure, the navigation it asked about is refused, and the control carries on.
TEST_F(ComTest, AHandlerThatThrowsRefusesTheNavigationAndTheControlCarriesOn) {
  HostWindow host;
  ThrowingEvents events;
  HostRef<web::win32::BrowserSite> site = OpenSite(host.Child(), &events);
  ASSERT_EQ(web::win32::InvokeNavigate(site->Browser(), L"about:blank"), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return events.before.size() == 1; }));
  web::win32::InvokeNavigate(site->Browser(), L"http://127.0.0.1:9/throw");
  ASSERT_TRUE(PumpUntil([&] { return events.before.size() == 2; }));
  Pump(300);
  web::win32::Bstr location;
  ASSERT_EQ(site->Browser()->get_LocationURL(location.Receive()), S_OK);
  EXPECT_EQ(web::win32::Cp936FromBstr(location.get()), "about:blank");

  ASSERT_EQ(web::win32::InvokeNavigate(site->Browser(), L"http://127.0.0.1:9/other"), S_OK);
  EXPECT_TRUE(PumpUntil([&] {
    web::win32::Bstr now;
    site->Browser()->get_LocationURL(now.Receive());
    return web::win32::Cp936FromBstr(now.get()) == "http://127.0.0.1:9/other";
  }));
  site->Close();
}

TEST_F(ComTest, ControllerFacesAndIdentities) {
  ControllerRef controller;
  void* unknown = nullptr;
  void* handler = nullptr;
  ASSERT_EQ(controller->QueryInterface(IID_IUnknown, &unknown), S_OK);
  ASSERT_EQ(controller->QueryInterface(__uuidof(IDocHostUIHandler), &handler), S_OK);
  EXPECT_EQ(unknown, handler);
  // The site's sink is the host's only event sink: the controller is none.
  for (REFIID iid : {__uuidof(DWebBrowserEvents2), IID_IDispatch, IID_IOleClientSite}) {
    void* other = &unknown;
    EXPECT_EQ(controller->QueryInterface(iid, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
  }
  // Peers are counted from 0 (the owner's hold is outside the count): the two answers above.
  EXPECT_EQ(controller->AddRef(), 3u);
  EXPECT_EQ(controller->Release(), 2u);
  for (int i = 0; i < 2; ++i) controller->Release();
}

TEST_F(ComTest, UIHandlerAnswers) {
  ControllerRef controller;
  DOCHOSTUIINFO info{};
  info.cbSize = 0;
  ASSERT_EQ(controller->GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.cbSize, sizeof(DOCHOSTUIINFO));
  // The page takes the window's DPI (DOCHOSTUIFLAG_DPI_AWARE); dialog, no 3-D border, no scroll
  // bars, themed, windowless lists as before.
  EXPECT_EQ(info.dwFlags & 0x40000000u, 0x40000000u);
  EXPECT_EQ(info.dwFlags & ~0x40000000u, 0x0804000Du);
  EXPECT_EQ(info.dwDoubleClick, 0u);
  EXPECT_EQ(controller->ShowContextMenu(0, nullptr, nullptr, nullptr), S_OK);

  IDocHostUIHandler* h = controller.controller;
  LPOLESTR key = nullptr;
  IDropTarget* drop = nullptr;
  LPWSTR url = nullptr;
  IDataObject* data = nullptr;
  const std::vector<std::pair<const char*, std::function<HRESULT()>>> notImplemented = {
      {"ShowUI", [&] { return h->ShowUI(0, nullptr, nullptr, nullptr, nullptr); }},
      {"HideUI", [&] { return h->HideUI(); }},
      {"UpdateUI", [&] { return h->UpdateUI(); }},
      {"EnableModeless", [&] { return h->EnableModeless(TRUE); }},
      {"OnDocWindowActivate", [&] { return h->OnDocWindowActivate(TRUE); }},
      {"OnFrameWindowActivate", [&] { return h->OnFrameWindowActivate(TRUE); }},
      {"ResizeBorder", [&] { return h->ResizeBorder(nullptr, nullptr, TRUE); }},
      {"GetOptionKeyPath", [&] { return h->GetOptionKeyPath(&key, 0); }},
      {"GetDropTarget", [&] { return h->GetDropTarget(nullptr, &drop); }},
      {"TranslateUrl", [&] { return h->TranslateUrl(0, nullptr, &url); }},
      {"FilterDataObject", [&] { return h->FilterDataObject(nullptr, &data); }},
  };
  for (const auto& call : notImplemented) EXPECT_EQ(call.second(), E_NOTIMPL) << call.first;
}

// The control asks the host before it acts on a key: the engine's keys that would act outside
// the game are answered as handled (S_OK: the control does nothing with them), every other key
// and every other message as not (S_FALSE: the page gets it). The document handler answers as
// the controller does. Modifiers come from the thread's keyboard state.
TEST_F(ComTest, TranslateAcceleratorKeepsTheEngineKeysFromActing) {
  ControllerRef controller;
  ComPtr<IDocHostUIHandler> documentHandler = controller->NewDocumentHandler(L"http://127.0.0.1:9/game");
  ASSERT_TRUE(documentHandler);
  const struct {
    const char* what;
    UINT message;
    WPARAM key;
    bool ctrl, alt, shift;
    HRESULT expected;
  } table[] = {
      {"Ctrl+N new window", WM_KEYDOWN, 'N', true, false, false, S_OK},
      {"Ctrl+P print", WM_KEYDOWN, 'P', true, false, false, S_OK},
      {"Ctrl+F find", WM_KEYDOWN, 'F', true, false, false, S_OK},
      {"F3 find next", WM_KEYDOWN, VK_F3, false, false, false, S_OK},
      {"Ctrl+O open", WM_KEYDOWN, 'O', true, false, false, S_OK},
      {"Ctrl+S save", WM_KEYDOWN, 'S', true, false, false, S_OK},
      {"Ctrl+R reload", WM_KEYDOWN, 'R', true, false, false, S_OK},
      {"F5 reload", WM_KEYDOWN, VK_F5, false, false, false, S_OK},
      {"F7 caret browsing", WM_KEYDOWN, VK_F7, false, false, false, S_OK},
      {"Backspace back (no field has the focus)", WM_KEYDOWN, VK_BACK, false, false, false, S_OK},
      {"Alt+Left back", WM_SYSKEYDOWN, VK_LEFT, false, true, false, S_OK},
      {"Alt+Right forward", WM_SYSKEYDOWN, VK_RIGHT, false, true, false, S_OK},
      {"Ctrl+plus zoom", WM_KEYDOWN, VK_OEM_PLUS, true, false, false, S_OK},
      {"Ctrl+minus zoom", WM_KEYDOWN, VK_OEM_MINUS, true, false, false, S_OK},
      {"Ctrl+0 zoom", WM_KEYDOWN, '0', true, false, false, S_OK},
      {"browser back key", WM_KEYDOWN, VK_BROWSER_BACK, false, false, false, S_OK},
      {"letter", WM_KEYDOWN, 'A', false, false, false, S_FALSE},
      {"Ctrl+C copy", WM_KEYDOWN, 'C', true, false, false, S_FALSE},
      {"Ctrl+V paste", WM_KEYDOWN, 'V', true, false, false, S_FALSE},
      {"AltGr (Ctrl+Alt) letter", WM_KEYDOWN, 'E', true, true, false, S_FALSE},
      {"Enter", WM_KEYDOWN, VK_RETURN, false, false, false, S_FALSE},
      {"Left", WM_KEYDOWN, VK_LEFT, false, false, false, S_FALSE},
      {"F1", WM_KEYDOWN, VK_F1, false, false, false, S_FALSE},
      {"key up of Ctrl+N", WM_KEYUP, 'N', true, false, false, S_FALSE},
      {"character", WM_CHAR, 'n', false, false, false, S_FALSE},
      {"mouse", WM_LBUTTONDOWN, 0, false, false, false, S_FALSE},
  };
  BYTE saved[256] = {};
  ASSERT_TRUE(GetKeyboardState(saved));
  for (const auto& row : table) {
    BYTE state[256] = {};
    state[VK_CONTROL] = row.ctrl ? 0x80 : 0;
    state[VK_MENU] = row.alt ? 0x80 : 0;
    state[VK_SHIFT] = row.shift ? 0x80 : 0;
    ASSERT_TRUE(SetKeyboardState(state));
    MSG message{};
    message.message = row.message;
    message.wParam = row.key;
    EXPECT_EQ(controller->TranslateAccelerator(&message, nullptr, 0), row.expected) << row.what;
    EXPECT_EQ(documentHandler->TranslateAccelerator(&message, nullptr, 0), row.expected) << row.what;
  }
  SetKeyboardState(saved);
  EXPECT_EQ(controller->TranslateAccelerator(nullptr, nullptr, 0), E_POINTER);
}

// Each document gets a UI handler of its own, made for its address: window.external only for a
// document of the operator's hosts, while an object is set; the controller's own face, which
// knows no document, gives none.
TEST_F(ComTest, GetExternalHandsOutTheObjectOnlyToTheOperatorsDocumentsWhileOneIsSet) {
  ControllerRef controller;
  web::ExternalObject table;
  web::OperatorHosts hosts;
  hosts.AddDomain("game.example");
  web::CWebUIController owner;  // the rule and the object, as the browser's controller has them
  owner.SetExternal(&table);
  owner.SetOperatorHosts(&hosts);
  HostRef<web::win32::ExternalDispatch> object = HostRef<web::win32::ExternalDispatch>::Make(&table);

  auto external = [&](const wchar_t* url, IDispatch** out) {
    ComPtr<IDocHostUIHandler> handler = controller->NewDocumentHandler(url);
    return handler->GetExternal(out);
  };
  IDispatch* out = reinterpret_cast<IDispatch*>(&controller);
  EXPECT_EQ(external(L"http://game.example/", &out), E_NOTIMPL);  // nothing set yet
  EXPECT_EQ(out, nullptr);
  controller->SetExternal(object.get());
  EXPECT_EQ(external(L"http://game.example/", &out), E_NOTIMPL);  // no rule yet
  controller->SetOwner(&owner);

  struct Case {
    const wchar_t* url;
    bool given;
  };
  const Case cases[] = {
      {L"http://game.example/", true},      {L"https://s1.game.example:8443/x", true},
      {L"http://ads.example/", false},      {L"http://game.example.ads.example/", false},
      {L"about:blank", false},              {L"", false},
      {L"file:///C:/game.example/", false},
  };
  for (const Case& c : cases) {
    out = reinterpret_cast<IDispatch*>(&controller);
    EXPECT_EQ(external(c.url, &out), c.given ? S_OK : E_NOTIMPL);
    EXPECT_EQ(out, c.given ? object.get() : nullptr);
    if (out) {
      EXPECT_EQ(out->Release(), 1u);  // the controller's reference remains
    }
  }
  EXPECT_EQ(controller->GetExternal(&out), E_NOTIMPL);
  EXPECT_EQ(out, nullptr);

  controller->SetExternal(nullptr);
  EXPECT_EQ(external(L"http://game.example/", &out), E_NOTIMPL);
  controller->SetOwner(nullptr);
}

// The one rule of every COM object the host makes: detached when its owner lets go, freed once
// the owner and every peer have let go, whichever comes last; an extra Release changes nothing.
class ProbeObject final : public web::win32::ComObject {
 public:
  ProbeObject(int& detached, int& freed) : detached_(detached), freed_(freed) {}
  ~ProbeObject() override { ++freed_; }

 private:
  void Detach() noexcept override { ++detached_; }
  int& detached_;
  int& freed_;
};

TEST(ComObjectRule, FreedOnceTheOwnerAndEveryPeerHaveLetGoDetachedFirst) {
  for (const bool ownerFirst : {true, false}) {
    int detached = 0, freed = 0;
    HostRef<ProbeObject> owner = HostRef<ProbeObject>::Make(detached, freed);
    ProbeObject* object = owner.get();
    EXPECT_EQ(object->AddRefCount(), 1u);  // a peer's reference
    if (ownerFirst) {
      owner.Reset();
      EXPECT_EQ(detached, 1);
      EXPECT_EQ(freed, 0) << "a peer still holds it";
      EXPECT_EQ(object->ReleaseCount(), 0u);
    } else {
      EXPECT_EQ(object->ReleaseCount(), 0u);
      EXPECT_EQ(object->ReleaseCount(), 0u);  // once too often
      EXPECT_EQ(freed, 0) << "the owner still holds it";
      EXPECT_EQ(detached, 0);
      HostRef<ProbeObject> moved = std::move(owner);
      moved.Reset();
      EXPECT_EQ(detached, 1);
    }
    EXPECT_EQ(freed, 1) << (ownerFirst ? "owner first" : "peer first");
  }
}

// window.external as the page's script engine calls it.
class ExternalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table_.AddMethod("JsCallClient", 100, [this](const web::Arguments& arguments) {
      calls_.push_back(arguments);
      return web::CallReply{};
    });
    table_.AddMethod("getGsName", 101, [](const web::Arguments&) {
      return web::CallReply{web::Value(), false};
    });
    table_.AddMethod("answer", 102, [](const web::Arguments&) {
      return web::CallReply{web::Value::String("\xD6\xD0"), true};
    });
    table_.AddMethod("fails", 103, [](const web::Arguments&) -> web::CallReply {
      throw std::runtime_error("handler failed");
    });
    object_ = HostRef<web::win32::ExternalDispatch>::Make(&table_);
  }

  DISPID Lookup(const wchar_t* name, HRESULT& hr) {
    // A writable copy, as GetIDsOfNames takes non-const strings. The result code comes back
    // through hr, so a test can compare it together with the id.
    std::wstring text = name;
    LPOLESTR names[] = {text.data()};
    DISPID id = -1;
    hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id);
    return id;
  }

  web::ExternalObject table_;
  HostRef<web::win32::ExternalDispatch> object_;
  std::vector<web::Arguments> calls_;
};

// A page's call whose handler throws fails in the page; the exception stops at Invoke.
TEST_F(ExternalTest, AHandlerThatThrowsFailsTheCallAndTheObjectKeepsWorking) {
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXCEPINFO exception{};
  VARIANT result;
  VariantInit(&result);
  // The failure has to arrive in three places: the return value, the scode in the exception
  // record, and a result that stays empty. The call after it passes null for both outputs and must
  // still reach its handler.
  EXPECT_EQ(object_->Invoke(103, IID_NULL, 0, DISPATCH_METHOD, &none, &result, &exception, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, E_UNEXPECTED);
  EXPECT_EQ(V_VT(&result), VT_EMPTY);
  EXPECT_EQ(object_->Invoke(100, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(ExternalTest, NamesAreLookedUpExactly) {
  struct Case {
    const wchar_t* name;
    HRESULT hr;
    DISPID id;
  };
  // Upper and lower case count, and so does a trailing space: each gives another name and not a
  // looser match.
  const Case cases[] = {
      {L"JsCallClient", S_OK, 100},
      {L"getGsName", S_OK, 101},
      {L"jscallclient", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
      {L"JsCallClient ", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
      {L"Is360Game", DISP_E_UNKNOWNNAME, DISPID_UNKNOWN},
  };
  for (const Case& c : cases) {
    HRESULT hr = S_OK;
    EXPECT_EQ(Lookup(c.name, hr), c.id);
    EXPECT_EQ(hr, c.hr);
  }
}

// Every requested id is answered: the names after the first are named arguments, which no
// method has.
TEST_F(ExternalTest, EveryRequestedIdIsWrittenAndExtraNamesAreUnknown) {
  std::wstring first = L"JsCallClient", second = L"code", unknown = L"nope";
  LPOLESTR known[] = {first.data(), second.data()};
  DISPID ids[2] = {-1, -1};
  // The call as a whole fails although its first name is known, and the id of that name is still
  // written, so the caller receives 100 next to DISPID_UNKNOWN.
  EXPECT_EQ(object_->GetIDsOfNames(IID_NULL, known, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 100);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  // The same known name in second place gets no id: its position makes it an argument name,
  // whatever it says.
  LPOLESTR missing[] = {unknown.data(), first.data()};
  ids[0] = ids[1] = -1;
  EXPECT_EQ(object_->GetIDsOfNames(IID_NULL, missing, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

// window.external.JsCallClient = 1 in a page: refused, and nothing runs.
TEST_F(ExternalTest, PropertyWritesAreRefused) {
  VARIANT value;
  VariantInit(&value);
  V_VT(&value) = VT_I4;
  V_I4(&value) = 1;
  // OLE passes the new value of a property write as a named argument with this id, so the call has
  // the form a script engine would send.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  // The id is valid and works as a method call or a property read, so the refusal must come from
  // the flags. Both kinds of write are tried, alone and combined.
  for (const WORD flags : {WORD{DISPATCH_PROPERTYPUT}, WORD{DISPATCH_PROPERTYPUTREF},
                           WORD{DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF}}) {
    EXPECT_EQ(object_->Invoke(100, IID_NULL, 0, flags, &params, nullptr, nullptr, nullptr), DISP_E_MEMBERNOTFOUND)
        << flags;
  }
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ExternalTest, ArgumentsReachTheHandlerInScriptOrderWithTheirTypes) {
  // The platform passes the last script argument first: JsCallClient("6", "S12", 7).
  VARIANT args[3];
  for (VARIANT& v : args) VariantInit(&v);
  V_VT(&args[0]) = VT_I4;
  V_I4(&args[0]) = 7;
  V_VT(&args[1]) = VT_BSTR;
  V_BSTR(&args[1]) = SysAllocString(L"S12");
  V_VT(&args[2]) = VT_BSTR;
  V_BSTR(&args[2]) = SysAllocString(L"6");
  DISPPARAMS params{args, nullptr, 3, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(object_->Invoke(100, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(V_VT(&result), VT_EMPTY);  // nothing written
  ASSERT_EQ(calls_.size(), 1u);
  // Index 2 of the array becomes argument 0 of the handler, and 7 arrives as an integer while "6"
  // stays a string: values are not converted to one another.
  EXPECT_EQ(calls_[0], (web::Arguments{web::Value::String("6"), web::Value::String("S12"), web::Value::Int(7)}));
  for (VARIANT& v : args) VariantClear(&v);

  // A property read calls alike; an unknown id is answered with success.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(object_->Invoke(100, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(calls_.size(), 2u);
  EXPECT_EQ(object_->Invoke(555, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  // The handler of 101 replies with false as its second field, which the caller sees as S_FALSE;
  // the replies with true give S_OK.
  EXPECT_EQ(object_->Invoke(101, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_FALSE);

  EXPECT_EQ(object_->Invoke(102, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
  // Fatal, since the next line reads the variant as a string and that is valid only for VT_BSTR.
  // The two bytes D6 D0 are one character in code page 936, so the result is a single U+4E2D.
  ASSERT_EQ(V_VT(&result), VT_BSTR);
  EXPECT_EQ(std::wstring(V_BSTR(&result)), L"\u4e2d");
  // The returned string belongs to the caller, who has to free it.
  VariantClear(&result);
}

TEST_F(ExternalTest, CountsPeersFromZeroAndNeverBelowZeroWhileTheEngineHoldsIt) {
  void* out = nullptr;
  EXPECT_EQ(object_->QueryInterface(IID_IUnknown, &out), S_OK);
  EXPECT_EQ(out, static_cast<IDispatch*>(object_.get()));
  EXPECT_EQ(object_->QueryInterface(IID_IDispatch, &out), S_OK);
  EXPECT_EQ(object_->QueryInterface(IID_IOleClientSite, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(object_->Release(), 1u);
  EXPECT_EQ(object_->Release(), 0u);
  EXPECT_EQ(object_->Release(), 0u);  // a peer's extra Release neither wraps the count nor frees it
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(object_->Invoke(100, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(calls_.size(), 1u);  // still the engine's, and still reaching the table
  EXPECT_EQ(object_->AddRef(), 1u);
  EXPECT_EQ(object_->Release(), 0u);
  EXPECT_EQ(object_->GetTypeInfoCount(nullptr), E_NOTIMPL);
  EXPECT_EQ(object_->GetTypeInfo(0, 0, nullptr), E_NOTIMPL);
}

}  // namespace

// The page at the window's scale: each top-level document is zoomed optically to the scale in
// percent, without a prompt; a layout at the same scale asks for nothing, one at a new DPI
// asks again, and nothing is asked before the first document.
TEST(PageZoomTest, ZoomsEachDocumentAndEachDpiChangeToTheWindowsScale) {
  const struct {
    unsigned dpi;
    int percent;
  } cases[] = {{96, 100}, {120, 125}, {144, 150}, {192, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dpi);
    ComPtr<IDispatch> frame = ComPtr<IDispatch>::Adopt(NewFakeFrame(nullptr));
    auto* browser = reinterpret_cast<IWebBrowser2*>(frame.get());
    web::win32::PageZoom zoom;
    zoom.HostLaidOut(browser, c.dpi / 96.0);
    EXPECT_EQ(FakeFrameLastExecWB(frame.get()).calls, 0) << "no document yet";

    zoom.DocumentComplete(browser, c.dpi / 96.0);
    FakeExecWB last = FakeFrameLastExecWB(frame.get());
    EXPECT_EQ(last.calls, 1);
    EXPECT_EQ(last.command, 63);  // OLECMDID_OPTICAL_ZOOM
    EXPECT_EQ(last.option, OLECMDEXECOPT_DONTPROMPTUSER);
    EXPECT_EQ(last.argumentType, VT_I4);
    EXPECT_EQ(last.argument, c.percent);

    zoom.HostLaidOut(browser, c.dpi / 96.0);
    EXPECT_EQ(FakeFrameLastExecWB(frame.get()).calls, 1) << "same scale";
    const unsigned other = c.dpi == 192 ? 96 : 192;
    zoom.HostLaidOut(browser, other / 96.0);
    last = FakeFrameLastExecWB(frame.get());
    EXPECT_EQ(last.calls, 2);
    EXPECT_EQ(last.argument, other == 192 ? 200 : 100);
    zoom.DocumentComplete(browser, other / 96.0);  // the next document is zoomed again
    EXPECT_EQ(FakeFrameLastExecWB(frame.get()).calls, 3);
  }
}

// A control that refuses the zoom (Wine's answers E_NOTIMPL) shows the page unzoomed: the
// next document and a DPI change still ask.
TEST(PageZoomTest, ARefusedZoomIsAskedAgain) {
  ComPtr<IDispatch> frame = ComPtr<IDispatch>::Adopt(NewFakeFrame(nullptr));
  auto* browser = reinterpret_cast<IWebBrowser2*>(frame.get());
  FakeFrameSetExecResult(frame.get(), E_NOTIMPL);
  web::win32::PageZoom zoom;
  zoom.DocumentComplete(browser, 1.5);
  zoom.DocumentComplete(browser, 1.5);
  zoom.HostLaidOut(browser, 2.0);
  EXPECT_EQ(FakeFrameLastExecWB(frame.get()).calls, 3);
  EXPECT_EQ(FakeFrameLastExecWB(frame.get()).argument, 200);
  zoom.DocumentComplete(nullptr, 1.0);  // no control: nothing to ask
  EXPECT_EQ(web::win32::ZoomPercent(0.0), 100);
}
