// The window framework on the headless backend: dialogs from templates, modal runs, keyboard
// pre-translation, hit-test moves and sizes, timers and posted work, hot key and tray.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "res/Resources.h"
#include "base/Trace.h"
#include "tests/ui/HeadlessFixture.h"
#include "ui/App.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/DialogTemplate.h"
#include "ui/HotKey.h"
#include "ui/InputRouter.h"
#include "ui/Static.h"
#include "ui/Timer.h"
#include "ui/TrayIcon.h"
#include "ui/UiThread.h"

namespace {

class Framework : public uitest::Headless {};

TEST(DialogUnits, MapLikeThePlatform) {
  struct Case {
    const char* face;
    int points;
    ui::Rect units;
    ui::Rect pixels;
  };
  // Horizontal units count quarters of the base width, vertical ones eighths of the base height.
  // The 8-point rows fit a base of 6 by 13: 79 * 6 / 4 = 118.5 gives 119, and 44 * 13 / 8 = 71.5
  // gives 72, so halves round up. The 9-point row fits 6 by 12: 250 * 12 / 8 = 375.
  const Case cases[] = {
      {"MS Shell Dlg", 8, {8, 8, 79, 16}, {12, 13, 119, 26}},
      {"MS Shell Dlg", 8, {0, 0, 219, 44}, {0, 0, 329, 72}},
      {"\xCB\xCE\xCC\xE5", 9, {0, 0, 403, 250}, {0, 0, 605, 375}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ui::DialogUnitsToPixels(c.units, ui::DialogBaseUnits(c.face, c.points)), c.pixels) << c.face;
  }
}

TEST(DialogTemplates, TheClientsDialogsExist) {
  for (int id : {102, 107, 129, 235}) EXPECT_NE(res::FindDialogTemplate(id), nullptr) << id;
  EXPECT_EQ(res::FindDialogTemplate(1), nullptr);
  const ui::DialogTemplate* panel = res::FindDialogTemplate(235);
  ASSERT_EQ(panel->controls.size(), 6u);
  EXPECT_EQ(panel->cx, 219);
  EXPECT_EQ(panel->cy, 44);
}

// Counts its initialisations and answers black for the dialog's own background only; requests for
// the controls go on to the base class. A black first paint operation therefore proves that the
// answer was used.
class ServerPanel : public ui::CDialog {
 public:
  ServerPanel() : CDialog(res::FindDialogTemplate(235)) {}
  bool OnInitDialog() override {
    ++inits;
    return CDialog::OnInitDialog();
  }
  std::optional<ui::CtlColorAnswer> OnCtlColor(ui::CWnd* control, ui::CtlColorKind kind) override {
    if (kind == ui::CtlColorKind::Dialog) return ui::CtlColorAnswer{{}, false, ui::Rgb(0, 0, 0)};
    return CDialog::OnCtlColor(control, kind);
  }
  int inits = 0;
};

TEST_F(Framework, DialogBuildsItsControlsFromTheTemplate) {
  ServerPanel panel;
  ASSERT_TRUE(panel.Create());
  EXPECT_EQ(panel.inits, 1);
  // The template's 219 by 44 dialog units in pixels, as in the second row of the mapping test.
  EXPECT_EQ(panel.GetClientRect().GetSize(), (ui::Size{329, 72}));
  // The cast checks two things at once: that the id exists and that the template's control became
  // an object of the right class.
  auto* label = dynamic_cast<ui::CStatic*>(panel.GetDlgItem(1032));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetWindowText(), "\xC4\xFA\xB5\xB1\xC7\xB0\xCB\xF9\xD4\xDA\xB5\xC4\xC7\xF8\xB7\xFE :");
  EXPECT_EQ(ui::headless::State(*label).rect, (ui::Rect{12, 13, 119, 26}));
  auto* combo = dynamic_cast<ui::CComboBox*>(panel.GetDlgItem(1035));
  ASSERT_NE(combo, nullptr);
  // "b" goes in first and is pushed to index 1 when "a" takes index 0, so the selection of 1 below
  // must read "b".
  combo->InsertString(0, "b");
  combo->InsertString(0, "a");  // inserting keeps the given place
  combo->SetCurSel(1);
  EXPECT_EQ(combo->GetLBText(1), "b");
  EXPECT_EQ(combo->GetCurSel(), 1);
  // The dialog's background is what its colour request answers.
  const auto& ops = ui::headless::Paint(panel);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops[0].colour, ui::Rgb(0, 0, 0));
}

// A false return means "not consumed": Enter is still dispatched as an ordinary key, but CDialog's
// own translation, which would treat it as OK, is skipped. Every other message takes the base
// class's path, so Escape still cancels.
class Confirm : public ui::CDialog {
 public:
  Confirm() : CDialog(res::FindDialogTemplate(235)) {}
  bool PreTranslateMessage(ui::Message& message) override {
    // Enter never acts as OK here, as in the client's panels.
    if (message.id == ui::msg::kKeyDown && message.wParam == ui::key::kReturn) return false;
    return CDialog::PreTranslateMessage(message);
  }
};

TEST_F(Framework, ModalRunEndsWithEndDialogsResult) {
  struct Case {
    int key;
    int result;
  };
  // Escape cancels; Enter is kept from the dialog by its filter, so the loop ends by EndDialog.
  const Case cases[] = {{ui::key::kEscape, ui::kIdCancel}, {ui::key::kReturn, 42}};
  for (const Case& c : cases) {
    Confirm dialog;
    int rounds = 0;
    // Runs whenever the modal loop has nothing left to do. The first round sends the key; a second
    // round comes only if that key did not end the loop, and then 42 becomes the result. Escape
    // must therefore give kIdCancel and never 42.
    ui::headless::SetIdleHandler([&] {
      if (++rounds == 1) {
        // The key goes to whichever window has the focus, so the dialog must take it first.
        dialog.SetFocus();
        ui::headless::PressKey(c.key);
      } else {
        dialog.EndDialog(42);
      }
    });
    EXPECT_EQ(dialog.DoModal(), c.result) << c.key;
    // The window is gone once DoModal returns, although the C++ object lives on to the end of the
    // round.
    EXPECT_FALSE(dialog.IsWindow());
  }
}

TEST_F(Framework, ModalDialogDisablesItsOwnerMeanwhile) {
  ui::CWnd owner;
  ASSERT_TRUE(owner.Create("owner", ui::style::kPopup | ui::style::kVisible, {0, 0, 100, 100}, nullptr));
  class Child : public ui::CDialog {
   public:
    explicit Child(ui::CWnd* parent) : CDialog(res::FindDialogTemplate(235), parent) {}
  } dialog(&owner);
  // Starts as true, so the expectation below also fails if the idle handler never ran.
  bool ownerEnabledDuring = true;
  ui::headless::SetIdleHandler([&] {
    // Read while the loop is still running; after EndDialog the owner is enabled again, which the
    // last expectation checks.
    ownerEnabledDuring = owner.IsWindowEnabled();
    dialog.EndDialog(ui::kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_TRUE(owner.IsWindowEnabled());
}

// Records the input that reaches it; its top band answers the hit test as a caption.
class InputLog : public ui::CWnd {
 public:
  void OnLButtonDown(unsigned /*modifiers*/, ui::Point /*client*/) override { events.push_back("down"); }
  void OnLButtonUp(unsigned /*modifiers*/, ui::Point /*client*/) override { events.push_back("up"); }
  void OnMouseMove(unsigned /*modifiers*/, ui::Point /*client*/) override { events.push_back("move"); }
  void OnKeyDown(int /*virtualKey*/, unsigned /*modifiers*/) override { events.push_back("key"); }
  ui::HitCode OnNcHitTest(ui::Point screen) override {
    // Only a top-level window has the band: a child answers Client everywhere, so that a press on
    // it arrives as a button message instead of starting a move.
    return !IsChild() && ScreenToClient(screen).y < 20 ? ui::HitCode::Caption : ui::HitCode::Client;
  }
  std::vector<std::string> events;
};

TEST_F(Framework, AWindowUnderAModalDialogTakesNoInput) {
  InputLog owner;
  ASSERT_TRUE(owner.Create("owner", ui::style::kPopup | ui::style::kVisible, {400, 300, 700, 600}, nullptr));
  InputLog child;
  // Placed relative to the owner's client area: it begins at row 30, below the 20 rows of the
  // band, so the two targets of this test do not overlap.
  ASSERT_TRUE(child.Create("", ui::style::kChild | ui::style::kVisible, {10, 30, 110, 130}, &owner));
  const ui::Point inChild = ui::headless::CenterOf(child);
  // Five rows below the owner's top edge at 300, hence inside the caption band.
  const ui::Point onBand{500, 305};
  // Kept to show afterwards that the drag on the band moved nothing while the dialog was up.
  const ui::Rect ownerRect = owner.GetWindowRect();

  ui::CDialog dialog(res::FindDialogTemplate(235), &owner);
  ui::headless::SetIdleHandler([&] {
    // Focus, pointer and keyboard are each tried, because a disabled owner has to shut off its
    // children on every one of these paths.
    child.SetFocus();
    ui::headless::MouseMove(inChild);
    ui::headless::Click(inChild);
    ui::headless::PressKey('A', 0, &child);
    // The band would start a move loop on an enabled window.
    ui::headless::MouseDown(onBand);
    ui::headless::MouseMove({onBand.x + 50, onBand.y + 50});
    ui::headless::MouseUp({onBand.x + 50, onBand.y + 50});
    dialog.EndDialog(ui::kIdOk);
  });
  EXPECT_EQ(dialog.DoModal(), ui::kIdOk);
  // Not even the mouse move may arrive: both logs have to be empty, not merely free of presses.
  EXPECT_TRUE(child.events.empty());
  EXPECT_TRUE(owner.events.empty());
  EXPECT_EQ(owner.GetWindowRect(), ownerRect);

  // Once the dialog has ended, the same input arrives.
  ui::headless::Click(inChild);
  ui::headless::PressKey('A', 0, &child);
  // These are the first entries in the log, so they also show that nothing held back during the
  // modal run was delivered late.
  EXPECT_EQ(child.events, (std::vector<std::string>{"down", "up", "key"}));
  ui::headless::MouseDown(onBand);
  ui::headless::MouseMove({onBand.x + 50, onBand.y + 50});
  ui::headless::MouseUp({onBand.x + 50, onBand.y + 50});
  // The same drag now takes the owner from {400, 300, 700, 600} to {450, 350, 750, 650}.
  EXPECT_EQ(owner.GetWindowRect(), ownerRect.Offset(50, 50));
}

// The main window sees the keys of every window of the thread before they are dispatched.
class MainWindow : public ui::CWnd {
 public:
  bool PreTranslateMessage(ui::Message& message) override {
    if (message.id == ui::msg::kKeyDown) seen.push_back(static_cast<int>(message.wParam));
    // True consumes the message, so F1 never reaches the window it was meant for. Other keys are
    // recorded and passed on, which is why 'A' shows up in both windows' lists.
    return message.id == ui::msg::kKeyDown && message.wParam == static_cast<std::uintptr_t>(ui::key::F(1));
  }
  std::vector<int> seen;
};

class KeyTarget : public ui::CWnd {
 public:
  void OnKeyDown(int virtualKey, unsigned /*modifiers*/) override { received.push_back(virtualKey); }
  std::vector<int> received;
};

TEST_F(Framework, MainWindowPreTranslatesKeysOfOtherWindows) {
  ui::CWinApp app;
  MainWindow main;
  ASSERT_TRUE(main.Create("main", ui::style::kPopup | ui::style::kVisible, {0, 0, 300, 300}, nullptr));
  // Registration is what lets `main` see keys addressed to `other`; the two windows have no parent
  // or owner relation.
  app.SetMainWindow(&main);
  KeyTarget other;  // a separate top-level window, not in the main window's family
  ASSERT_TRUE(other.Create("other", ui::style::kPopup | ui::style::kVisible, {400, 0, 500, 100}, nullptr));
  other.SetFocus();
  ui::headless::PressKey(ui::key::F(1));
  ui::headless::PressKey('A');
  EXPECT_EQ(main.seen, (std::vector<int>{ui::key::F(1), 'A'}));
  EXPECT_EQ(other.received, (std::vector<int>{'A'}));  // F1 was consumed by the main window
  // `main` is destroyed before `app`, which must not be left holding a pointer to it.
  app.SetMainWindow(nullptr);
}

// A borderless window that answers hit tests like the game window's frame.
class Frame : public ui::CWnd {
 public:
  // The order decides where zones overlap: the left edge wins over the caption in the top-left
  // corner, and the bottom-right corner is a square of four pixels. Right and bottom are
  // exclusive, so `>= r.right - 4` covers exactly the last four columns.
  ui::HitCode OnNcHitTest(ui::Point screen) override {
    const ui::Rect r = GetWindowRect();
    if (screen.x < r.left + 4) return ui::HitCode::Left;
    if (screen.x >= r.right - 4 && screen.y >= r.bottom - 4) return ui::HitCode::BottomRight;
    if (screen.y < r.top + 20) return ui::HitCode::Caption;
    return ui::HitCode::Client;
  }
  // The floor for the size loops: the drags below stop at 200 by 150 however far the pointer goes.
  void OnGetMinMaxInfo(ui::MinMaxInfo& info) override { info.minTrackSize = {200, 150}; }
  void OnNcLButtonDblClk(ui::HitCode hit, ui::Point /*screen*/) override { doubleClicks.push_back(hit); }
  void OnLButtonDown(unsigned /*modifiers*/, ui::Point client) override { clientPresses.push_back(client); }
  std::vector<ui::HitCode> doubleClicks;
  std::vector<ui::Point> clientPresses;
};

TEST_F(Framework, HitTestAnswersMoveAndSizeBorderlessWindows) {
  Frame frame;
  ASSERT_TRUE(frame.Create("frame", ui::style::kPopup | ui::style::kVisible, {100, 100, 500, 400}, nullptr));
  // Caption: a move.
  ui::headless::MouseDown({200, 110});
  ui::headless::MouseMove({250, 130});
  ui::headless::MouseUp({250, 130});
  // The pointer travelled by (50, 20), and the whole rectangle with it; the size stays 400 by 300.
  EXPECT_EQ(frame.GetWindowRect(), (ui::Rect{150, 120, 550, 420}));
  // Left edge: a size that keeps the right edge, down to the minimum width.
  ui::headless::MouseDown({151, 300});
  ui::headless::MouseMove({451, 300});
  ui::headless::MouseUp({451, 300});
  // The press at x 151 is within four pixels of the left edge at 150. Following the pointer by 300
  // would leave a width of 100, so the edge stops at 550 - 200 = 350.
  EXPECT_EQ(frame.GetWindowRect(), (ui::Rect{350, 120, 550, 420}));
  // Bottom-right corner: both edges, each kept at its minimum.
  ui::headless::MouseDown({548, 418});
  ui::headless::MouseMove({300, 200});
  ui::headless::MouseUp({300, 200});
  // The corner zone starts at (546, 416), so the press hits it. The pointer ends left of the
  // window's left edge, yet the width stays at its minimum of 200 and the bottom stops at 120 +
  // 150 = 270.
  EXPECT_EQ(frame.GetWindowRect(), (ui::Rect{350, 120, 550, 270}));
  // Client area: the window's own press; caption double click: the non-client handler.
  ui::headless::MouseDown({450, 200});
  ui::headless::MouseUp({450, 200});
  // Handlers get client coordinates: (450, 200) less the window's origin (350, 120). The single
  // entry also shows that the earlier presses on caption and edges were never reported as client
  // presses.
  EXPECT_EQ(frame.clientPresses, (std::vector<ui::Point>{{100, 80}}));
  // Row 125 lies in the caption band, which now runs from 120 to 140.
  ui::headless::DoubleClick({400, 125});
  EXPECT_EQ(frame.doubleClicks, (std::vector<ui::HitCode>{ui::HitCode::Caption}));
}

TEST_F(Framework, TimerTicksRunOnTheUiQueueAndNeverAfterStop) {
  ui::PeriodicTimer timer;
  int ticks = 0;
  ASSERT_TRUE(timer.Start(500, [&] { ++ticks; }));
  // A tick only queues the callback; it runs when the queue is next worked off.
  ui::headless::TickTimers();
  EXPECT_EQ(ticks, 0);  // waiting in the UI queue
  ui::headless::RunPending();
  EXPECT_EQ(ticks, 1);
  // Leaves one tick waiting in the queue, so that Stop has something to cancel.
  ui::headless::TickTimers();
  timer.Stop();
  ui::headless::RunPending();
  EXPECT_EQ(ticks, 1);  // queued before Stop, dropped after it
  EXPECT_EQ(ui::headless::RunningTimers(), 0);
  // Restarting replaces the running timer.
  ASSERT_TRUE(timer.Start(500, [&] { ticks += 10; }));
  // The second Start needs no Stop in between. The different amounts tell the callbacks apart: 1 +
  // 100 = 101, whereas a surviving first timer would add its 10 as well.
  ASSERT_TRUE(timer.Start(500, [&] { ticks += 100; }));
  EXPECT_EQ(ui::headless::RunningTimers(), 1);
  ui::headless::TickTimers();
  ui::headless::RunPending();
  EXPECT_EQ(ticks, 101);
}

TEST_F(Framework, WorkPostedFromOtherThreadsRunsInOrderOnTheUiThread) {
  std::vector<int> order;
  std::thread worker([&] {
    // `i` is captured by value because the work runs long after the loop has moved on. `order` may
    // be captured by reference: it is touched only when this thread runs the queue.
    for (int i = 0; i < 3; ++i) ui::PostToUiThread([&order, i] { order.push_back(i); });
  });
  // Once joined, all three posts have been made, so an empty list shows that posting never runs
  // the work on the calling thread.
  worker.join();
  EXPECT_TRUE(order.empty());
  ui::headless::RunPending();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

class Receiver : public ui::CWnd {
 public:
  void OnHotKey(int id) override { hotKeys.push_back(id); }
  // Keeps a message with both its parameters and returns true to report it as handled, with
  // `result` as the answer.
  bool OnMessage(unsigned id, std::uintptr_t wParam, std::intptr_t lParam, std::intptr_t& result) override {
    messages.push_back({id, wParam, lParam});
    result = 0;
    return true;
  }
  std::vector<int> hotKeys;
  struct Posted {
    unsigned id;
    std::uintptr_t wParam;
    std::intptr_t lParam;
  };
  std::vector<Posted> messages;
};

TEST_F(Framework, HotKeyAndTrayReachTheirWindowThroughTheQueue) {
  Receiver window;
  ASSERT_TRUE(window.Create("game", ui::style::kPopup, {0, 0, 10, 10}, nullptr));
  ASSERT_TRUE(ui::RegisterHotKey(window, 0, ui::modifier::kAlt, 'D'));
  Receiver other;
  ASSERT_TRUE(other.Create("other", ui::style::kPopup, {0, 0, 10, 10}, nullptr));
  // Another window and the same id make no difference: it is the combination of modifier and key
  // that can be held only once.
  EXPECT_FALSE(ui::RegisterHotKey(other, 0, ui::modifier::kAlt, 'D'));  // taken
  EXPECT_FALSE(ui::headless::PressHotKey(ui::modifier::kControl, 'D'));
  // True says that the combination is registered, not that the handler has run; that takes the
  // RunPending below.
  EXPECT_TRUE(ui::headless::PressHotKey(ui::modifier::kAlt, 'D'));
  EXPECT_TRUE(window.hotKeys.empty());
  ui::headless::RunPending();
  EXPECT_EQ(window.hotKeys, (std::vector<int>{0}));

  ui::TrayIcon tray;
  // The icon's id and the message chosen here come back on each click: the id as wParam, the mouse
  // message as lParam.
  ASSERT_TRUE(tray.Add(window, 128, ui::msg::kUser + 500, res::AppIcon(), "tip"));
  EXPECT_TRUE(ui::headless::TrayIconShown(128));
  ui::headless::ClickTray(128, ui::msg::kRButtonUp);
  ui::headless::RunPending();
  // Fatal on purpose, since the next lines index the first element.
  ASSERT_EQ(window.messages.size(), 1u);
  EXPECT_EQ(window.messages[0].id, ui::msg::kUser + 500);
  EXPECT_EQ(window.messages[0].wParam, 128u);
  EXPECT_EQ(window.messages[0].lParam, static_cast<std::intptr_t>(ui::msg::kRButtonUp));
  tray.Remove();
  EXPECT_FALSE(ui::headless::TrayIconShown(128));
  ui::headless::SetTrayAvailable(false);
  EXPECT_FALSE(ui::IsTrayAvailable());
}

TEST_F(Framework, MessagesPostedToADestroyedWindowAreDropped) {
  auto window = std::make_unique<Receiver>();
  ASSERT_TRUE(window->Create("w", ui::style::kPopup, {0, 0, 10, 10}, nullptr));
  EXPECT_TRUE(window->PostMessage(ui::msg::kUser + 1));
  window.reset();
  EXPECT_EQ(ui::headless::RunPending(), 1);  // ran, and found no window
}

TEST_F(Framework, TopLevelWindowsAreTracedShownMovedAndHidden) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tamsel-ui-trace-" + std::to_string(std::rand()) + ".jsonl")).string();
  std::remove(path.c_str());
  // putenv keeps the string: it lives for the whole run.
  static std::string setting;
  setting = "TAMSEL_TRACE=" + path;
  putenv(setting.data());
  trace::ReloadSettingForTests();
  {
    ui::CWnd window;
    ASSERT_TRUE(window.Create("Tamsel", ui::style::kPopup, {10, 20, 110, 70}, nullptr));
    window.ShowWindow(ui::ShowCommand::ShowNormal);
    window.MoveWindow({30, 40, 130, 90});
    window.ShowWindow(ui::ShowCommand::Hide);
  }
  static std::string cleared = "TAMSEL_TRACE=";
  putenv(cleared.data());  // an empty setting switches the trace off
  trace::ReloadSettingForTests();
  std::vector<std::string> lines;
  {
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  std::remove(path.c_str());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("\"action\":\"shown\",\"title\":\"Tamsel\",\"x\":10,\"y\":20,\"width\":100,\"height\":50"),
            std::string::npos);
  EXPECT_NE(lines[1].find("\"action\":\"moved\",\"title\":\"Tamsel\",\"x\":30,\"y\":40"), std::string::npos);
  EXPECT_NE(lines[2].find("\"action\":\"hidden\""), std::string::npos);
}

// The "user-interface thread only" entry points stop the program when another thread calls
// them, once a UI thread is established (the fixture's Reset makes it the test's thread), in
// every build: the release and Windows builds run this too.
class UiThreadDeathTest : public uitest::Headless {};

TEST_F(UiThreadDeathTest, EntryPointsCalledFromAnotherThreadAreCaught) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ui::CWnd shown;
  ASSERT_TRUE(shown.Create("shown", ui::style::kPopup, {0, 0, 10, 10}, nullptr));
  struct Case {
    const char* entry;
    std::function<void()> call;
  };
  // Each call ends the process before it returns: its result is never there to look at.
  const Case cases[] = {
      {"CreateWindowFrom",
       [] {
         ui::CWnd other;
         static_cast<void>(other.Create("w", ui::style::kPopup, {0, 0, 10, 10}, nullptr));
       }},
      {"ShowWindow", [&] { shown.ShowWindow(ui::ShowCommand::ShowNormal); }},
      {"MoveWindow", [&] { shown.MoveWindow({5, 5, 20, 20}); }},
      {"DestroyWindow", [&] { shown.DestroyWindow(); }},
      {"DoModal", [] { Confirm dialog; dialog.DoModal(); }},
      {"Start",
       [] {
         ui::PeriodicTimer timer;
         static_cast<void>(timer.Start(10, [] {}));
       }},
      {"Key", [&] { ui::Router().Key(shown, true, true, ui::key::kEscape, 0); }},
  };
  for (const Case& c : cases) {
    EXPECT_DEATH(
        {
          std::thread other(c.call);
          other.join();
        },
        std::string(c.entry) + " is for the user-interface thread only")
        << c.entry;
  }
  // What may come from any thread still may: posting work and messages.
  bool posted = false;
  std::thread poster([&] {
    ui::PostToUiThread([] {});
    posted = shown.PostMessage(ui::msg::kUser);
  });
  poster.join();
  EXPECT_TRUE(posted);
  EXPECT_EQ(ui::headless::RunPending(), 2);
}

}  // namespace
