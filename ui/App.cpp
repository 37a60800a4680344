#include "ui/App.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ui/UiThread.h"
#include "ui/Wnd.h"
#include "ui/WindowPeer.h"

namespace ui {
namespace {

CWinApp* g_app = nullptr;
// Written once by the thread that becomes the user-interface thread, before g_uiReady; read from
// any thread (IsUiThread, CheckUiThread) after g_uiReady.
std::thread::id g_uiThread;
std::atomic<bool> g_uiReady{false};
bool g_quit = false;
int g_exitCode = 0;

// Is `ancestor` the window itself or above it (parent or owner)?
bool IsAbove(CWnd* ancestor, CWnd* window) {
  for (CWnd* w = window; w; w = w->GetParent()) {
    if (w == ancestor) return true;
  }
  return false;
}

}  // namespace

bool EstablishUiThread() {
  if (g_uiReady) return true;
  g_uiThread = std::this_thread::get_id();
  g_uiReady = backend::InitializeUi();
  return g_uiReady;
}

void CheckUiThread(const char* entryPoint) {
  if (!g_uiReady || std::this_thread::get_id() == g_uiThread) return;
  std::fprintf(stderr, "tamsel: %s is for the user-interface thread only, and was called from another thread\n",
               entryPoint);
  std::abort();
}

CWinApp::CWinApp() {
  if (!g_app) g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* CWinApp::Current() { return g_app; }

int CWinApp::Main() {
  g_app = this;
  // Without a window system (no display for GTK) no window can be shown, but the start still
  // runs: its failures before the first window are message boxes, which an automated run
  // answers without a display (TAMSEL_MSGBOX_ANSWER). The cause is said where it can be.
  if (!EstablishUiThread()) std::fprintf(stderr, "tamsel: the window system could not be started\n");
  if (InitInstance()) Run();
  return ExitInstance();
}

bool CWinApp::InitInstance() { return true; }
int CWinApp::ExitInstance() { return g_exitCode; }

// The loops below make their caller's thread the UI thread when nothing has yet (tests, tools
// that never go through Main); a backend that cannot start was reported by whoever asked first.
int CWinApp::Run() {
  static_cast<void>(EstablishUiThread());
  g_quit = false;
  while (!g_quit) backend::PumpMessages(true);
  return g_exitCode;
}

void PostToUiThread(std::function<void()> work) { backend::PostTask(std::move(work)); }

bool IsUiThread() { return g_uiReady && std::this_thread::get_id() == g_uiThread; }

void PostQuitMessage(int exitCode) {
  g_exitCode = exitCode;
  g_quit = true;
  backend::PostTask([] {});  // wakes a loop that waits for a message
}

void RunModalLoop(const std::function<bool()>& done) {
  static_cast<void>(EstablishUiThread());
  while (!done() && !g_quit) backend::PumpMessages(true);
}

void PumpPendingMessages() {
  static_cast<void>(EstablishUiThread());
  // Bounded: work that keeps posting more work must not hold the caller for ever.
  for (int i = 0; i < 10000 && backend::PumpMessages(false); ++i) {
  }
}

CWnd* MainWindow() { return g_app ? g_app->MainWindow() : nullptr; }

bool PreTranslate(Message& message) {
  CWnd* mainWindow = MainWindow();
  std::weak_ptr<CWnd*> alive = message.target ? message.target->AliveToken() : std::weak_ptr<CWnd*>();
  for (CWnd* window = message.target; window; window = window->GetParent()) {
    if (window->PreTranslateMessage(message)) return true;
    if (window == mainWindow) return false;
    if (message.target && alive.expired()) return true;
  }
  // Windows outside the main window's family (modeless windows, other top-level windows)
  // still pass through the main window, which filters the thread's keys.
  if (mainWindow && mainWindow->IsWindow() && !IsAbove(mainWindow, message.target)) {
    return mainWindow->PreTranslateMessage(message);
  }
  return false;
}

}  // namespace ui
