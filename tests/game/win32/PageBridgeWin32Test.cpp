// The page bridge on the Win32 backend under Wine: the game window for real, its
// window.external reached as a page reaches it (IDispatch::Invoke with the argument array in the
// platform's order, last script argument first), and the GM chat window drawn with its controls,
// read back from the screen and kept as an artifact (TAMSEL_ARTIFACTS).
// The portable headers come before <windows.h>, whose macros would rename their members.
#include "game/CGmChatWnd.h"
#include "game/CGameDialog.h"
#include "game/GameDialogCallback.h"
#include "game/TitleButtonRules.h"
#include "tests/support/Fixtures.h"
#include "tests/support/SamplePackage.h"
#include "ui/App.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <oleauto.h>

#include "ui/win32/Win32Native.h"
#include "web/win32/BrowserExternal.h"
#include "web/win32/BrowserWin32.h"

// <windows.h> maps GetWindowText to its A or W function; here it is CWnd's own.
#undef GetWindowText

namespace {


// A script argument as the engine passes it.
struct Arg {
  VARIANT v;
  static Arg Text(const wchar_t* text) {
    Arg a;
    VariantInit(&a.v);
    V_VT(&a.v) = VT_BSTR;
    V_BSTR(&a.v) = SysAllocString(text);
    return a;
  }
  static Arg Number(int value) {  // what script passes for a number
    Arg a;
    VariantInit(&a.v);
    V_VT(&a.v) = VT_I4;
    V_I4(&a.v) = value;
    return a;
  }
  static Arg HostInt(int value) {  // VT_INT: never from script, only from a native caller
    Arg a;
    VariantInit(&a.v);
    V_VT(&a.v) = VT_INT;
    V_INT(&a.v) = value;
    return a;
  }
};

// window.external.<id>(args...) as the script engine makes it: the array holds the arguments
// last first.
HRESULT Invoke(IDispatch* object, DISPID id, std::vector<Arg> scriptOrder, WORD flags = DISPATCH_METHOD) {
  std::vector<VARIANT> platformOrder;
  for (auto it = scriptOrder.rbegin(); it != scriptOrder.rend(); ++it) platformOrder.push_back(it->v);
  DISPPARAMS params{platformOrder.empty() ? nullptr : platformOrder.data(), nullptr,
                    static_cast<UINT>(platformOrder.size()), 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, nullptr, nullptr);
  for (VARIANT& v : platformOrder) VariantClear(&v);
  EXPECT_EQ(V_VT(&result), VT_EMPTY) << "no value goes back to script";
  return hr;
}

DISPID IdOf(IDispatch* object, const wchar_t* name, HRESULT* hr = nullptr) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = -1;
  const HRESULT result = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (hr) *hr = result;
  return id;
}

class PageBridgeWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::PumpPendingMessages();  // the framework's window classes, once for the program
    run_ = fixtures::MakeSampleRun(web::win32::ControlEngine(), [](config::SkinConfig& config) {
      config.urlplatform = "http://127.0.0.1:9/api/platform";  // nothing answers
    });
    dialog_ = std::make_unique<CGameDialog>(*run_);
    dialog_->SetStartAddress("http://127.0.0.1:9/game/enter?skey=42");
    app_.SetMainWindow(dialog_.get());
    ASSERT_TRUE(dialog_->Create());
    // The object the game page is given, as the engine hands it out.
    page_ = web::win32::HostRef<web::win32::ExternalDispatch>::Make(&dialog_->PageCallback());
  }

  void TearDown() override {
    page_.Reset();
    dialog_.reset();
    app_.SetMainWindow(nullptr);
  }

  const config::GameButton& ChatEntry() {
    return dialog_->Entries()[static_cast<std::size_t>(
        dialog_->EntryIndexOf(*dialog_->FindButton(game::buttontype::kGmChat)))];
  }

  ui::CWinApp app_;
  std::unique_ptr<session::RunState> run_;
  std::unique_ptr<CGameDialog> dialog_;
  web::win32::HostRef<web::win32::ExternalDispatch> page_;
};

TEST_F(PageBridgeWin32, NamesAreExact) {
  const struct {
    const wchar_t* name;
    DISPID id;
  } known[] = {{L"JsCallClient", 100}, {L"getGsName", 101}, {L"getNewMsg", 102}, {L"Is360Game", 103}};
  for (const auto& k : known) {
    HRESULT hr = E_FAIL;
    EXPECT_EQ(IdOf(page_.get(), k.name, &hr), k.id);
    EXPECT_EQ(hr, S_OK);
  }
  for (const wchar_t* name : {L"jscallclient", L"GETGSNAME", L"is360game", L"external"}) {
    HRESULT hr = S_OK;
    IdOf(page_.get(), name, &hr);
    EXPECT_TRUE(FAILED(hr));
  }
}

TEST_F(PageBridgeWin32, JsCallClientTakesItsArgumentsInScriptOrder) {
  const std::string base = "Tamsel-Online";
  struct Case {
    const char* what;
    std::vector<Arg> arguments;
    std::string title;
  };
  std::vector<Case> cases;
  cases.push_back({"6 and S12 as strings", {Arg::Text(L"6"), Arg::Text(L"S12")}, base + "-S12"});
  cases.push_back({"the value first (wrong order)", {Arg::Text(L"S13"), Arg::Text(L"6")}, base});
  cases.push_back({"a script number as the code", {Arg::Number(6), Arg::Text(L"S14")}, base});
  cases.push_back({"a host integer as the code", {Arg::HostInt(6), Arg::Text(L"S15")}, base + "-S15"});
  cases.push_back({"a number as the value", {Arg::Text(L"6"), Arg::Number(5)}, base});
  cases.push_back({"Chinese text", {Arg::Text(L"6"), Arg::Text(L"\x4E00\x533A")}, base + "-\xD2\xBB\xC7\xF8"});
  for (Case& c : cases) {
    dialog_->SetTitleText(base);
    EXPECT_EQ(Invoke(page_.get(), 100, std::move(c.arguments)), S_OK) << c.what;
    EXPECT_EQ(dialog_->TitleText(), c.title) << c.what;
  }

  // A property read of the method acts like the call.
  dialog_->SetTitleText(base);
  EXPECT_EQ(Invoke(page_.get(), 100, {Arg::Text(L"6"), Arg::Text(L"S16")}, DISPATCH_PROPERTYGET), S_OK);
  EXPECT_EQ(dialog_->TitleText(), base + "-S16");

  EXPECT_EQ(Invoke(page_.get(), 100, {Arg::Text(L"4"), Arg::Text(L"http://127.0.0.1/help?a=1;b=2")}), S_OK);
  EXPECT_EQ(dialog_->FindButton(game::buttontype::kService)->LinkUrl(), "http://127.0.0.1/help?a=1&b=2");
  EXPECT_EQ(Invoke(page_.get(), 999, {}), S_OK) << "an unknown id";
}

TEST_F(PageBridgeWin32, GmAnnouncementsAndNoGameWindow) {
  EXPECT_EQ(Invoke(page_.get(), 101, {Arg::Text(L"GM")}), S_OK);
  EXPECT_EQ(dialog_->ChatWindow()->GetWindowText(), "GM");
  EXPECT_TRUE(IsWindowVisible(ui::win32::NativeHandle(dialog_->FindButton(game::buttontype::kGmChat))));
  EXPECT_EQ(ChatEntry().width, 28);
  EXPECT_EQ(ChatEntry().x, -540);
  EXPECT_EQ(Invoke(page_.get(), 102, {}), S_OK);
  EXPECT_TRUE(dialog_->IsChatBlinking());
  EXPECT_EQ(Invoke(page_.get(), 103, {}), S_OK);

  // An object with no game window to act on.
  GameDialogCallback orphan(nullptr);
  auto orphanPage = web::win32::HostRef<web::win32::ExternalDispatch>::Make(&orphan);
  for (DISPID id : {101, 102, 103}) EXPECT_EQ(Invoke(orphanPage.get(), id, {Arg::Text(L"x")}), S_FALSE) << id;
  EXPECT_EQ(Invoke(orphanPage.get(), 100, {Arg::Text(L"1")}), S_OK);
  EXPECT_TRUE(dialog_->IsWindow()) << "nothing ended";
}

// The chat window's pixels from the screen, bottom-up rows turned into an RGB picture.
struct Capture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  COLORREF At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
  }
};

Capture Grab(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  Capture c;
  c.width = r.right - r.left;
  c.height = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = c.width;
  info.bmiHeader.biHeight = -c.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, c.width, c.height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const auto* bgra = static_cast<const std::uint8_t*>(bits);
  c.rgb.resize(static_cast<std::size_t>(c.width) * c.height * 3);
  for (std::size_t p = 0; p < static_cast<std::size_t>(c.width) * c.height; ++p) {
    c.rgb[p * 3] = bgra[p * 4 + 2];
    c.rgb[p * 3 + 1] = bgra[p * 4 + 1];
    c.rgb[p * 3 + 2] = bgra[p * 4];
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return c;
}

void Pump(DWORD milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  MSG message;
  while (GetTickCount() < end) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

TEST_F(PageBridgeWin32, ChatWindowIsDrawnWithItsControls) {
  ASSERT_EQ(Invoke(page_.get(), 101, {Arg::Text(L"GM")}), S_OK);
  dialog_->OpenGmChat();
  CGmChatWnd& chat = *dialog_->ChatWindow();
  HWND window = ui::win32::NativeHandle(chat);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(IsWindowVisible(window));
  ASSERT_NE(chat.CloseButton(), nullptr);
  ASSERT_NE(chat.Browser(), nullptr);
  EXPECT_TRUE(IsWindowVisible(ui::win32::NativeHandle(chat.CloseButton())));
  EXPECT_EQ(GetDlgCtrlID(ui::win32::NativeHandle(chat.CloseButton())), 185);
  EXPECT_EQ(GetDlgCtrlID(ui::win32::NativeHandle(chat.Browser())), 170);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump(500);

  const Capture c = Grab(window);
  ASSERT_EQ(c.width, CGmChatWnd::kWidth);
  ASSERT_EQ(c.height, CGmChatWnd::kHeight);
  if (const char* folder = std::getenv("TAMSEL_ARTIFACTS")) {
    fixtures::Png png{c.width, c.height, 2 /* RGB */, 8, {}, {}, {}};
    for (int y = 0; y < c.height; ++y) {
      png.pixels.insert(png.pixels.end(), c.rgb.begin() + static_cast<std::ptrdiff_t>(y) * c.width * 3,
                        c.rgb.begin() + static_cast<std::ptrdiff_t>(y + 1) * c.width * 3);
    }
    std::string path = folder;
    if (!path.empty() && path[0] == '/') path = "Z:" + path;  // a Unix path, seen from Wine
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    fixtures::WriteFile(path + "/game-win32-gmchat.png", fixtures::EncodePng(png));
  }

  const COLORREF frame = RGB(139, 111, 47), background = RGB(82, 7, 11);
  bool frameSeen = false;
  for (int x = 0; x < 4; ++x) frameSeen = frameSeen || c.At(x, 200) == frame;
  EXPECT_TRUE(frameSeen) << "the left edge of the frame";
  EXPECT_EQ(c.At(200, 6), background) << "the title strip";
  // The title text: some pixel of the strip near (10, 10) is neither background nor frame.
  bool text = false;
  for (int y = 10; y < 22 && !text; ++y) {
    for (int x = 10; x < 30 && !text; ++x) text = c.At(x, y) != background && c.At(x, y) != frame;
  }
  EXPECT_TRUE(text) << "the GM's name in the title strip";
  // The close button's picture at (404, 2), 28 x 26.
  bool button = false;
  for (int y = 4; y < 26 && !button; ++y) {
    for (int x = 406; x < 430 && !button; ++x) button = c.At(x, y) != background && c.At(x, y) != frame;
  }
  EXPECT_TRUE(button) << "the close button";
}

}  // namespace
