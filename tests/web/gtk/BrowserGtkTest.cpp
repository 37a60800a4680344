// The browser host on WebKitGTK with real pages, under the private Xvfb of run-gui-test.sh: the
// engine conformance cases through a driver, window.external in frames, page functions called
// by name, per-frame completion, the host settings a player sees (no context menu, no scroll
// bars, no selection, no dialogs), no downloads, and handlers that throw.
#include <arpa/inet.h>
#include <dirent.h>
#include <gtk/gtk.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/WebAddress.h"
#include "ui/Messages.h"
#include "ui/WindowPeer.h"
#include "ui/Wnd.h"
#include "web/gtk/BrowserView.h"
#include "web/gtk/GtkEngine.h"
#include "web/CWebBrowserEx.h"
#include "web/EngineFactory.h"
#include "web/CWebPage.h"
#include "web/ExternalObject.h"
#include "web/OperatorHosts.h"
#include "tests/web/ValuePrinter.h"
#include "tests/web/conformance/EngineCases.h"

namespace {

constexpr std::uint32_t kChildVisible = ui::style::kChild | ui::style::kVisible;

// The pages: the dev server's when run-gui-test.sh started one, else served from here.
class Pages : public ::testing::Environment {
 public:
  static std::string Url(const std::string& page) { return base_ + "/" + page; }
  // The same page from the other name of this machine (127.0.0.1 and localhost): another host.
  static std::string ForeignUrl(const std::string& page) {
    std::string url = Url(page);
    const std::string ip = "127.0.0.1", name = "localhost";
    const size_t at = url.find(ip);
    if (at != std::string::npos) return url.replace(at, ip.size(), name);
    const size_t named = url.find(name);
    return named == std::string::npos ? url : url.replace(named, name.size(), ip);
  }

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
    hosts_.AddAddress(Pages::Url(""));
    browser_.SetOperatorHosts(&hosts_);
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
    if (!throwOn_.empty() && event.url.find(throwOn_) != std::string::npos) throw std::runtime_error("handler failed");
  }
  void OnNavigateComplete(web::CWebBrowser&, const web::FrameEvent& event) override {
    events_.push_back({"navigated", event.url, event.topLevel});
  }
  void OnDocumentComplete(web::CWebBrowser&, const web::FrameEvent& event) override {
    events_.push_back({"complete", event.url, event.topLevel});
    if (!event.topLevel) lastFrame_ = event.frame;
  }
  void OnNavigateError(web::CWebBrowser&, const web::NavigateErrorEvent& event) override {
    events_.push_back({"error", event.url + " | " + event.cause, true});
  }
  void OnNewWindow(web::CWebBrowser&, const web::NewWindowEvent& event) override {
    events_.push_back({"new-window", event.url + (event.userGesture ? " gesture" : " none"), true});
  }
  void OnPageFullScreenChanged(web::CWebBrowser&, bool entered) override {
    events_.push_back({"fullscreen", entered ? "entered" : "left", true});
  }
  std::vector<std::string> Urls(const std::string& kind) const {
    std::vector<std::string> urls;
    for (const Event& e : events_) {
      if (e.kind == kind) urls.push_back(e.url);
    }
    return urls;
  }
  bool FailurePageShown() { return Evaluate("String(!!document.getElementById('retry'))") == "true"; }
  int Count(const std::string& kind) const {
    int n = 0;
    for (const Event& e : events_) n += e.kind == kind ? 1 : 0;
    return n;
  }

  // Script run in the current top document's own world; its value as text (empty on failure).
  std::string Evaluate(const std::string& script) {
    struct Result {
      bool done = false;
      std::string text;
    };
    auto result = std::make_shared<Result>();
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(view_->Widget()), script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* async, gpointer data) {
          std::unique_ptr<std::shared_ptr<Result>> holder(static_cast<std::shared_ptr<Result>*>(data));
          JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), async, nullptr);
          if (value) {
            char* text = jsc_value_to_string(value);
            (*holder)->text = text ? text : "";
            g_free(text);
            g_object_unref(value);
          }
          (*holder)->done = true;
        },
        new std::shared_ptr<Result>(result));
    RunUntil([&] { return result->done; }, 5000);
    return result->text;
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
  web::OperatorHosts hosts_;  // the pages' host; outlives the browser
  web::CWebBrowserEx browser_{web::gtk::Engine()};
  web::gtk::BrowserView* view_ = nullptr;
  std::vector<Event> events_;
  std::shared_ptr<web::Frame> lastFrame_;
  std::string throwOn_;  // the owner's handler throws for an address with this in it
};

// The shared cases (marker, undrawn state, hooking, argument types, destroying inside
// callbacks) run on this engine through the driver below; these are WebKitGTK's own.

// Where the view lies in its window: undrawn, outside the window's area at its full size.
GtkAllocation Place(GtkWidget* view) {
  GtkAllocation place{};
  gtk_widget_get_allocation(view, &place);
  return place;
}

TEST_F(BrowserGtk, APageLoadedWhileUndrawnAnswersCalls) {
  browser_.SetRedraw(false);
  Open("functions.html");
  EXPECT_LT(Place(view_->Widget()).x + Place(view_->Widget()).width, 0) << "out of sight";
  EXPECT_EQ(Call("number"), web::Value::Int(42));
}

// The launcher makes its page area undrawn before its window is first shown: showing the window
// leaves the view out of sight, though at its size (its page lays out at it), until the area is
// revealed; nothing of it is drawn in the window meanwhile.
TEST_F(BrowserGtk, AnUndrawnViewStaysOutOfSightAtItsSizeWhenItsWindowIsShown) {
  ui::CWnd hidden;
  ASSERT_TRUE(hidden.Create("hidden", ui::style::kPopup, {0, 0, 400, 300}, nullptr));
  web::CWebBrowserEx browser{web::gtk::Engine()};
  ASSERT_TRUE(browser.Create("", kChildVisible, {0, 0, 400, 300}, &hidden, 150));
  browser.SetRedraw(false);
  GtkWidget* view = web::gtk::ViewOf(browser.Engine())->Widget();
  hidden.ShowWindow(ui::ShowCommand::Show);
  EXPECT_TRUE(RunUntil([&] { return Place(view).width == 400 && Place(view).height == 300; }));
  EXPECT_LT(Place(view).x + Place(view).width, 0);

  browser.SetRedraw(true);
  EXPECT_TRUE(RunUntil([&] { return gtk_widget_get_mapped(view) && Place(view).x == 0 && Place(view).y == 0; }));
  EXPECT_EQ(Place(view).width, 400);
  browser.DestroyWindow();
  hidden.DestroyWindow();
  RunFor(50);
}

TEST_F(BrowserGtk, ExternalCallsReachTheObjectFromEveryFrameWhileTheyLoad) {
  RecordingExternal external;
  Open("external.html", &external);
  ASSERT_TRUE(RunUntil([&] { return external.calls.size() >= 2; }));
  ASSERT_EQ(external.calls.size(), 2u);
  // The frame's load ends before the top document's.
  EXPECT_EQ(external.calls[0], (web::Arguments{web::Value::String("from frame")}));
  ASSERT_EQ(external.calls[1].size(), 10u);
  EXPECT_EQ(external.calls[1][6], web::Value::Object());  // a page object arrives as one
  EXPECT_EQ(Call("externalType"), web::Value::String("object"));
}

// A frame of another host inside the operator's page tries its own window.external, the
// parent's, the event the client's script relays (on its document and the parent's) and the
// message handler: nothing of it reaches the object, while the operator's page still does.
// Once that host is the operator's too (as a domain), its own object and the relayed event
// reach the object, and the parent's stay out of reach as the engine keeps origins apart.
TEST_F(BrowserGtk, OnlyDocumentsOfTheOperatorsHostsReachTheExternalObject) {
  struct Case {
    bool frameHostIsOperators;
    const char* frameSaw;  // typeof window.external in the frame
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {false, "external: undefined", {"top"}},
      {true, "external: object", {"frame: own object", "frame: forged event", "top"}},
  };
  const std::string frame = Pages::ForeignUrl("foreign-frame.html");
  int load = 0;
  for (const Case& c : cases) {
    RecordingExternal external;
    if (c.frameHostIsOperators) hosts_.AddDomain(base::ParseWebAddress(frame)->host);
    const std::string page = "foreign.html?load=" + std::to_string(++load) + "&frame=" + frame;
    Open(page, &external);
    ASSERT_TRUE(RunUntil([&] { return !external.calls.empty() && external.calls.back()[0] == web::Value::String("top"); }));
    RunFor(200);  // anything late would arrive now
    std::vector<std::string> seen;
    for (const web::Arguments& call : external.calls) seen.push_back(call.at(0).Describe());
    std::vector<std::string> expected;
    for (const std::string& text : c.calls) expected.push_back(web::Value::String(text).Describe());
    EXPECT_EQ(seen, expected) << "frame host is the operator's: " << c.frameHostIsOperators;
    EXPECT_EQ(Call("whatTheFrameSaw"), web::Value::String(c.frameSaw));
    browser_.UnhookUIController();
  }
}

// A frame of another host raises the relayed event with a million arguments. The call is
// dropped before it reaches the client, and the client would refuse its sender before reading
// any argument: the main loop keeps running. Measured with a 10 ms tick: the longest gap is
// printed, and only a generous ceiling is checked (parsing the whole call held it for tens of
// seconds).
TEST_F(BrowserGtk, AFloodOfArgumentsFromAForeignFrameDoesNotStallTheMainLoop) {
  using Clock = std::chrono::steady_clock;
  struct Ticks {
    Clock::time_point last = Clock::now();
    Clock::duration longest{};
  } ticks;
  const guint tick = g_timeout_add(
      10,
      [](gpointer data) -> gboolean {
        auto& t = *static_cast<Ticks*>(data);
        const Clock::time_point now = Clock::now();
        if (now - t.last > t.longest) t.longest = now - t.last;
        t.last = now;
        return G_SOURCE_CONTINUE;
      },
      &ticks);
  RecordingExternal external;
  Open("foreign.html?load=flood&frame=" + Pages::ForeignUrl("flood-frame.html"), &external);
  // The top page calls once it has loaded, which is after its frame's flood.
  const bool called = RunUntil([&] { return !external.calls.empty(); }, 90000);
  RunFor(200);
  g_source_remove(tick);
  ASSERT_TRUE(called) << "the top page never called";
  EXPECT_EQ(Call("whatTheFrameSaw"), web::Value::String("flooded with 1000000"));
  const auto longest = std::chrono::duration_cast<std::chrono::milliseconds>(ticks.longest).count();
  std::printf("longest main loop stall around the flood: %lld ms\n", static_cast<long long>(longest));
  EXPECT_LT(longest, 5000) << "the main loop stalled";
  ASSERT_EQ(external.calls.size(), 1u);  // the top page's own call, nothing of the frame
  EXPECT_EQ(external.calls[0], (web::Arguments{web::Value::String("top")}));
}

// A page that kept window.external from while it was hooked reaches nothing afterwards.
TEST_F(BrowserGtk, AnObjectKeptAfterUnhookRunsNothing) {
  RecordingExternal external;
  Open("external.html", &external);
  ASSERT_TRUE(RunUntil([&] { return external.calls.size() >= 2; }));
  external.calls.clear();
  browser_.UnhookUIController();
  EXPECT_EQ(Call("callRecord"), web::Value::String("done"));
  RunFor(200);
  EXPECT_TRUE(external.calls.empty());
}

// The owner of a page call goes while the call waits for the page (a timer of the nested loop
// destroys it): the call fails and writes nothing; AddressSanitizer would see a write into it.
TEST_F(BrowserGtk, TheOwnerMayBeDestroyedWhileAPageCallWaits) {
  Open("functions.html");
  struct Owner {
    web::CWebPage page;
    web::Value result;
  };
  auto* owner = new Owner;
  ASSERT_TRUE(owner->page.AttachDocument(browser_.GetDocument()));
  g_timeout_add(
      50, [](gpointer data) -> gboolean {
        delete static_cast<Owner*>(data);
        return G_SOURCE_REMOVE;
      },
      owner);
  web::CWebPage& page = owner->page;
  EXPECT_FALSE(page.CallFunction("slow", &owner->result, nullptr));
  EXPECT_EQ(Call("number"), web::Value::Int(42));  // the page and the browser carry on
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

// The top document's navigate-complete and document-complete are the engine's own load
// signals: a page without frames, hooked without window.external, sends the client no script
// message (reading one starts a script engine in the client's process). Frames still report
// themselves through the private world, and window.external calls still travel.
TEST_F(BrowserGtk, TheTopDocumentIsReportedWithoutAScriptMessage) {
  Open("still.html");
  const std::string still = Pages::Url("still.html");
  auto at = [&](const char* kind, const std::string& url) {
    for (size_t i = 0; i < events_.size(); ++i) {
      if (events_[i].kind == kind && events_[i].url == url && events_[i].top) return i;
    }
    return events_.size();
  };
  ASSERT_LT(at("navigated", still), at("complete", still));
  EXPECT_EQ(Call("page"), web::Value::String("still"));  // its document is the one held
  EXPECT_EQ(view_->ScriptMessagesReceived(), 0);

  ASSERT_TRUE(browser_.Navigate(Pages::Url("frames.html")));
  ASSERT_TRUE(RunUntil([&] { return Completed(Pages::Url("frames.html"), true); }));
  EXPECT_TRUE(Completed(Pages::Url("frame-child.html"), false));
  EXPECT_EQ(view_->ScriptMessagesReceived(), 2);  // the frame's start and load

  RecordingExternal external;
  browser_.SetExternal(&external);
  ASSERT_TRUE(browser_.Navigate(Pages::Url("still.html?external")));
  ASSERT_TRUE(RunUntil([&] { return Completed(Pages::Url("still.html?external"), true); }));
  EXPECT_EQ(view_->ScriptMessagesReceived(), 2);
  EXPECT_EQ(Evaluate("window.external.record('from the top'), 'called'"), "called");
  ASSERT_TRUE(RunUntil([&] { return !external.calls.empty(); }));
  EXPECT_EQ(external.calls[0], (web::Arguments{web::Value::String("from the top")}));
}

TEST_F(BrowserGtk, AHandlerThatThrowsRefusesTheNavigationAndTheBrowserCarriesOn) {
  Open("still.html");
  throwOn_ = "throwhere";
  const std::string target = Pages::Url("blank.html?throwhere");
  ASSERT_TRUE(browser_.Navigate(target));
  ASSERT_TRUE(RunUntil([&] {
    for (const Event& e : events_) {
      if (e.kind == "before" && e.url == target) return true;
    }
    return false;
  }));
  RunFor(500);
  for (const Event& e : events_) EXPECT_FALSE(e.kind != "before" && e.url == target) << e.kind;
  EXPECT_EQ(Call("page"), web::Value::String("still"));

  throwOn_.clear();
  ASSERT_TRUE(browser_.Navigate(Pages::Url("blank.html?after")));
  EXPECT_TRUE(RunUntil([&] { return Completed(Pages::Url("blank.html?after"), true); }));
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

// ---- the engine conformance cases on WebKitGTK, with conformance.html as the page

// A script value as conformance.html's callExternal unpacks it.
std::string PackArgument(const web::Value& value) {
  switch (value.Type()) {
    case web::ValueType::Undefined:
      return "u:";
    case web::ValueType::Null:
      return "n:";
    case web::ValueType::Bool:
      return value.AsBool() ? "b:true" : "b:false";
    case web::ValueType::Int:
      return "i:" + std::to_string(value.AsInt());
    case web::ValueType::Double: {
      char text[40];
      std::snprintf(text, sizeof text, "%.17g", value.AsDouble());
      return std::string("d:") + text;
    }
    case web::ValueType::String:
      // The separators of the call's parameters and of the packing cannot travel.
      EXPECT_EQ(value.AsString().find_first_of(",|"), std::string::npos) << value.AsString();
      return "s:" + value.AsString();
    case web::ValueType::Object:
      return "o:";
  }
  return "u:";
}

class GtkDriver final : public web::conformance::EngineDriver {
 public:
  GtkDriver() {
    created_ = owner_.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 800, 600}, nullptr);
  }
  ~GtkDriver() override {
    owner_.DestroyWindow();
    RunFor(50);
  }
  GtkDriver(const GtkDriver&) = delete;
  GtkDriver& operator=(const GtkDriver&) = delete;

  bool Created() const { return created_; }

  const web::EngineFactory& Engine() override { return web::gtk::Engine(); }
  ui::CWnd& Owner() override { return owner_; }
  void Attach(web::CWebBrowserEx&) override {}

  // Every load gets an address of its own, so that waiting for it cannot see an earlier one.
  bool LoadPage(web::CWebBrowserEx& browser) override {
    page_ = Pages::Url("conformance.html?load=" + std::to_string(++loads_));
    web::gtk::BrowserView* view = web::gtk::ViewOf(browser.Engine());
    if (!view || !browser.Navigate(page_)) return false;
    WebKitWebView* webView = WEBKIT_WEB_VIEW(view->Widget());
    return RunUntil([&] {
      const char* uri = webkit_web_view_get_uri(webView);
      return uri && page_ == uri && !webkit_web_view_is_loading(webView);
    });
  }
  std::string PageAddress() override { return page_; }
  std::string OperatorAddress() override { return Pages::Url(""); }

  std::string RequestNavigation(web::CWebBrowserEx& browser, const std::string& query) override {
    CallPageStartingANavigation(browser, "go", query);
    return Pages::Url("blank.html?" + query);
  }
  std::string RequestFrameNavigation(web::CWebBrowserEx& browser, const std::string& query) override {
    CallPageStartingANavigation(browser, "goFrame", query);
    return Pages::Url("blank.html?" + query);
  }
  // Script the API runs counts as the player's gesture, as a click would. (The body, not the
  // document element: WebKitGTK 2.50 crashed here on the document element's full screen, with
  // either answer to enter-fullscreen.)
  void RequestNewWindow(web::CWebBrowserEx& browser, const std::string& url) override {
    RunInPage(browser, "window.open('" + url + "'); 'asked'");
  }
  void RequestPageFullScreen(web::CWebBrowserEx& browser) override {
    RunInPage(browser, "document.body.requestFullscreen(); 'asked'");
  }
  static void RunInPage(web::CWebBrowserEx& browser, const std::string& script) {
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(web::gtk::ViewOf(browser.Engine())->Widget()), script.c_str(),
                                        -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  web::conformance::ExternalOutcome CallExternal(web::CWebBrowserEx& browser, std::string_view method,
                                                 const web::Arguments& arguments) override {
    std::string packed;
    for (const web::Value& argument : arguments) packed += (packed.empty() ? "" : "|") + PackArgument(argument);
    // The method may end the browser, and with it the page's answer: `browser` is not touched
    // once the page runs.
    web::Value answer;
    if (!CallPageFunction(browser, "callExternal", std::string(method) + "," + packed, answer)) {
      return web::conformance::ExternalOutcome::kNoAnswer;
    }
    if (answer == web::Value::String("called")) return web::conformance::ExternalOutcome::kCalled;
    if (answer == web::Value::String("TypeError")) return web::conformance::ExternalOutcome::kNoMethod;
    EXPECT_EQ(answer, web::Value::String("none"));
    return web::conformance::ExternalOutcome::kNoExternal;
  }

  web::conformance::ViewState View(web::CWebBrowserEx& browser) override {
    web::gtk::BrowserView* view = web::gtk::ViewOf(browser.Engine());
    if (!view) return {};
    GtkWidget* widget = view->Widget();
    // Undrawn, the view keeps its size but lies outside its window's area.
    GtkAllocation place{};
    gtk_widget_get_allocation(widget, &place);
    const bool inPlace = place.x + place.width > 0 && place.y + place.height > 0;
    return {gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget),
            gtk_widget_get_child_visible(widget) && gtk_widget_get_mapped(widget) && inPlace};
  }

  std::optional<std::pair<int, int>> ViewportAtLoad(web::CWebBrowserEx& browser) override {
    web::Value answer;
    if (!CallPageFunction(browser, "loadedViewport", "", answer) || !answer.IsString()) return std::pair{-1, -1};
    int width = -1, height = -1;
    if (std::sscanf(answer.AsString().c_str(), "%dx%d", &width, &height) != 2) return std::pair{-1, -1};
    return std::pair{width, height};
  }

  bool PumpUntil(const std::function<bool()>& done, int milliseconds) override {
    return RunUntil(done, milliseconds);
  }

 private:
  static bool CallPageFunction(web::CWebBrowserEx& browser, const char* function, std::string parameters,
                               web::Value& result, std::string* error = nullptr) {
    web::CWebPage page;
    const bool called =
        page.AttachDocument(browser.GetDocument()) && page.CallFunction(function, &result, parameters.data());
    if (error) *error = page.ErrorText();
    return called;
  }
  // The navigation the page function starts reaches the owner as a separate message of the
  // engine's, and it may be handled before the function's answer: an owner that ends its browser
  // on that navigation ends the answer with it (the call then returns false with no script
  // error). Only a script error is the page's fault; whether the navigation happened is what
  // each case checks.
  static void CallPageStartingANavigation(web::CWebBrowserEx& browser, const char* function,
                                          std::string parameters) {
    web::Value ignored;
    std::string error;
    if (!CallPageFunction(browser, function, std::move(parameters), ignored, &error)) {
      EXPECT_EQ(error, "") << function;
    }
  }

  ui::CWnd owner_;
  bool created_ = false;
  int loads_ = 0;
  std::string page_;
};

[[maybe_unused]] const bool kConformanceRegistered = web::conformance::RegisterEngineCases(
    {true}, []() -> std::unique_ptr<web::conformance::EngineDriver> {
      auto driver = std::make_unique<GtkDriver>();
      if (!driver->Created()) return nullptr;
      return driver;
    });


// The client has no downloads: a response sent to be saved is neither saved nor shown, whether
// the top document or a frame asks for it, and a link's download is cancelled. The pages come
// from a server of the test's own, which sends the attachment header.
TEST_F(BrowserGtk, NothingAPageSendsIsSavedAndAttachmentsAreNotShown) {
  // The download folder is a fresh one of this run (run-gui-test.sh gives a private
  // XDG_CONFIG_HOME); where none is configured WebKit would save into the home folder.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (!config || std::string(config) != g_get_user_config_dir()) GTEST_SKIP() << "needs run-gui-test.sh";
  const std::filesystem::path downloads = std::filesystem::path(config) / "downloads";
  std::filesystem::create_directories(downloads);
  std::ofstream(std::filesystem::path(config) / "user-dirs.dirs")
      << "XDG_DOWNLOAD_DIR=\"" << downloads.string() << "\"\n";
  g_reload_user_special_dirs_cache();
  ASSERT_EQ(std::string(g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)), downloads.string());

  std::atomic<int> served{0};
  httplib::Server server;
  server.Get("/save.txt", [&](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Disposition", "attachment; filename=\"save.txt\"");
    response.set_content("saved", "text/plain");
    ++served;
  });
  server.Get("/data.txt", [&](const httplib::Request&, httplib::Response& response) {
    response.set_content("data", "text/plain");
    ++served;
  });
  const auto page = [&server](const char* path, const std::string& body) {
    server.Get(path, [body](const httplib::Request&, httplib::Response& response) {
      response.set_content("<!doctype html><html><body>" + body + "</body></html>", "text/html");
    });
  };
  page("/start.html", "<script>function page() { return 'start'; }</script>");
  page("/frame.html", "<iframe src=\"/save.txt\"></iframe><script>function page() { return 'frame'; }</script>");
  page("/link.html",
       "<a id=\"a\" href=\"/data.txt\" download=\"data.txt\">data</a><script>function page() { return 'link'; }"
       "window.addEventListener('load', function () { document.getElementById('a').click(); });</script>");
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread thread([&server] { server.listen_after_bind(); });
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  struct Case {
    const char* name;
    const char* first;  // the page the browser is on
    const char* then;   // where it is sent next: null to stay
    const char* page;   // what the page says afterwards
  };
  const Case cases[] = {
      {"top-level attachment", "/start.html", "/save.txt", "start"},
      {"attachment in a frame", "/frame.html", nullptr, "frame"},
      {"link with a download attribute", "/link.html", nullptr, "link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    served = 0;
    events_.clear();
    ASSERT_TRUE(browser_.Navigate(base + c.first));
    ASSERT_TRUE(RunUntil([&] { return Completed(base + c.first, true); }));
    if (c.then) {
      ASSERT_TRUE(browser_.Navigate(base + c.then));
    }
    // Asked for: served, or (a link's download, cancelled as it starts) at least navigated to.
    ASSERT_TRUE(RunUntil([&] {
      for (const Event& e : events_) {
        if (e.kind == "before" && e.url.find("/data.txt") != std::string::npos) return true;
      }
      return served > 0;
    }));
    RunFor(1500);  // a download of a few bytes would be written by now
    EXPECT_TRUE(std::filesystem::is_empty(downloads)) << std::filesystem::directory_iterator(downloads)->path();
    for (const auto& entry : std::filesystem::directory_iterator(downloads)) std::filesystem::remove_all(entry.path());
    for (const Event& e : events_) {
      EXPECT_FALSE(e.kind != "before" && (e.url.find("/save.txt") != std::string::npos ||
                                          e.url.find("/data.txt") != std::string::npos))
          << e.kind << " " << e.url;
    }
    EXPECT_EQ(Call("page"), web::Value::String(c.page));  // still on the page that asked
  }
  server.stop();
  thread.join();
}

}  // namespace

// GTK's own complaints (a critical or a warning) mean the backend used it wrongly: each one fails
// the test that caused it.
void FailOnGtkComplaint(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  ADD_FAILURE() << (domain ? domain : "") << ((level & G_LOG_LEVEL_CRITICAL) ? " critical: " : " warning: ")
                << (message ? message : "");
}

int main(int argc, char** argv) {
  // Classic scroll bars take room in the page, so a test can see them; overlay ones take none.
  setenv("GTK_OVERLAY_SCROLLING", "0", 1);
  g_log_set_handler("Gtk", static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), FailOnGtkComplaint,
                    nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new Pages);
  return RUN_ALL_TESTS();
}

namespace {

// A port nothing listens on: bound without listening, then closed again.
int RefusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

// A page that cannot be loaded (the connection refused, an HTTP error, a server that never
// answers) is replaced by the client's failure page: its message, the host, a retry to the
// address, and no window.external, though the address's host is the operator's. The retry
// loads the page once the server answers. The pages come from a server of the test's own.
TEST_F(BrowserGtk, APageThatCannotBeLoadedLeavesTheFailurePageWithARetry) {
  std::atomic<bool> healthy{false};
  std::atomic<bool> released{false};
  httplib::Server server;
  server.Get("/error", [&](const httplib::Request&, httplib::Response& response) {
    if (healthy) {
      response.set_content("<html><body><p id=\"ok\">fine</p></body></html>", "text/html");
      return;
    }
    response.status = 500;
    response.set_content("<html><body>the server's own error page</body></html>", "text/html");
  });
  server.Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
    for (int i = 0; i < 400 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    response.set_content("late", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread thread([&server] { server.listen_after_bind(); });
  // Stopped however the test ends.
  struct Stop {
    std::atomic<bool>& released;
    httplib::Server& server;
    std::thread& thread;
    ~Stop() {
      released = true;
      server.stop();
      thread.join();
    }
  } stop{released, server, thread};
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  const std::string refused = "http://127.0.0.1:" + std::to_string(RefusedPort()) + "/login?a=1&b=2";

  RecordingExternal external;
  browser_.SetFailureTexts({"\xD2\xB3\xC3\xE6\xBC\xD3\xD4\xD8\xCA\xA7\xB0\xDC", "\xD6\xD8\xCA\xD4"});
  ASSERT_TRUE(browser_.Navigate("about:blank"));
  browser_.SetExternal(&external);
  ASSERT_TRUE(browser_.HookUIController());
  ASSERT_TRUE(browser_.SetSilent(true));
  view_->SetLoadTimeout(1500);

  const struct {
    const char* what;
    std::string address;
    const char* cause;  // the start of what the owner hears
  } cases[] = {
      {"refused", refused, "Could not connect"},
      {"HTTP 500", base + "/error", "HTTP 500"},
      {"no answer", base + "/stall", "no answer within 1 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    hosts_.AddAddress(c.address);  // the operator's host: still no window.external on the failure page
    events_.clear();
    ASSERT_TRUE(browser_.Navigate(c.address));
    ASSERT_TRUE(RunUntil([&] { return Count("error") == 1; }, 15000));
    const std::string& error = events_[static_cast<size_t>(
        std::find_if(events_.begin(), events_.end(), [](const Event& e) { return e.kind == "error"; }) - events_.begin())].url;
    EXPECT_EQ(error.rfind(c.address + " | " + c.cause, 0), 0u) << error;
    EXPECT_GT(error.size(), c.address.size() + 3) << "a cause is given";
    ASSERT_TRUE(RunUntil([&] { return Completed("about:blank", true) && FailurePageShown(); })) << "the failure page";
    EXPECT_EQ(Evaluate("document.getElementById('message').textContent"), "\xE9\xA1\xB5\xE9\x9D\xA2\xE5\x8A\xA0\xE8\xBD\xBD\xE5\xA4\xB1\xE8\xB4\xA5");
    EXPECT_EQ(Evaluate("document.getElementById('host').textContent"), "127.0.0.1");
    EXPECT_EQ(Evaluate("document.getElementById('retry').href"), c.address);
    EXPECT_EQ(Evaluate("typeof window.external"), "undefined");
    EXPECT_EQ(Evaluate("document.body.innerText.indexOf('server')"), "-1") << "not the server's own page";
  }
  EXPECT_TRUE(external.calls.empty());

  // The retry goes to the address again: it fails while the server still fails, and loads the
  // page once the server answers.
  events_.clear();
  const std::string again = base + "/error";
  ASSERT_TRUE(browser_.Navigate(again));
  ASSERT_TRUE(RunUntil([&] { return Count("error") == 1; }, 15000));
  ASSERT_TRUE(RunUntil([&] { return Completed("about:blank", true) && FailurePageShown(); }));
  ASSERT_EQ(Evaluate("document.getElementById('retry').href"), again);
  healthy = true;
  events_.clear();
  Evaluate("document.getElementById('retry').click(), 'clicked'");
  EXPECT_TRUE(RunUntil([&] { return Completed(again, true); }, 10000));
  EXPECT_EQ(Evaluate("document.getElementById('ok').textContent"), "fine");
  EXPECT_EQ(Count("error"), 0);
}

}  // namespace

// From <gdk/gdkx.h>, whose X11 macros would break the test framework's headers.
extern "C" unsigned long gdk_x11_window_get_xid(GdkWindow* window);

namespace {

int ToplevelCount() {
  GList* windows = gtk_window_list_toplevels();
  const int count = static_cast<int>(g_list_length(windows));
  g_list_free(windows);
  return count;
}

// The engine keys that would act outside the game (new window, print, find, open, save, back
// and forward, zoom, reload, caret browsing) do nothing of the engine's in a hooked page, while
// the page's own handler receives every one of them and typing in a field works, Backspace
// included. The page has a history to go back to.
TEST_F(BrowserGtk, EngineKeysActOnlyInThePage) {
  Open("blank.html");
  const std::string keys = Pages::Url("keys.html");
  ASSERT_TRUE(browser_.Navigate(keys));
  ASSERT_TRUE(RunUntil([&] { return Completed(keys, true); }));
  WebKitWebView* webView = WEBKIT_WEB_VIEW(view_->Widget());
  GtkWindow* toplevel = GTK_WINDOW(gtk_widget_get_toplevel(view_->Widget()));
  ASSERT_NE(toplevel, nullptr);
  const unsigned long xid = gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(toplevel)));
  Xdotool("windowfocus --sync " + std::to_string(xid));
  gtk_widget_grab_focus(view_->Widget());
  RunFor(200);
  const std::string stamp = Call("loadStamp").AsString();
  const int toplevels = ToplevelCount();

  const struct {
    const char* keys;      // as xdotool names them
    const char* received;  // what the page's handler saw last
  } table[] = {
      {"ctrl+n", "C+n"},         {"ctrl+p", "C+p"},     {"ctrl+f", "C+f"},       {"F3", "F3"},
      {"ctrl+o", "C+o"},         {"ctrl+l", "C+l"},     {"ctrl+s", "C+s"},       {"ctrl+r", "C+r"},
      {"F5", "F5"},              {"ctrl+F5", "C+F5"},   {"F7", "F7"},            {"BackSpace", "Backspace"},
      {"alt+Left", "A+ArrowLeft"}, {"alt+Right", "A+ArrowRight"}, {"ctrl+plus", "C+S++"},
      {"ctrl+equal", "C+="},     {"ctrl+minus", "C+-"}, {"ctrl+0", "C+0"},       {"ctrl+w", "C+w"},
  };
  int received = Call("keyCount").AsInt();
  for (const auto& row : table) {
    SCOPED_TRACE(row.keys);
    events_.clear();
    Xdotool(std::string("key ") + row.keys);
    ++received;
    EXPECT_TRUE(RunUntil([&] { return Call("keyCount").AsInt() >= received; }, 3000));
    EXPECT_EQ(Call("lastKey").AsString(), row.received) << "the page's own handler has it";
    RunFor(300);
    EXPECT_EQ(Count("before"), 0) << "no navigation: back, forward, reload, open";
    EXPECT_EQ(webkit_web_view_get_uri(webView), keys);
    EXPECT_EQ(Call("loadStamp").AsString(), stamp) << "not reloaded";
    EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(webView), 1.0);
    EXPECT_FALSE(webkit_settings_get_enable_caret_browsing(webkit_web_view_get_settings(webView)));
    EXPECT_EQ(ToplevelCount(), toplevels) << "no window or dialog (print, find, open, save)";
    received = Call("keyCount").AsInt();
  }

  // Ctrl and the wheel: the page gets the wheel, nothing zooms.
  const int wheels = Call("wheelCount").AsInt();
  int x = 0, y = 0;
  ViewOrigin(x, y);
  Xdotool("mousemove " + std::to_string(x + 200) + " " + std::to_string(y + 200) +
          " keydown ctrl click 4 click 4 click 5 keyup ctrl");
  EXPECT_TRUE(RunUntil([&] { return Call("wheelCount").AsInt() > wheels; }, 3000));
  RunFor(300);
  EXPECT_DOUBLE_EQ(webkit_web_view_get_zoom_level(webView), 1.0);

  // Typing in the page's field, Backspace deleting there.
  Call("focusField");
  Xdotool("type --delay 50 abc");
  Xdotool("key BackSpace");
  EXPECT_TRUE(RunUntil([&] { return Call("fieldValue").AsString() == "ab"; }, 3000)) << Call("fieldValue").AsString();
  EXPECT_EQ(webkit_web_view_get_uri(webView), keys);
}

}  // namespace

namespace {

// ---- what the engine tells beyond navigation

// The web processes this test's engine started: WebKit names no process id, so they are found
// among this process's descendants by name.
std::vector<pid_t> WebProcesses() {
  std::map<pid_t, pid_t> parents;
  std::map<pid_t, std::string> names;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
      if (pid <= 0) continue;
      std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      const size_t open = line.find('('), close = line.rfind(')');
      if (open == std::string::npos || close == std::string::npos) continue;
      names[pid] = line.substr(open + 1, close - open - 1);
      std::istringstream rest(line.substr(close + 2));
      std::string state;
      pid_t parent = 0;
      rest >> state >> parent;
      parents[pid] = parent;
    }
    closedir(proc);
  }
  std::vector<pid_t> found;
  for (const auto& [pid, name] : names) {
    if (name.rfind("WebKitWebProces", 0) != 0) continue;
    for (pid_t up = parents[pid]; up > 1; up = parents[up]) {
      if (up == getpid()) {
        found.push_back(pid);
        break;
      }
    }
  }
  return found;
}

// The page's process ends, by either way WebKit reports differently: killed (a crash, as the
// out-of-memory killer would end it) and ended by the engine's own call. Each time the client's
// failure page with its retry takes its place, the owner hears the cause, and the retry loads
// the page again in a new process.
TEST_F(BrowserGtk, ADeadPageProcessLeavesTheFailurePageWithARetryForEitherCause) {
  browser_.SetFailureTexts({"failed", "retry"});
  struct Case {
    const char* what;
    std::function<void()> end;
    const char* reason;
  };
  const Case cases[] = {
      {"killed", [] {
         const std::vector<pid_t> processes = WebProcesses();
         ASSERT_FALSE(processes.empty()) << "no web process found";
         for (pid_t pid : processes) kill(pid, SIGKILL);
       }, "crashed"},
      {"terminated by the engine", [this] { webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(view_->Widget())); },
       "terminated by API"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events_.clear();
    Open("functions.html");
    c.end();
    ASSERT_TRUE(RunUntil([&] { return Count("error") == 1; })) << c.what;
    EXPECT_EQ(Urls("error"), (std::vector<std::string>{Pages::Url("functions.html") + " | web process ended: " + c.reason}));
    ASSERT_TRUE(RunUntil([&] { return FailurePageShown(); })) << "the failure page in a new process";
    EXPECT_EQ(Evaluate("document.getElementById('retry').href"), Pages::Url("functions.html"));
    // The retry as the player clicks it: the page is back.
    Evaluate("document.getElementById('retry').click()");
    EXPECT_TRUE(RunUntil([&] { return Count("complete") >= 2 && Completed(Pages::Url("functions.html"), true); }));
    EXPECT_TRUE(RunUntil([&] { return Evaluate("document.title") == "functions"; })) << Evaluate("document.title");
  }
}

// Sound at once under an operator's page: play() resolves and an audio context runs without a
// click. A page of another host keeps the engine's default: play() is refused until the player acts.
TEST_F(BrowserGtk, AnOperatorsPagePlaysSoundWithoutAClickAndAForeignPageDoesNot) {
  // Each page checks as it loads, without a gesture; the view keeps no policy from the page before.
  const struct {
    const char* what;
    std::string url;
    const char* expected;  // the start of the result
  } cases[] = {
      {"operator's page", Pages::Url("sound.html"), "played running"},
      {"foreign page", Pages::ForeignUrl("sound.html"), "NotAllowedError "},
      {"operator's page again", Pages::Url("sound.html"), "played running"},
  };
  ASSERT_TRUE(browser_.Navigate("about:blank"));
  ASSERT_TRUE(browser_.HookUIController());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    events_.clear();
    ASSERT_TRUE(browser_.Navigate(c.url));
    ASSERT_TRUE(RunUntil([&] { return Completed(c.url, true); }));
    std::string result;
    EXPECT_TRUE(RunUntil([&] { return (result = Evaluate("soundResult")) != "pending"; }, 8000));
    EXPECT_EQ(result.rfind(c.expected, 0), 0u) << result;
  }
}

// Hidden to the tray (the window unmapped, the page's visibilityState "hidden"), a page's
// 100 ms timer keeps more than half its ticks over 10 s; WebKit would run it about once a second.
TEST_F(BrowserGtk, AHiddenPagesTimerKeepsItsPace) {
  Open("timers.html");
  owner_.ShowWindow(ui::ShowCommand::Hide);
  ASSERT_TRUE(RunUntil([&] { return Evaluate("visibility()") == "hidden"; }, 5000)) << Evaluate("visibility()");
  RunFor(1000);  // WebKit starts throttling a moment after the page is hidden
  const int before = std::atoi(Evaluate("tickCount()").c_str());
  RunFor(10000);
  const int after = std::atoi(Evaluate("tickCount()").c_str());
  EXPECT_EQ(Evaluate("visibility()"), "hidden");
  EXPECT_GT(after - before, 50) << "ticks in 10 s while hidden";
}

// The page's own full screen: the owner hears it entered (and WebKit leaves the toplevel to the
// owner's window), the client's request runs document.exitFullscreen() in the page, and Esc,
// which WebKit handles, leaves it too; both sides agree afterwards.
TEST_F(BrowserGtk, ThePagesOwnFullScreenIsReportedAndLeftByTheClientOrEsc) {
  Open("fullscreen.html");
  GtkWidget* toplevel = gtk_widget_get_toplevel(view_->Widget());
  auto fullScreenToplevel = [&] {
    GdkWindow* window = gtk_widget_get_window(toplevel);
    return window && (gdk_window_get_state(window) & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  };
  auto enter = [&] {
    // Script the API runs counts as the player's gesture.
    Evaluate("document.getElementById('game').requestFullscreen(); 'asked'");
    ASSERT_TRUE(RunUntil([&] { return Urls("fullscreen").size() % 2 == 1; })) << "entered";
    EXPECT_TRUE(RunUntil([&] { return Evaluate("fullScreenElement()") == "game"; })) << Evaluate("fullScreenElement()");
    EXPECT_TRUE(browser_.InPageFullScreen());
  };

  enter();
  RunFor(200);
  EXPECT_FALSE(fullScreenToplevel()) << "the owner's window, not WebKit, takes the full screen";
  EXPECT_TRUE(browser_.ExitPageFullScreen());
  EXPECT_FALSE(browser_.ExitPageFullScreen()) << "once";
  ASSERT_TRUE(RunUntil([&] { return Urls("fullscreen").size() == 2; }));
  EXPECT_TRUE(RunUntil([&] { return Evaluate("fullScreenElement()") == "none"; }));
  EXPECT_FALSE(browser_.InPageFullScreen());

  enter();
  const unsigned long xid = gdk_x11_window_get_xid(gtk_widget_get_window(toplevel));
  Xdotool("windowfocus --sync " + std::to_string(xid));
  gtk_widget_grab_focus(view_->Widget());
  RunFor(200);
  Xdotool("key Escape");
  ASSERT_TRUE(RunUntil([&] { return Urls("fullscreen").size() == 4; })) << "Esc";
  EXPECT_TRUE(RunUntil([&] { return Evaluate("fullScreenElement()") == "none"; }));
  EXPECT_EQ(Urls("fullscreen"), (std::vector<std::string>{"entered", "left", "entered", "left"}));

  // The window closes while the page is in its full screen: the view goes without harm.
  enter();
  browser_.DestroyWindow();
  RunFor(500);
}

// A page's new window never opens; the owner hears where it was to go and whether the player's
// click led to it. WebKit's own pop-up blocking refuses a window.open without a gesture before
// it reaches the client.
TEST_F(BrowserGtk, ANewWindowNeverOpensAndTheOwnerHearsItsAddressAndGesture) {
  Open("newwindow.html");
  const std::size_t toplevels = [] {
    GList* windows = gtk_window_list_toplevels();
    const std::size_t n = g_list_length(windows);
    g_list_free(windows);
    return n;
  }();
  int x = 0, y = 0;
  ViewOrigin(x, y);
  Xdotool("mousemove " + std::to_string(x + 100) + " " + std::to_string(y + 50) + " click 1");
  ASSERT_TRUE(RunUntil([&] { return Count("new-window") == 1; })) << "the link with target=_blank";
  EXPECT_EQ(Urls("new-window"), (std::vector<std::string>{"http://recharge.example/pay?a=1&b=2 gesture"}));

  EXPECT_EQ(Call("openLater"), web::Value::String("scheduled"));
  RunFor(2500);
  EXPECT_EQ(Count("new-window"), 1) << "no gesture: refused before it reached the client";
  GList* windows = gtk_window_list_toplevels();
  EXPECT_EQ(g_list_length(windows), toplevels) << "no window of the engine's";
  g_list_free(windows);
  EXPECT_EQ(Evaluate("location.href"), Pages::Url("newwindow.html")) << "the page stays where it is";
}

}  // namespace
