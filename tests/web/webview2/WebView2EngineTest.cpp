// The WebView2 engine under Wine against the test runtime (tests/web/webview2/fake): what it
// asks of the runtime, how it answers the runtime's events, the conformance cases through a
// driver, and the start-up failures (each in a process of its own: the environment is started
// once per process).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/web/ValuePrinter.h"
#include "tests/web/conformance/EngineCases.h"
#include "tests/web/webview2/RuntimeFixture.h"
#include "ui/WindowPeer.h"
#include "ui/Wnd.h"
#include "ui/win32/Win32Native.h"
#include "web/CWebBrowserEx.h"
#include "web/CWebPage.h"
#include "web/ExternalObject.h"
#include "web/OperatorHosts.h"
#include "web/EngineFactory.h"
#include "web/webview2/WebView2Engine.h"
#include "web/win32/BrowserWin32.h"

namespace {

using namespace webview2test;

constexpr std::uint32_t kChildVisible = ui::style::kChild | ui::style::kVisible;
const char kPage[] = "http://game.example.test/conformance.html";

bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 5000) {
  const DWORD end = GetTickCount() + milliseconds;
  while (!done()) {
    if (static_cast<LONG>(GetTickCount() - end) >= 0) return false;
    ui::backend::PumpMessages(false);
    Sleep(2);
  }
  return true;
}

bool UiReady() {
  static const bool ready = ui::backend::InitializeUi();
  return ready;
}

// The runtime, registered per machine, for the whole program (each child process re-registers
// the same).
std::wstring InstallRuntime() {
  static const std::wstring folder = [] {
    ClearRegistrations();
    std::wstring made = MakeRuntimeFolder(L"120.0.2210.91", WinePath(TAMSEL_FAKE_RUNTIME));
    Register(Hive::kMachine, View::k32, made);
    return made;
  }();
  return folder;
}

std::wstring UserDataFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"tamsel-webview2-data-" + std::to_wstring(GetCurrentProcessId());
}

bool Started() {
  static const bool started = [] {
    InstallRuntime();
    web::webview2::SetUserDataFolder(::win32::Narrow(UserDataFolder(), CP_UTF8));
    std::string why;
    const bool ok = web::webview2::StartEnvironment(why);
    if (!ok) ADD_FAILURE() << why;
    return ok;
  }();
  return started;
}

bool Contains(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// ---- the page as the test runtime plays it

int Completions() { return FakeExport<int (*)()>("FakeWebView2_Completions")(); }
std::wstring DocumentScripts() { return FakeExport<const wchar_t* (*)()>("FakeWebView2_Scripts")(); }
RECT Bounds(bool atLoad) { return FakeExport<RECT (*)(bool)>("FakeWebView2_Bounds")(atLoad); }
void PostFrom(const std::wstring& source, const std::wstring& text, int frame = -1) {
  FakeExport<void (*)(const wchar_t*, const wchar_t*, int)>("FakeWebView2_PostMessage")(source.c_str(), text.c_str(),
                                                                                       frame);
}

// A message as the window.external script writes it.
std::wstring Piece(wchar_t kind, const std::wstring& payload) {
  return std::wstring(1, kind) + std::to_wstring(payload.size()) + L":" + payload;
}
std::wstring Message(const std::string& method, const web::Arguments& arguments) {
  std::wstring text = Piece(L'M', ::win32::Wide(method));
  for (const web::Value& a : arguments) {
    switch (a.Type()) {
      case web::ValueType::String: text += Piece(L's', ::win32::Wide(a.AsString())); break;
      case web::ValueType::Int: text += Piece(L'i', std::to_wstring(a.AsInt())); break;
      case web::ValueType::Double: {
        wchar_t number[64];
        swprintf(number, 64, L"%.17g", a.AsDouble());
        text += Piece(L'd', number);
        break;
      }
      case web::ValueType::Bool: text += Piece(L'b', a.AsBool() ? L"1" : L"0"); break;
      case web::ValueType::Null: text += Piece(L'n', L""); break;
      case web::ValueType::Undefined: text += Piece(L'u', L""); break;
      case web::ValueType::Object: text += Piece(L'o', L""); break;
    }
  }
  return text;
}

// Whether the current document got window.external with `method`: the engine's script for it
// ran at the document's creation, its host rule takes the page's host, and it names the method.
web::conformance::ExternalOutcome ExternalOf(const std::string& method) {
  const std::wstring scripts = DocumentScripts();
  const size_t at = scripts.find(L"window.external = external");
  if (at == std::wstring::npos) return web::conformance::ExternalOutcome::kNoExternal;
  const size_t start = scripts.rfind(L"--- ", at);
  const std::wstring script = scripts.substr(start, at - start);
  if (!Contains(script, L"\"game.example.test\"")) return web::conformance::ExternalOutcome::kNoExternal;
  const size_t names = script.find(L"const names = [");
  const size_t end = script.find(L"]", names);
  if (!Contains(script.substr(names, end - names), L"\"" + ::win32::Wide(method) + L"\"")) {
    return web::conformance::ExternalOutcome::kNoMethod;
  }
  return web::conformance::ExternalOutcome::kCalled;
}

class FakeRuntimeDriver final : public web::conformance::EngineDriver {
 public:
  FakeRuntimeDriver() {
    created_ = UiReady() && Started() &&
               owner_.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr);
  }
  ~FakeRuntimeDriver() override { owner_.DestroyWindow(); }
  FakeRuntimeDriver(const FakeRuntimeDriver&) = delete;
  FakeRuntimeDriver& operator=(const FakeRuntimeDriver&) = delete;
  bool Created() const { return created_; }

  const web::EngineFactory& Engine() override { return web::webview2::Engine(); }
  ui::CWnd& Owner() override { return owner_; }
  void Attach(web::CWebBrowserEx&) override {}

  bool LoadPage(web::CWebBrowserEx& browser) override {
    const int before = Completions();
    return browser.Navigate(kPage) && ::PumpUntil([before] { return Completions() > before; });
  }
  std::string PageAddress() override { return kPage; }

  std::string RequestNavigation(web::CWebBrowserEx&, const std::string& query) override {
    const std::string url = "http://game.example.test/enter?" + query;
    FakeExport<void (*)(const wchar_t*, bool)>("FakeWebView2_PageNavigates")(::win32::Wide(url).c_str(), false);
    return url;
  }
  std::string RequestFrameNavigation(web::CWebBrowserEx&, const std::string& query) override {
    const std::string url = "http://game.example.test/frame?" + query;
    FakeExport<void (*)(const wchar_t*)>("FakeWebView2_FrameNavigates")(::win32::Wide(url).c_str());
    return url;
  }

  web::conformance::ExternalOutcome CallExternal(web::CWebBrowserEx&, std::string_view method,
                                                 const web::Arguments& arguments) override {
    const web::conformance::ExternalOutcome outcome = ExternalOf(std::string(method));
    if (outcome != web::conformance::ExternalOutcome::kCalled) return outcome;
    PostFrom(::win32::Wide(kPage), Message(std::string(method), arguments));
    return outcome;
  }

  // After the player's click: the runtime's request carries the gesture.
  void RequestNewWindow(web::CWebBrowserEx&, const std::string& url) override {
    FakeExport<void (*)(const wchar_t*, bool)>("FakeWebView2_RequestNewWindow")(::win32::Wide(url).c_str(), true);
  }
  void RequestPageFullScreen(web::CWebBrowserEx&) override {
    FakeExport<void (*)(bool)>("FakeWebView2_SetFullScreen")(true);
  }

  web::conformance::ViewState View(web::CWebBrowserEx& browser) override {
    HWND host = ui::win32::NativeHandle(browser);
    if (!host) return {};
    const RECT bounds = Bounds(false);
    const bool drawing = (GetWindowLongW(host, GWL_STYLE) & WS_VISIBLE) != 0;
    return {bounds.right - bounds.left, bounds.bottom - bounds.top, drawing};
  }
  std::optional<std::pair<int, int>> ViewportAtLoad(web::CWebBrowserEx&) override {
    const RECT bounds = Bounds(true);
    return std::make_pair(static_cast<int>(bounds.right - bounds.left), static_cast<int>(bounds.bottom - bounds.top));
  }
  bool PumpUntil(const std::function<bool()>& done, int milliseconds) override {
    return ::PumpUntil(done, static_cast<DWORD>(milliseconds));
  }

 private:
  ui::CWnd owner_;
  bool created_ = false;
};

[[maybe_unused]] const bool kConformanceRegistered = web::conformance::RegisterEngineCases(
    {true}, []() -> std::unique_ptr<web::conformance::EngineDriver> {
      if (std::getenv("TAMSEL_WEBVIEW2_CHILD")) return nullptr;
      auto driver = std::make_unique<FakeRuntimeDriver>();
      if (!driver->Created()) return nullptr;
      return driver;
    });

// ---- the engine's own behaviour

struct Recorded {
  std::string kind;
  std::string url;
  bool topLevel = false;
  std::string cause;
};

class WebView2Engine : public ::testing::Test, public web::IBrowserEventSink {
 protected:
  void SetUp() override {
    if (std::getenv("TAMSEL_WEBVIEW2_CHILD")) GTEST_SKIP() << "a start-up failure's process";
    ASSERT_TRUE(UiReady());
    ASSERT_TRUE(Started());
    ASSERT_TRUE(owner_.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr));
    ClearFakeCalls();
    ASSERT_TRUE(browser_.Create("", kChildVisible, {10, 20, 410, 320}, &owner_, 150));
    browser_.SetEventSink(this);
    hosts_.AddAddress(kPage);
    browser_.SetOperatorHosts(&hosts_);
    external_.AddMethod("record", 100, [this](const web::Arguments& arguments) {
      calls_.push_back(arguments);
      return web::CallReply{};
    });
  }
  void TearDown() override {
    browser_.DestroyWindow();
    owner_.DestroyWindow();
  }

  void OnBeforeNavigate(web::CWebBrowser&, web::BeforeNavigateEvent& event) override {
    events_.push_back({"before", event.url, true, ""});
    if (event.url.find("gamemarker") != std::string::npos) event.cancel = true;
  }
  void OnNavigateComplete(web::CWebBrowser&, const web::FrameEvent& event) override {
    events_.push_back({"navigate", event.url, event.topLevel, ""});
  }
  void OnDocumentComplete(web::CWebBrowser&, const web::FrameEvent& event) override {
    events_.push_back({"complete", event.url, event.topLevel, ""});
    if (event.topLevel && event.frame) lastDocument_ = event.frame->GetDocument();
    if (!event.topLevel && event.frame) frameDocument_ = event.frame->GetDocument();
  }
  void OnNavigateError(web::CWebBrowser&, const web::NavigateErrorEvent& event) override {
    events_.push_back({"error", event.url, true, event.cause});
  }
  void OnNewWindow(web::CWebBrowser&, const web::NewWindowEvent& event) override {
    events_.push_back({"new-window", event.url, event.userGesture, ""});
  }
  void OnPageFullScreenChanged(web::CWebBrowser&, bool entered) override {
    events_.push_back({"full-screen", "", entered, ""});
  }

  bool Saw(const std::string& kind, const std::string& url) const {
    for (const Recorded& e : events_) {
      if (e.kind == kind && e.url == url) return true;
    }
    return false;
  }
  bool Load(const std::string& url) {
    const int before = Completions();
    return browser_.Navigate(url) && PumpUntil([before] { return Completions() > before; });
  }
  void Hooked() {
    browser_.SetExternal(&external_);
    ASSERT_TRUE(browser_.HookUIController());
    ASSERT_TRUE(browser_.SetSilent(true));
    ASSERT_TRUE(Load(kPage));
  }

  ui::CWnd owner_;
  web::CWebBrowserEx browser_{web::webview2::Engine()};
  web::OperatorHosts hosts_;
  web::ExternalObject external_;
  std::vector<web::Arguments> calls_;
  std::vector<Recorded> events_;
  std::shared_ptr<web::Document> lastDocument_;
  std::shared_ptr<web::Document> frameDocument_;
};

TEST_F(WebView2Engine, AsksTheRuntimeForAViewWithoutTheBrowsersOwnFeatures) {
  const std::wstring calls = FakeCalls();
  // Made in the host window at its size, shown.
  EXPECT_TRUE(Contains(calls, L"CreateCoreWebView2Controller")) << calls;
  EXPECT_TRUE(Contains(calls, L"put_Bounds 0,0,400,300")) << calls;
  EXPECT_TRUE(Contains(calls, L"put_IsVisible 1")) << calls;
  for (const wchar_t* setting :
       {L"put_AreDefaultContextMenusEnabled 0", L"put_IsZoomControlEnabled 0", L"put_AreDevToolsEnabled 0",
        L"put_IsStatusBarEnabled 0", L"put_IsBuiltInErrorPageEnabled 0", L"put_AreHostObjectsAllowed 0",
        L"put_AreBrowserAcceleratorKeysEnabled 0", L"put_IsPinchZoomEnabled 0"}) {
    EXPECT_TRUE(Contains(calls, setting)) << setting;
  }
  for (const wchar_t* event :
       {L"add_NavigationStarting", L"add_FrameNavigationStarting", L"add_NavigationCompleted", L"add_ProcessFailed",
        L"add_WebMessageReceived", L"add_NewWindowRequested", L"add_ContainsFullScreenElementChanged",
        L"add_FrameCreated", L"add_DownloadStarting", L"add_ScriptDialogOpening"}) {
    EXPECT_TRUE(Contains(calls, event)) << event;
  }
  ASSERT_TRUE(browser_.SetSilent(true));
  EXPECT_TRUE(Contains(FakeCalls(), L"put_AreDefaultScriptDialogsEnabled 0"));
  // The host style sheet runs in every document.
  ASSERT_TRUE(Load(kPage));
  EXPECT_TRUE(Contains(DocumentScripts(), L"overflow: hidden"));
}

// The pages at the window's scale: the view is made at it with the runtime's own detection of
// the monitor's off, follows each DPI change of its window (a synthetic WM_DPICHANGED: this
// machine has one screen) and keeps its bounds in device pixels.
TEST_F(WebView2Engine, TheViewTakesTheWindowsScale) {
  auto scale = [](bool* detects) {
    return FakeExport<double (*)(bool, bool*)>("FakeWebView2_RasterizationScale")(false, detects);
  };
  bool detects = true;
  const HWND top = ui::win32::NativeHandle(owner_);
  EXPECT_DOUBLE_EQ(scale(&detects), ui::win32::WindowScale(top));
  EXPECT_FALSE(detects);
  EXPECT_TRUE(Contains(FakeCalls(), L"put_ShouldDetectMonitorScaleChanges 0")) << FakeCalls();
  const struct {
    unsigned dpi;
    double scale;
  } changes[] = {{144, 1.5}, {192, 2.0}, {96, 1.0}};
  for (const auto& change : changes) {
    SCOPED_TRACE(change.dpi);
    RECT suggested{0, 0, static_cast<LONG>(800 * change.scale), static_cast<LONG>(600 * change.scale)};
    SendMessageW(top, WM_DPICHANGED, MAKEWPARAM(change.dpi, change.dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_DOUBLE_EQ(scale(nullptr), change.scale);
    const RECT bounds = Bounds(false);
    EXPECT_EQ(bounds.right - bounds.left, static_cast<LONG>(400 * change.scale));
    EXPECT_EQ(bounds.bottom - bounds.top, static_cast<LONG>(300 * change.scale));
  }
}

// A runtime without the view's scale (ICoreWebView2Controller3) still shows the page: the view
// is made, at the runtime's own scale, and the lack is traced.
TEST_F(WebView2Engine, ARuntimeWithoutTheViewsScaleStillShowsThePage) {
  SetEnvironmentVariableA("TAMSEL_FAKE_WEBVIEW2_FAIL", "controller3");
  FakeExport<double (*)(bool, bool*)>("FakeWebView2_RasterizationScale")(true, nullptr);
  web::CWebBrowserEx older(web::webview2::Engine());
  const bool made = older.Create("", kChildVisible, {10, 20, 410, 320}, &owner_, 151);
  SetEnvironmentVariableA("TAMSEL_FAKE_WEBVIEW2_FAIL", nullptr);
  ASSERT_TRUE(made);
  bool detects = false;
  EXPECT_DOUBLE_EQ(FakeExport<double (*)(bool, bool*)>("FakeWebView2_RasterizationScale")(false, &detects), 1.0);
  EXPECT_TRUE(detects) << "left to the runtime";
  EXPECT_TRUE(older.Navigate(kPage));
  older.DestroyWindow();
}

// One environment for the process, made with our options: sound without a click, the user
// data folder owner-only.
TEST_F(WebView2Engine, StartsOneEnvironmentWithItsFolderAndOptions) {
  const std::wstring calls = FakeCalls();
  EXPECT_FALSE(Contains(calls, L"CreateWebViewEnvironmentWithOptionsInternal")) << "a second environment";
  web::CWebBrowserEx second(web::webview2::Engine());
  ASSERT_TRUE(second.Create("", kChildVisible, {0, 0, 100, 100}, &owner_, 151));
  EXPECT_FALSE(Contains(FakeCalls(), L"CreateWebViewEnvironmentWithOptionsInternal"));
  second.DestroyWindow();

  // Once, with the installed runtime (true, 0), the folder and sound without a click.
  const std::wstring made = FakeExport<const wchar_t* (*)()>("FakeWebView2_EnvironmentCalls")();
  EXPECT_EQ(made, L"CreateWebViewEnvironmentWithOptionsInternal 1 0 " + UserDataFolder() +
                      L" --autoplay-policy=no-user-gesture-required\n");

  const DWORD attributes = GetFileAttributesW(UserDataFolder().c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  // Its DACL (protected, the user alone, inherited) cannot be read back here: Wine 8 answers
  // for a folder with a DACL made from the Unix mode bits, whatever the folder was made with.
}

TEST_F(WebView2Engine, NavigationCancelAndCompletionReachTheOwner) {
  ASSERT_TRUE(Load(kPage));
  EXPECT_TRUE(Saw("before", kPage));
  EXPECT_TRUE(Saw("navigate", kPage));
  EXPECT_TRUE(Saw("complete", kPage));
  ASSERT_TRUE(lastDocument_);

  events_.clear();
  const std::string marker = "http://game.example.test/enter?gamemarker=1";
  ASSERT_TRUE(browser_.Navigate(marker));
  ASSERT_TRUE(PumpUntil([&] { return Saw("before", marker); }));
  PumpUntil([] { return false; }, 200);
  EXPECT_TRUE(Contains(FakeCalls(), L"put_Cancel 1"));
  EXPECT_FALSE(Saw("complete", marker));
  EXPECT_FALSE(Saw("error", marker)) << "a cancelled navigation is no failure";
}

TEST_F(WebView2Engine, AFailedPageIsReportedWithItsCause) {
  FakeExport<void (*)(const wchar_t*, int)>("FakeWebView2_FailNavigationsTo")(L"refused.example.test", 12);
  const std::string url = "http://refused.example.test/";
  ASSERT_TRUE(browser_.Navigate(url));
  ASSERT_TRUE(PumpUntil([&] { return Saw("error", url); }));
  EXPECT_EQ(events_.back().cause, "cannot connect");
  EXPECT_FALSE(Saw("complete", url));
}

// The client's own page is a document at about:blank, with no window.external.
TEST_F(WebView2Engine, TheClientsPageIsADocumentAtAboutBlank) {
  browser_.SetExternal(&external_);
  ASSERT_TRUE(browser_.HookUIController());
  ASSERT_TRUE(browser_.Engine()->ShowPage("<p>failed</p>"));
  ASSERT_TRUE(PumpUntil([&] { return Saw("complete", "about:blank"); }));
  EXPECT_TRUE(Saw("before", "about:blank"));
  EXPECT_TRUE(Contains(FakeCalls(), L"NavigateToString <p>failed</p>"));
  EXPECT_FALSE(Saw("error", "about:blank"));
  // The script runs there too, but its own rule leaves a document that is not http/https out,
  // and no message from it would pass the client's check (MessagesRunOnlyFromTheOperatorsDocuments).
  EXPECT_TRUE(Contains(DocumentScripts(), L"location.protocol !== 'http:'"));
}

// Any document can post; only the operator's documents, top level or in a frame, reach the
// object, by the sender's address the browser gives.
TEST_F(WebView2Engine, MessagesRunOnlyFromTheOperatorsDocuments) {
  Hooked();
  const int frame = FakeExport<int (*)()>("FakeWebView2_CreateFrame")();
  ASSERT_GE(frame, 0);
  EXPECT_TRUE(Contains(FakeCalls(), L"frame add_WebMessageReceived"));
  struct Sender {
    const wchar_t* source;
    int frame;
    bool runs;
  };
  const Sender senders[] = {
      {L"http://game.example.test/page.html", -1, true},
      {L"https://game.example.test:8443/x", -1, true},
      {L"http://game.example.test/frame.html", frame, true},
      {L"http://advert.example.com/", -1, false},
      {L"http://advert.example.com/frame.html", frame, false},
      {L"http://game.example.test.evil.com/", frame, false},
      {L"file:///C:/game.example.test/x.html", -1, false},
      {L"about:blank", frame, false},
  };
  size_t expected = 0;
  for (const Sender& sender : senders) {
    PostFrom(sender.source, Message("record", {web::Value::String("x")}), sender.frame);
    if (sender.runs) ++expected;
    EXPECT_EQ(calls_.size(), expected) << ::win32::Narrow(sender.source, CP_UTF8);
  }
  // Malformed or oversized messages and unknown methods run nothing.
  for (const std::wstring& bad : {std::wstring(L"record"), std::wstring(L"M6:record s5:ab"), std::wstring(L"M3:nop"),
                                  Message("record", web::Arguments(65, web::Value::Int(1))),
                                  Message("record", {web::Value::String(std::string(70000, 'a'))})}) {
    PostFrom(L"http://game.example.test/", bad);
  }
  EXPECT_EQ(calls_.size(), expected);

  // A frame that is gone runs nothing, whatever still arrives in its name.
  FakeExport<void (*)(int)>("FakeWebView2_DestroyFrame")(frame);
  PostFrom(L"http://game.example.test/frame.html", Message("record", {}), frame);
  EXPECT_EQ(calls_.size(), expected);

  // Unhooked means gone, for documents that kept their window.external too.
  browser_.UnhookUIController();
  PostFrom(L"http://game.example.test/", Message("record", {}));
  EXPECT_EQ(calls_.size(), expected);
}

TEST_F(WebView2Engine, PageCallsFindAndCallFunctionsAndTimeOut) {
  Hooked();
  auto answer = FakeExport<void (*)(const wchar_t*, const wchar_t*)>("FakeWebView2_AnswerScript");
  answer(L"typeof window[\"tick\"]", L"{\"t\":\"b\",\"v\":true}");
  answer(L"window[\"tick\"](\"10\", \"20\", \"0\")", L"{\"t\":\"s\",\"v\":\"done \\u4e2d\"}");
  answer(L"typeof window[\"stuck\"]", L"{\"t\":\"b\",\"v\":true}");
  answer(L"window[\"stuck\"](", nullptr);  // never answers
  answer(L"typeof window[\"missing\"]", L"{\"t\":\"error\",\"v\":\"ReferenceError: Can't find variable: missing\"}");

  web::CWebPage page;
  ASSERT_TRUE(page.AttachDocument(browser_.GetDocument()));
  web::Value result;
  char parameters[] = "10,20,0";
  EXPECT_TRUE(page.CallFunction("tick", &result, parameters));
  EXPECT_EQ(result, web::Value::String("done \xD6\xD0"));

  EXPECT_FALSE(page.CallFunction("missing", nullptr, nullptr));
  EXPECT_EQ(page.ErrorText(), "JSCall Error:\nReferenceError: Can't find variable: missing");

  const DWORD start = GetTickCount();
  EXPECT_FALSE(page.CallFunction("stuck", nullptr, nullptr));
  EXPECT_LT(GetTickCount() - start, 20000u);

  // A held document answers nothing once another replaces it.
  std::shared_ptr<web::Document> old = browser_.GetDocument();
  ASSERT_TRUE(Load(kPage));
  EXPECT_EQ(old->Script(), nullptr);
}

// A frame the view named has a document of its own for page calls, run in that frame; a frame
// it did not name (inside another frame) completes without one.
TEST_F(WebView2Engine, FramesTheViewNamesHaveTheirOwnDocument) {
  Hooked();
  const int frame = FakeExport<int (*)()>("FakeWebView2_CreateFrame")();
  const std::string url = "http://game.example.test/game-frame.html";
  FakeExport<void (*)(const wchar_t*, int)>("FakeWebView2_FrameNavigatesIn")(::win32::Wide(url).c_str(), frame);
  ASSERT_TRUE(PumpUntil([&] { return Saw("complete", url); }));
  ASSERT_TRUE(frameDocument_);

  auto answer = FakeExport<void (*)(const wchar_t*, const wchar_t*)>("FakeWebView2_AnswerScript");
  answer(L"typeof window[\"inFrame\"]", L"{\"t\":\"b\",\"v\":true}");
  answer(L"window[\"inFrame\"](\"7\")", L"{\"t\":\"i\",\"v\":49}");
  web::CWebPage page;
  ASSERT_TRUE(page.AttachDocument(frameDocument_));
  ClearFakeCalls();
  web::Value result;
  char parameters[] = "7";
  EXPECT_TRUE(page.CallFunction("inFrame", &result, parameters));
  EXPECT_EQ(result, web::Value::Int(49));
  EXPECT_TRUE(Contains(FakeCalls(), L"frame ExecuteScript")) << FakeCalls();
  EXPECT_FALSE(Contains(FakeCalls(), L"\nExecuteScript")) << "ran in the top document";

  // The frame's next document replaces it; a gone frame's answers nothing.
  std::shared_ptr<web::Document> held = frameDocument_;
  FakeExport<void (*)(const wchar_t*, int)>("FakeWebView2_FrameNavigatesIn")(L"http://game.example.test/next.html", frame);
  ASSERT_TRUE(PumpUntil([&] { return Saw("complete", "http://game.example.test/next.html"); }));
  EXPECT_EQ(held->Script(), nullptr);
  ASSERT_TRUE(frameDocument_);
  EXPECT_NE(frameDocument_->Script(), nullptr);
  FakeExport<void (*)(int)>("FakeWebView2_DestroyFrame")(frame);
  EXPECT_EQ(frameDocument_->Script(), nullptr);

  frameDocument_.reset();
  FakeExport<void (*)(const wchar_t*)>("FakeWebView2_FrameNavigates")(L"http://game.example.test/nested.html");
  ASSERT_TRUE(PumpUntil([&] { return Saw("complete", "http://game.example.test/nested.html"); }));
  EXPECT_FALSE(frameDocument_);
}

TEST_F(WebView2Engine, DownloadsNewWindowsAndDialogsStayOutOfTheGame) {
  Hooked();
  FakeExport<void (*)()>("FakeWebView2_StartDownload")();
  EXPECT_TRUE(Contains(FakeCalls(), L"download put_Cancel 1"));

  // Refused without a gesture, and for anything but http/https: never a window of its own.
  auto newWindow = FakeExport<void (*)(const wchar_t*, bool)>("FakeWebView2_RequestNewWindow");
  ClearFakeCalls();
  newWindow(L"http://forum.example.test/", false);
  newWindow(L"https://recharge.example.test/", true);
  EXPECT_EQ(FakeCalls(), L"put_Handled 1\nput_Handled 1\n");
  // The owner hears each with its gesture (the game window's rule opens the player's browser).
  ASSERT_GE(events_.size(), 2u);
  EXPECT_EQ(events_[events_.size() - 2].url, "http://forum.example.test/");
  EXPECT_FALSE(events_[events_.size() - 2].topLevel);
  EXPECT_EQ(events_.back().url, "https://recharge.example.test/");
  EXPECT_TRUE(events_.back().topLevel);

  ClearFakeCalls();
  FakeExport<void (*)(int)>("FakeWebView2_OpenDialog")(3);  // before unload: let go
  FakeExport<void (*)(int)>("FakeWebView2_OpenDialog")(1);  // confirm: not accepted (false)
  EXPECT_EQ(FakeCalls(), L"dialog Accept\n");
}

// The page's own full screen, both ways; the client's command asks the page to leave it.
TEST_F(WebView2Engine, ThePagesOwnFullScreenReachesTheOwner) {
  Hooked();
  EXPECT_FALSE(browser_.Engine()->ExitPageFullScreen()) << "not in full screen";
  auto full = FakeExport<void (*)(bool)>("FakeWebView2_SetFullScreen");
  full(true);
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back().kind, "full-screen");
  EXPECT_TRUE(events_.back().topLevel);
  ClearFakeCalls();
  EXPECT_TRUE(browser_.Engine()->ExitPageFullScreen());
  EXPECT_TRUE(Contains(FakeCalls(), L"ExecuteScript document.exitFullscreen()"));
  full(false);
  EXPECT_EQ(events_.back().kind, "full-screen");
  EXPECT_FALSE(events_.back().topLevel);
}

TEST_F(WebView2Engine, ClearingTheCacheAsksTheRuntime) {
  EXPECT_EQ(web::webview2::ClearCache(), 0);
  EXPECT_TRUE(Contains(FakeCalls(), L"CallDevToolsProtocolMethod Network.clearBrowserCache {}")) << FakeCalls();
  PumpUntil([] { return false; }, 50);  // its answer finds nothing to do
}

// The page's process ending shows the failure page; the browser process ending takes the
// view with it, and the next page makes a new one.
TEST_F(WebView2Engine, AFailedProcessShowsTheFailurePage) {
  Hooked();
  auto fail = FakeExport<void (*)(int)>("FakeWebView2_FailProcess");
  fail(1);  // the page's process
  ASSERT_TRUE(PumpUntil([&] { return Saw("error", kPage); }));
  EXPECT_EQ(events_.back().cause, "web process ended: page process exited");

  events_.clear();
  fail(3);  // a frame's: the runtime's own business
  EXPECT_TRUE(events_.empty());

  ClearFakeCalls();
  fail(0);  // the browser process
  ASSERT_TRUE(PumpUntil([&] { return Saw("error", kPage); }));
  EXPECT_EQ(events_.back().cause, "web process ended: browser process exited");
  EXPECT_TRUE(Contains(FakeCalls(), L"Close"));
  ASSERT_TRUE(browser_.Engine()->ShowPage("<p>failed</p>"));
  const std::wstring calls = FakeCalls();
  EXPECT_TRUE(Contains(calls, L"CreateWebViewEnvironmentWithOptionsInternal")) << calls;
  EXPECT_TRUE(Contains(calls, L"NavigateToString")) << calls;
  ASSERT_TRUE(PumpUntil([&] { return Saw("complete", "about:blank"); }));
  // The new view's documents get the hooked object's script, as the old one's did.
  EXPECT_TRUE(Contains(DocumentScripts(), L"window.external = external"));
  ASSERT_TRUE(Load(kPage));
  EXPECT_EQ(ExternalOf("record"), web::conformance::ExternalOutcome::kCalled);
}

// ---- start-up failures: the engine refuses to be made, so the client takes the control.

struct StartFailure {
  const char* step;    // TAMSEL_FAKE_WEBVIEW2_FAIL
  bool environment;    // whether the environment still starts
  const char* reason;  // part of StartEnvironment's reason
};

const StartFailure kStartFailures[] = {
    {"none", false, "not installed"},  // no runtime registered
    {"entry", false, "the environment did not start"},
    {"environment", false, "the environment failed"},
    {"controller", true, ""},
    {"frames", true, ""},  // a runtime without ICoreWebView2_4
};

// Run in a child process per failure.
TEST(WebView2Start, ChildProcessCase) {
  const char* step = std::getenv("TAMSEL_WEBVIEW2_CHILD");
  if (!step) GTEST_SKIP() << "run by FailsAtEachStep";
  const StartFailure* failure = nullptr;
  for (const StartFailure& f : kStartFailures) {
    if (std::string(f.step) == step) failure = &f;
  }
  ASSERT_NE(failure, nullptr);
  ASSERT_TRUE(UiReady());
  InstallRuntime();
  if (std::string(step) == "none") ClearRegistrations();
  web::webview2::SetUserDataFolder(::win32::Narrow(UserDataFolder(), CP_UTF8));
  std::string why;
  EXPECT_EQ(web::webview2::StartEnvironment(why), failure->environment) << why;
  EXPECT_NE(why.find(failure->reason), std::string::npos) << why;
  ui::CWnd owner;
  ASSERT_TRUE(owner.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr));
  web::CWebBrowserEx browser(web::webview2::Engine());
  EXPECT_FALSE(browser.Create("", kChildVisible, {0, 0, 400, 300}, &owner, 150));
  // The client chose webview2. Without an environment it takes the control at its first page,
  // for the whole run, and the page opens; with one, WebView2 stays chosen (a view that cannot
  // be made later is that browser's failure, not a switch of engine).
  const web::EngineFactory& client = web::ClientEngine().Configured({"webview2", std::nullopt, std::nullopt, "demo"});
  EXPECT_STREQ(client.Name(), "webview2");  // not chosen before the first page
  web::CWebBrowserEx page(client);
  EXPECT_EQ(page.Create("", kChildVisible, {0, 0, 400, 300}, &owner, 151), !failure->environment);
  EXPECT_STREQ(client.Name(), failure->environment ? "webview2" : "webbrowser");
  if (!failure->environment) {
    EXPECT_NE(web::win32::PartsOf(page.Engine()).site, nullptr);
  }
  page.DestroyWindow();
  // Asked once per run: the second browser does not try again.
  if (!failure->environment) {
    std::string again;
    EXPECT_FALSE(web::webview2::StartEnvironment(again));
    EXPECT_EQ(again, why);
  }
  owner.DestroyWindow();
}

TEST(WebView2Start, FailsAtEachStep) {
  if (std::getenv("TAMSEL_WEBVIEW2_CHILD")) GTEST_SKIP();
  InstallRuntime();
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  for (const StartFailure& failure : kStartFailures) {
    SCOPED_TRACE(failure.step);
    SetEnvironmentVariableA("TAMSEL_WEBVIEW2_CHILD", failure.step);
    SetEnvironmentVariableA("TAMSEL_FAKE_WEBVIEW2_FAIL", failure.step);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=WebView2Start.ChildProcessCase";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    WaitForSingleObject(process.hProcess, 120000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u);
  }
  SetEnvironmentVariableA("TAMSEL_WEBVIEW2_CHILD", nullptr);
  SetEnvironmentVariableA("TAMSEL_FAKE_WEBVIEW2_FAIL", nullptr);
  Register(Hive::kMachine, View::k32, InstallRuntime());  // as the other tests found it
}

// The client's engine with the control chosen (or nothing said): the control, and WebView2
// never started for it.
TEST(WebView2Start, TheControlUnlessWebView2IsChosen) {
  if (std::getenv("TAMSEL_WEBVIEW2_CHILD")) GTEST_SKIP();
  for (const char* choice : {"", "control", "chromium"}) {
    EXPECT_STREQ(web::ClientEngine().Configured({choice, std::nullopt, std::nullopt, "demo"}).Name(), "webbrowser")
        << choice;
  }
}

}  // namespace
