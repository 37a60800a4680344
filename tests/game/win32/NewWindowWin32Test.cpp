// A game page's new window on the Win32 backend under Wine: the game window for real, the
// WebBrowser control's NewWindow3 fired at its browser as the control fires it (with the flag
// that says a click or key led to it, or without), and the player's click reaching the window
// through the message loop as the platform delivers it.
// The portable headers come before <windows.h>, whose macros would rename their members.
#include "game/CGameDialog.h"
#include "sys/Browser.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SamplePackage.h"
#include "ui/App.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>

#include "sys/win32/Text.h"
#include "ui/win32/Win32Native.h"
#include "web/win32/BrowserCom.h"
#include "web/win32/BrowserSite.h"
#include "web/win32/BrowserWin32.h"

namespace {

constexpr char kRecharge[] = "http://pay.example.test/recharge?a=1&b=2";

class NewWindowWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::PumpPendingMessages();  // the framework's window classes, once for the program
    sys::SetUrlOpenerForTests([this](const std::string& url) {
      opened_.push_back(url);
      return true;
    });
    run_ = fixtures::MakeSampleRun(web::win32::ControlEngine(), [](config::SkinConfig& config) {
      config.urlplatform = "http://127.0.0.1:9/api/platform";  // nothing answers
    });
    dialog_ = std::make_unique<CGameDialog>(*run_);
    ASSERT_TRUE(dialog_->SetStartAddress("http://127.0.0.1:9/game/enter?skey=42"));
    app_.SetMainWindow(dialog_.get());
    ASSERT_TRUE(dialog_->Create());
    ui::PumpPendingMessages();
  }

  void TearDown() override {
    dialog_.reset();
    app_.SetMainWindow(nullptr);
    sys::SetUrlOpenerForTests(nullptr);
  }

  // NewWindow3 (ppDisp, Cancel, dwFlags, bstrUrlContext, bstrUrl) at the browser's event sink;
  // NWMF_USERINITED (2) when a click or key led to it. Returns whether the control was told to
  // cancel its window.
  bool FireNewWindow3(const std::string& url, bool userInitiated) {
    const web::win32::EngineParts parts = web::win32::PartsOf(dialog_->Browser()->Engine());
    EXPECT_NE(parts.site, nullptr);
    if (!parts.site) return false;
    web::win32::ComPtr<IDispatch> sink;
    EXPECT_EQ(parts.site->QueryInterface(__uuidof(DWebBrowserEvents2), reinterpret_cast<void**>(sink.Receive())),
              S_OK);
    web::win32::Bstr address(::win32::Wide(url)), context(L"http://127.0.0.1:9/game/enter?skey=42");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    IDispatch* window = nullptr;
    VARIANT args[5];
    for (VARIANT& a : args) VariantInit(&a);
    V_VT(&args[0]) = VT_BSTR;
    V_BSTR(&args[0]) = address.get();
    V_VT(&args[1]) = VT_BSTR;
    V_BSTR(&args[1]) = context.get();
    V_VT(&args[2]) = VT_I4;
    V_I4(&args[2]) = userInitiated ? 0x2 | 0x4 : 0x4;  // NWMF_FIRST always
    V_VT(&args[3]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&args[3]) = &cancel;
    V_VT(&args[4]) = VT_BYREF | VT_DISPATCH;
    V_DISPATCHREF(&args[4]) = &window;
    DISPPARAMS params{args, nullptr, 5, 0};
    EXPECT_EQ(sink->Invoke(web::win32::dispid::kNewWindow3, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr,
                           nullptr),
              S_OK);
    EXPECT_EQ(window, nullptr);
    return cancel == VARIANT_TRUE;
  }

  // A click of the player on the page: the messages go through the thread's message loop, as
  // the control's own window gets them.
  void ClickPage() {
    HWND browser = ui::win32::NativeHandle(dialog_->Browser());
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(PostMessageW(browser, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20)));
    ASSERT_TRUE(PostMessageW(browser, WM_LBUTTONUP, 0, MAKELPARAM(20, 20)));
    ui::PumpPendingMessages();
  }

  ui::CWinApp app_;
  std::unique_ptr<session::RunState> run_;
  std::unique_ptr<CGameDialog> dialog_;
  std::vector<std::string> opened_;
};

TEST_F(NewWindowWin32, NewWindow3OpensThePlayersBrowserOncePerClickAndNeverWithoutTheFlag) {
  EXPECT_TRUE(FireNewWindow3(kRecharge, true));
  EXPECT_TRUE(opened_.empty()) << "the flag, but no click reached the window";

  ClickPage();
  EXPECT_TRUE(FireNewWindow3("http://ads.example.test/popup", false));
  EXPECT_TRUE(opened_.empty()) << "no flag: no click led to it";
  EXPECT_TRUE(FireNewWindow3(kRecharge, true));
  EXPECT_TRUE(FireNewWindow3("http://pay.example.test/second", true));
  EXPECT_EQ(opened_, (std::vector<std::string>{kRecharge})) << "one per click";

  ClickPage();
  EXPECT_TRUE(FireNewWindow3("https://forum.example.test/", true));
  EXPECT_EQ(opened_, (std::vector<std::string>{kRecharge, "https://forum.example.test/"}));
}

}  // namespace
