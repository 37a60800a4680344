// CWebBrowserEx on the WebBrowser control through the window framework, under Wine: the owners'
// set-up order, the undrawn state, hooking and window.external as the control's documents would
// see them, and a navigation the owner cancels.
#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/web/ValuePrinter.h"
#include "ui/Messages.h"
#include "ui/WindowPeer.h"
#include "ui/Wnd.h"
#include "web/win32/BrowserCom.h"
#include "web/win32/BrowserSite.h"
#include "web/win32/BrowserUIController.h"
#include "web/win32/BrowserWin32.h"
#include "ui/win32/Win32Native.h"
#include "web/CWebBrowserEx.h"
#include "web/ExternalObject.h"

namespace {

constexpr std::uint32_t kChildVisible = ui::style::kChild | ui::style::kVisible;

bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 5000) {
  const DWORD end = GetTickCount() + milliseconds;
  while (!done()) {
    if (static_cast<LONG>(GetTickCount() - end) >= 0) return false;
    ui::backend::PumpMessages(false);
    Sleep(5);
  }
  return true;
}

class BrowserEngine : public ::testing::Test, public web::IBrowserEventSink {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(ui::backend::InitializeUi()); }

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
    event.cancel = event.url.find("gamemarker") != std::string::npos;
  }

  std::string Location() {
    web::win32::Bstr location;
    parts_.site->Browser()->get_LocationURL(location.Receive());
    return web::win32::Cp936FromBstr(location.get());
  }

  ui::CWnd owner_;
  web::CWebBrowserEx browser_;
  web::win32::EngineParts parts_;
  std::vector<std::string> before_;
};

TEST_F(BrowserEngine, TheControlSitsInTheHostWindowAndStaysUndrawnUntilRevealed) {
  HWND host = ui::win32::NativeHandle(browser_);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(parts_.site->Host(), host);
  ASSERT_NE(GetWindow(host, GW_CHILD), nullptr);

  EXPECT_TRUE(browser_.SetWidth(0));
  EXPECT_TRUE(browser_.SetHeight(0));
  browser_.SetRedraw(false);
  EXPECT_EQ(browser_.GetWindowRect().Width(), 0);
  EXPECT_EQ(browser_.GetWindowRect().Height(), 0);

  EXPECT_TRUE(browser_.Navigate("about:blank"));
  EXPECT_TRUE(browser_.HookUIController());
  EXPECT_TRUE(browser_.SetSilent(true));

  EXPECT_TRUE(browser_.SetWidth(400));
  EXPECT_TRUE(browser_.SetHeight(300));
  browser_.SetRedraw(true);
  EXPECT_EQ(browser_.GetWindowRect().Width(), 400);
  EXPECT_EQ(browser_.GetWindowRect().Height(), 300);
  RECT control{};
  GetClientRect(GetWindow(host, GW_CHILD), &control);
  EXPECT_EQ(control.right, 400);
  EXPECT_EQ(control.bottom, 300);
  VARIANT_BOOL silent = VARIANT_FALSE;
  parts_.site->Browser()->get_Silent(&silent);
  EXPECT_EQ(silent, VARIANT_TRUE);
}

TEST_F(BrowserEngine, HookingConnectsTheControllerAndTheDocumentsGetTheExternalObjectSet) {
  web::ExternalObject external;
  int calls = 0;
  external.AddMethod("getNewMsg", 102, [&calls](const web::Arguments&) {
    ++calls;
    return web::CallReply{};
  });
  EXPECT_EQ(parts_.controller->ConnectedBrowser(), nullptr);
  browser_.SetExternal(&external);
  ASSERT_TRUE(browser_.HookUIController());
  EXPECT_EQ(parts_.controller->ConnectedBrowser(), parts_.site->Browser());
  EXPECT_NE(parts_.controller->Cookie(), 0u);

  // What a document gets when its script touches window.external.
  IDispatch* page = nullptr;
  ASSERT_EQ(parts_.controller->GetExternal(&page), S_OK);
  std::wstring name = L"getNewMsg";
  LPOLESTR names[] = {name.data()};
  DISPID id = 0;
  ASSERT_EQ(page->GetIDsOfNames(IID_NULL, names, 1, LOCALE_SYSTEM_DEFAULT, &id), S_OK);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(page->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(calls, 1);
  page->Release();

  browser_.SetExternal(nullptr);
  EXPECT_EQ(parts_.controller->GetExternal(&page), E_NOTIMPL);

  browser_.UnhookUIController();
  EXPECT_EQ(parts_.controller->ConnectedBrowser(), nullptr);
  ASSERT_TRUE(browser_.HookUIController());  // and again, as often as the owner wants
  EXPECT_EQ(parts_.controller->ConnectedBrowser(), parts_.site->Browser());
}

TEST_F(BrowserEngine, ABrowserWithoutAControlCannotBeHooked) {
  web::CWebBrowserEx never;
  EXPECT_FALSE(never.HookUIController());
  EXPECT_FALSE(never.Navigate("about:blank"));
  EXPECT_EQ(never.GetDocument(), nullptr);
}

TEST_F(BrowserEngine, TheOwnerCancelsTheNavigationToTheMarker) {
  ASSERT_TRUE(browser_.Navigate("about:blank"));
  ASSERT_TRUE(browser_.HookUIController());
  ASSERT_TRUE(PumpUntil([&] { return before_.size() == 1; }));
  ASSERT_TRUE(browser_.Navigate("http://127.0.0.1:9/enter?gamemarker=1&skey=9"));
  ASSERT_TRUE(PumpUntil([&] { return before_.size() == 2; }));
  EXPECT_EQ(before_[1], "http://127.0.0.1:9/enter?gamemarker=1&skey=9");
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(Location(), "about:blank");
  EXPECT_EQ(browser_.GetDocument(), nullptr);  // no document ever loads under Wine
}

}  // namespace
