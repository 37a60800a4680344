// The browser host on WebKitGTK with real pages, under the private Xvfb of run-gui-test.sh:
// window.external and the types of its arguments, page functions called by name, navigations
// cancelled by a marker (also in a frame), per-frame completion, and the host settings a player
// sees (no context menu, no scroll bars, no selection, no dialogs).
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ui/Messages.h"
#include "ui/WindowPeer.h"
#include "ui/Wnd.h"
#include "web/gtk/BrowserView.h"
#include "web/CWebBrowserEx.h"
#include "web/CWebPage.h"
#include "web/ExternalObject.h"
#include "tests/web/ValuePrinter.h"

namespace {

constexpr std::uint32_t kChildVisible = ui::style::kChild | ui::style::kVisible;
constexpr char kMarker[] = "gamemarker";

// The pages: the dev server's when run-gui-test.sh started one, else served from here.
class Pages : public ::testing::Environment {
 public:
  static std::string Url(const std::string& page) { return base_ + "/" + page; }

  void SetUp() override {
    ASSERT_TRUE(ui::backend::InitializeUi()) << "no display";
    if (const char* url = std::getenv("TAMSEL_TEST_PAGES_URL")) {
      base_ = url;
      return;
    }
    server_ = std::make_unique<httplib::Server>();
    ASSERT_TRUE(server_->set_mount_point("/", TAMSEL_WEB_PAGES));
    const int port = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    base_ = "http://127.0.0.1:" + std::to_string(port);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }

  void TearDown() override {
    if (!server_) return;
    server_->stop();
    thread_.join();
  }

 private:
  static std::string base_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
};

std::string Pages::base_;

// Runs the main loop until `done` or the time is up; returns `done()`.
bool RunUntil(const std::function<bool()>& done, int milliseconds = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

void RunFor(int milliseconds) {
  RunUntil([] { return false; }, milliseconds);
}

// Records every call of its one method with its arguments.
class RecordingExternal : public web::ExternalObject {
 public:
  RecordingExternal() {
    AddMethod("record", 100, [this](const web::Arguments& arguments) {
      calls.push_back(arguments);
      return web::CallReply{};
    });
  }
  std::vector<web::Arguments> calls;
};

struct Event {
  std::string kind;  // before, navigated, complete
  std::string url;
  bool top;
};

class BrowserGtk : public ::testing::Test, public web::IBrowserEventSink {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr));
    ASSERT_TRUE(browser_.Create("", kChildVisible, {0, 0, 800, 600}, &owner_, 150));
    browser_.SetEventSink(this);
    view_ = web::gtk::ViewOf(browser_.Engine());
    ASSERT_NE(view_, nullptr);
  }

  void TearDown() override {
    browser_.DestroyWindow();
    owner_.DestroyWindow();
    RunFor(50);
  }

  // The owners' order: blank page, external object, hook, silent, then the page.
  void Open(const std::string& page, web::ExternalObject* external = nullptr, bool hook = true) {
    ASSERT_TRUE(browser_.Navigate("about:blank"));
    if (external) browser_.SetExternal(external);
    if (hook) {
      ASSERT_TRUE(browser_.HookUIController());
    }
    ASSERT_TRUE(browser_.SetSilent(true));
    ASSERT_TRUE(browser_.Navigate(Pages::Url(page)));
    ASSERT_TRUE(RunUntil([&] { return Completed(Pages::Url(page), true); })) << page;
  }

  bool Completed(const std::string& url, bool top) const {
    for (const Event& e : events_) {
      if (e.kind == "complete" && e.url == url && e.top == top) return true;
    }
    return false;
  }

  web::Value Call(const char* function, const char* parameters = nullptr) {
    web::CWebPage page;
    EXPECT_TRUE(page.AttachDocument(browser_.GetDocument()));
    std::string scratch = parameters ? parameters : "";
    web::Value result;
    EXPECT_TRUE(page.CallFunction(function, &result, parameters ? scratch.data() : nullptr)) << page.ErrorText();
    return result;
  }

  void OnBeforeNavigate(web::CWebBrowser&, web::BeforeNavigateEvent& event) override {
    events_.push_back({"before", event.url, false});
    if (event.url.find(kMarker) != std::string::npos) event.cancel = true;
  }
  void OnNavigateComplete(web::CWebBrowser&, const web::FrameEvent& event) override {
    events_.push_back({"navigated", event.url, event.topLevel});
  }
  void OnDocumentComplete(web::CWebBrowser&, const web::FrameEvent& event) override {
    events_.push_back({"complete", event.url, event.topLevel});
    if (!event.topLevel) lastFrame_ = event.frame;
  }

  // The view's top-left corner on the screen.
  void ViewOrigin(int& x, int& y) {
    GdkWindow* window = gtk_widget_get_window(view_->Widget());
    ASSERT_NE(window, nullptr);
    gdk_window_get_origin(window, &x, &y);
  }

  static void Xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
  }

  static bool PopupShown() {
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
      GtkWindow* window = GTK_WINDOW(item->data);
      if (gtk_window_get_window_type(window) == GTK_WINDOW_POPUP && gtk_widget_get_mapped(GTK_WIDGET(window))) {
        shown = true;
      }
    }
    g_list_free(windows);
    return shown;
  }

  ui::CWnd owner_;
  web::CWebBrowserEx browser_;
  web::gtk::BrowserView* view_ = nullptr;
  std::vector<Event> events_;
  std::shared_ptr<web::Frame> lastFrame_;
};

TEST_F(BrowserGtk, StaysUndrawnAtZeroSizeWhileThePageLoadsUntilRevealed) {
  ASSERT_TRUE(browser_.SetWidth(0));
  ASSERT_TRUE(browser_.SetHeight(0));
  browser_.SetRedraw(false);
  Open("functions.html");  // loads and completes while undrawn
  GtkWidget* view = view_->Widget();
  RunFor(100);
  EXPECT_EQ(browser_.GetWindowRect().Width(), 0);
  EXPECT_EQ(browser_.GetWindowRect().Height(), 0);
  EXPECT_FALSE(gtk_widget_get_child_visible(view));
  EXPECT_EQ(Call("number"), web::Value::Int(42));

  ASSERT_TRUE(browser_.SetWidth(640));
  ASSERT_TRUE(browser_.SetHeight(480));
  browser_.SetRedraw(true);
  ASSERT_TRUE(RunUntil([&] {
    return gtk_widget_get_allocated_width(view) == 640 && gtk_widget_get_allocated_height(view) == 480;
  }, 3000));
  EXPECT_TRUE(gtk_widget_get_child_visible(view));
  EXPECT_TRUE(gtk_widget_get_mapped(view));
}

TEST_F(BrowserGtk, ExternalCallsFromEveryFrameKeepTheirArgumentTypes) {
  RecordingExternal external;
  Open("external.html", &external);
  ASSERT_TRUE(RunUntil([&] { return external.calls.size() >= 2; }));
  ASSERT_EQ(external.calls.size(), 2u);
  // The frame's load ends before the top document's.
  EXPECT_EQ(external.calls[0], (web::Arguments{web::Value::String("from frame")}));
  EXPECT_EQ(external.calls[1], (web::Arguments{
                                   web::Value::String("text"), web::Value::Int(5), web::Value::Double(1.5),
                                   web::Value::Bool(true), web::Value::Null(), web::Value(), web::Value::Object(),
                                   web::Value::Int(-7), web::Value::Double(2147483648.0),
                                   web::Value::String("\xD6\xD0\xCE\xC4"),  // 中文 in code page 936
                               }));
  EXPECT_EQ(Call("externalType"), web::Value::String("object"));
  // A method the object does not have is a TypeError in the page, as script expects.
  EXPECT_EQ(Call("callUnknown"), web::Value::String("TypeError"));
}

TEST_F(BrowserGtk, NoExternalObjectWithoutOneSetOrWithoutHooking) {
  RecordingExternal external;
  Open("external.html", nullptr, true);
  EXPECT_EQ(Call("externalType"), web::Value::String("undefined"));

  web::CWebBrowserEx unhooked;
  ASSERT_TRUE(unhooked.Create("", kChildVisible, {0, 0, 400, 300}, &owner_, 151));
  unhooked.SetExternal(&external);
  bool complete = false;
  struct Sink : web::IBrowserEventSink {
    virtual ~Sink() = default;
    bool* done;
    void OnDocumentComplete(web::CWebBrowser&, const web::FrameEvent& e) override { *done |= e.topLevel; }
  } sink;
  sink.done = &complete;
  unhooked.SetEventSink(&sink);
  ASSERT_TRUE(unhooked.Navigate(Pages::Url("external.html")));
  ASSERT_TRUE(RunUntil([&] { return complete; }));
  web::CWebPage page;
  ASSERT_TRUE(page.AttachDocument(unhooked.GetDocument()));
  web::Value type;
  EXPECT_TRUE(page.CallFunction("externalType", &type, nullptr));
  EXPECT_EQ(type, web::Value::String("undefined"));
  RunFor(200);
  EXPECT_TRUE(external.calls.empty());
}

TEST_F(BrowserGtk, PageFunctionsAreCalledByNameWithStringArgumentsAndGiveTheirResults) {
  Open("functions.html");
  struct Case {
    const char* function;
    const char* parameters;
    web::Value result;
  };
  const Case cases[] = {
      {"join", "10,20,0", web::Value::String("3:10/20/0")},
      {"join", ",5,,6,", web::Value::String("2:5/6")},
      {"join", nullptr, web::Value::String("0:")},
      {"join", "\xD6\xD0\xCE\xC4,x", web::Value::String("2:\xD6\xD0\xCE\xC4/x")},
      {"types", "1,2", web::Value::String("string,string")},
      {"number", nullptr, web::Value::Int(42)},
      {"half", nullptr, web::Value::Double(2.5)},
      {"nothing", nullptr, web::Value()},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.function, c.parameters), c.result) << c.function;
}

TEST_F(BrowserGtk, FailedLookupsRecordTheEnginesMessageAndFailedCallsRecordNothing) {
  Open("functions.html");
  web::CWebPage page;
  ASSERT_TRUE(page.AttachDocument(browser_.GetDocument()));
  EXPECT_FALSE(page.CallFunction("nope", nullptr, nullptr));
  EXPECT_EQ(page.ErrorText(), "JSCall Error:\nReferenceError: Can't find variable: nope");
  EXPECT_FALSE(page.CallFunction("notAFunction", nullptr, nullptr));
  EXPECT_EQ(page.ErrorText().rfind("JSCall Error:\nTypeError: ", 0), 0u) << page.ErrorText();

  const std::string before = page.ErrorText();
  EXPECT_FALSE(page.CallFunction("thrower", nullptr, nullptr));
  EXPECT_EQ(page.ErrorText(), before);
}

TEST_F(BrowserGtk, APageThatNeverAnswersDoesNotHangTheClient) {
  Open("functions.html");
  view_->SetCallTimeout(300);
  web::CWebPage page;
  ASSERT_TRUE(page.AttachDocument(browser_.GetDocument()));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(page.CallFunction("never", nullptr, nullptr));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  web::Value result;
  EXPECT_TRUE(page.CallFunction("number", &result, nullptr));  // the page still answers
  EXPECT_EQ(result, web::Value::Int(42));
}

TEST_F(BrowserGtk, ADocumentHeldAcrossANavigationNoLongerAnswers) {
  Open("functions.html");
  web::CWebPage page;
  ASSERT_TRUE(page.AttachDocument(browser_.GetDocument()));
  ASSERT_TRUE(browser_.Navigate(Pages::Url("blank.html")));
  ASSERT_TRUE(RunUntil([&] { return Completed(Pages::Url("blank.html"), true); }));
  EXPECT_FALSE(page.CallFunction("number", nullptr, nullptr));
  ASSERT_TRUE(page.AttachDocument(browser_.GetDocument()));
  web::Value result;
  EXPECT_TRUE(page.CallFunction("page", &result, nullptr));
  EXPECT_EQ(result, web::Value::String("blank"));
}

TEST_F(BrowserGtk, FramesCompleteBeforeTheirPageAndTheirDocumentIsTheFramesOwn) {
  Open("frames.html");
  const std::string child = Pages::Url("frame-child.html");
  size_t frameAt = events_.size(), topAt = events_.size();
  for (size_t i = 0; i < events_.size(); ++i) {
    if (events_[i].kind != "complete") continue;
    if (events_[i].url == child && !events_[i].top) frameAt = i;
    if (events_[i].url == Pages::Url("frames.html") && events_[i].top) topAt = i;
  }
  ASSERT_LT(frameAt, events_.size());
  EXPECT_LT(frameAt, topAt);

  ASSERT_NE(lastFrame_, nullptr);
  web::CWebPage page;
  ASSERT_TRUE(page.AttachDocument(lastFrame_->GetDocument()));
  web::Value result;
  EXPECT_TRUE(page.CallFunction("whoami", &result, nullptr)) << page.ErrorText();
  EXPECT_EQ(result, web::Value::String("child:/frame-child.html"));
  EXPECT_EQ(Call("whoami"), web::Value::String("top"));
}

TEST_F(BrowserGtk, ANavigationToTheMarkerIsCancelled) {
  Open("marker.html");
  const std::string target = Pages::Url("blank.html?gamemarker=1&skey=9");
  ASSERT_TRUE(RunUntil([&] {
    for (const Event& e : events_) {
      if (e.kind == "before" && e.url == target) return true;
    }
    return false;
  }));
  RunFor(500);
  for (const Event& e : events_) EXPECT_FALSE(e.kind != "before" && e.url == target) << e.kind;
  EXPECT_EQ(Call("page"), web::Value::String("marker"));  // still on the page that tried
}

TEST_F(BrowserGtk, AFrameNavigationToTheMarkerIsCancelledAndThePageCompletes) {
  Open("marker-frame.html");
  const std::string target = Pages::Url("blank.html?gamemarker=2");
  bool asked = false;
  for (const Event& e : events_) {
    asked |= e.kind == "before" && e.url == target;
    EXPECT_FALSE(e.kind != "before" && e.url == target) << e.kind;
  }
  EXPECT_TRUE(asked);
  EXPECT_TRUE(Completed(Pages::Url("frame-child.html"), false));  // the other frame loads
}

// The launcher closes on the game address, and the game page can end its window through
// window.external: both destroy the browser inside the engine's own callback.
TEST_F(BrowserGtk, TheOwnerMayDestroyTheBrowserInsideItsEvents) {
  struct Closer : web::IBrowserEventSink {
    virtual ~Closer() = default;
    std::unique_ptr<web::CWebBrowserEx>* browser = nullptr;
    void OnBeforeNavigate(web::CWebBrowser&, web::BeforeNavigateEvent& event) override {
      if (event.url.find(kMarker) == std::string::npos) return;
      event.cancel = true;
      browser->reset();
    }
  } closer;
  auto launcher = std::make_unique<web::CWebBrowserEx>();
  closer.browser = &launcher;
  ASSERT_TRUE(launcher->Create("", kChildVisible, {0, 0, 400, 300}, &owner_, 150));
  launcher->SetEventSink(&closer);
  ASSERT_TRUE(launcher->HookUIController());
  ASSERT_TRUE(launcher->Navigate(Pages::Url("marker.html")));
  ASSERT_TRUE(RunUntil([&] { return launcher == nullptr; }));
  RunFor(300);

  auto game = std::make_unique<web::CWebBrowserEx>();
  web::ExternalObject external;
  external.AddMethod("record", 100, [&game](const web::Arguments&) {
    game.reset();
    return web::CallReply{};
  });
  ASSERT_TRUE(game->Create("", kChildVisible, {0, 0, 400, 300}, &owner_, 170));
  game->SetExternal(&external);
  ASSERT_TRUE(game->HookUIController());
  ASSERT_TRUE(game->Navigate(Pages::Url("external.html")));
  ASSERT_TRUE(RunUntil([&] { return game == nullptr; }));
  RunFor(300);
}

TEST_F(BrowserGtk, ScriptDialogsAreAnsweredWithoutShowingOnceSilent) {
  Open("functions.html");
  EXPECT_EQ(Call("dialogs"), web::Value::String("false:null"));
  EXPECT_FALSE(PopupShown());
}

TEST_F(BrowserGtk, ARightClickShowsNoMenuOnceHooked) {
  Open("long.html", nullptr, false);
  int x = 0, y = 0;
  ViewOrigin(x, y);
  const std::string at = std::to_string(x + 200) + " " + std::to_string(y + 200);
  // Not hooked yet: the engine's own menu shows, so the check below can see one.
  Xdotool("mousemove " + at + " click 3");
  EXPECT_TRUE(RunUntil(PopupShown, 3000));
  Xdotool("key Escape");
  ASSERT_TRUE(RunUntil([] { return !PopupShown(); }, 3000));

  ASSERT_TRUE(browser_.HookUIController());
  Xdotool("mousemove " + at + " click 3");
  RunFor(700);
  EXPECT_FALSE(PopupShown());
}

TEST_F(BrowserGtk, ALongPageShowsNoScrollBarsAndItsTextCannotBeSelected) {
  // Not hooked yet: the page scrolls with scroll bars and its text can be selected, so the
  // checks below can see both.
  Open("long.html", nullptr, false);
  EXPECT_NE(Call("scrollBarSpace"), web::Value::String("0,0"));
  int x = 0, y = 0;
  ViewOrigin(x, y);
  const web::Value point = Call("textPoint");
  ASSERT_TRUE(point.IsString());
  int px = 0, py = 0;
  ASSERT_EQ(std::sscanf(point.AsString().c_str(), "%d,%d", &px, &py), 2);
  const std::string at = std::to_string(x + px) + " " + std::to_string(y + py);
  Xdotool("mousemove " + at + " click --repeat 2 --delay 80 1");
  EXPECT_TRUE(RunUntil([&] { return Call("selection") != web::Value::String(""); }, 3000));
  Call("clearSelection");

  ASSERT_TRUE(browser_.HookUIController());
  ASSERT_TRUE(browser_.Navigate(Pages::Url("long.html?hooked")));
  ASSERT_TRUE(RunUntil([&] { return Completed(Pages::Url("long.html?hooked"), true); }));
  EXPECT_EQ(Call("overflow"), web::Value::String("hidden"));
  EXPECT_EQ(Call("scrollBarSpace"), web::Value::String("0,0"));
  EXPECT_EQ(Call("selectable"), web::Value::String("none"));
  Xdotool("mousemove " + at + " click --repeat 2 --delay 80 1");
  RunFor(500);
  EXPECT_EQ(Call("selection"), web::Value::String(""));
}

}  // namespace

int main(int argc, char** argv) {
  // Classic scroll bars take room in the page, so a test can see them; overlay ones take none.
  setenv("GTK_OVERLAY_SCROLLING", "0", 1);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new Pages);
  return RUN_ALL_TESTS();
}
