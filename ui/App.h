#pragma once
// CWinApp: the application object. Main() prepares the window backend on the calling thread
// (which becomes the user-interface thread), runs InitInstance, the message loop when
// InitInstance returns true, and ExitInstance, whose result is the exit code.
#include <functional>

#include "ui/Messages.h"

namespace ui {

class CWnd;

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  static CWinApp* Current();

  int Main();
  virtual bool InitInstance();
  virtual int ExitInstance();
  // The loop of the user-interface thread until PostQuitMessage.
  virtual int Run();

  // The main window sees every message of the thread before dispatch (PreTranslateMessage).
  CWnd* MainWindow() const { return mainWindow_; }
  void SetMainWindow(CWnd* window) { mainWindow_ = window; }

 private:
  CWnd* mainWindow_ = nullptr;
};

// Queues `work` for the user-interface thread. Callable from any thread; the work runs in the
// loop (a modal loop included), never inside the call.
void PostToUiThread(std::function<void()> work);
bool IsUiThread();
// Ends CWinApp::Run with `exitCode`.
void PostQuitMessage(int exitCode);

// Runs the user-interface thread's loop until `done` answers true: the modal loops of dialogs.
void RunModalLoop(const std::function<bool()>& done);
// Handles what is waiting in the user-interface thread's queue, without waiting for more.
void PumpPendingMessages();

// The pre-translation of one message: the target and the windows above it (parents and owners)
// up to the main window, then the main window if it was not among them. True = consumed.
// Backends call it for key presses and mouse presses before they dispatch them.
bool PreTranslate(Message& message);

// The main window; null when the application has none.
CWnd* MainWindow();

}  // namespace ui
