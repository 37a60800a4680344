// The Win32 backend's message loop and process-wide services.
#include <windows.h>
#include <commctrl.h>

#include <cmath>
#include <deque>
#include <functional>
#include <mutex>

#include "ui/App.h"
#include "ui/Dialog.h"
#include "ui/PictureScale.h"
#include "ui/win32/Win32Native.h"
#include "ui/win32/Win32Peer.h"

namespace ui::win32 {


HINSTANCE ModuleInstance() { return GetModuleHandleW(nullptr); }

namespace {

constexpr UINT kRunTasks = WM_APP + 1;
const wchar_t kTaskClass[] = L"TamselTasks";

// Work posted to the UI thread: a queue and a message-only window, one posted message per task,
// so that work keeps its place among the platform's own posted messages (a task posted after
// an activation runs after it).
struct Tasks {
  // Guards the three fields below. It is not held while a task runs, so a task can call PostTask
  // itself without a deadlock.
  std::mutex mutex;
  std::deque<std::function<void()>> queue;
  int unannounced = 0;  // tasks whose message could not be posted (a full queue)
  HWND window = nullptr;
};

// The static is built on first use, so work can be queued before InitializeUi has made the window.
Tasks& TheTasks() {
  static Tasks tasks;
  return tasks;
}

// Handles one kRunTasks message: one task for the message itself plus one for each task left
// without a message. With unannounced at 2, count becomes 3 and up to three tasks leave the front
// of the queue in posting order.
void RunTasks() {
  Tasks& tasks = TheTasks();
  int count = 1;
  {
    std::lock_guard<std::mutex> lock(tasks.mutex);
    count += tasks.unannounced;
    tasks.unannounced = 0;
  }
  for (; count > 0; --count) {
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lock(tasks.mutex);
      // The queue can run dry early, for instance when a task pumps messages and a nested RunTasks
      // takes the rest.
      if (tasks.queue.empty()) return;
      task = std::move(tasks.queue.front());
      tasks.queue.pop_front();
    }
    // TaskProc is noexcept, so an exception that got past this point would end the process. The
    // tasks after a failed one still run.
    try {
      task();
    } catch (...) {
      OutputDebugStringW(L"tamsel: an exception left work posted to the UI thread\n");
    }
  }
}

LRESULT CALLBACK TaskProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == kRunTasks) {
    RunTasks();
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The message being pre-translated, for the dialogs' keyboard interface.
MSG* g_currentMessage = nullptr;

// Offers key and mouse messages to PreTranslate before they are dispatched. True means the message
// was consumed and must go no further; messages of other kinds, or for windows with no window
// object of ours above them, are left to the normal path.
bool PreTranslateNative(MSG& msg) {
  const bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
                   msg.message == WM_CHAR;
  const bool mouse = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK ||
                     msg.message == WM_RBUTTONDOWN || msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP ||
                     msg.message == WM_MOUSEWHEEL;
  if (!key && !mouse) return false;
  CWnd* target = NearestWindow(msg.hwnd);
  if (!target) return false;
  Message message;
  message.target = target;
  message.id = msg.message;
  message.wParam = static_cast<std::uintptr_t>(msg.wParam);
  message.lParam = static_cast<std::intptr_t>(msg.lParam);
  // The casts through short keep the sign: on a monitor left of the primary one, a low word of
  // 0xFFF6 becomes -10 and not 65526.
  message.screenPoint = {static_cast<int>(static_cast<short>(LOWORD(GetMessagePos()))),
                         static_cast<int>(static_cast<short>(HIWORD(GetMessagePos())))};
  message.modifiers = KeyModifiers();
  // PreTranslate may pump messages itself and come back here, so the outer pointer is saved and
  // put back. It points at a local MSG of PumpMessages and must not outlive that call.
  MSG* outer = g_currentMessage;
  g_currentMessage = &msg;
  const bool consumed = PreTranslate(message);
  g_currentMessage = outer;
  return consumed;
}

}  // namespace
}  // namespace ui::win32

namespace ui::backend {

bool InitializeUi() {
  // Before any window exists: the awareness decides the pixels every window is made in.
  win32::DeclareDpiAwareness();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  const HINSTANCE instance = win32::ModuleInstance();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = win32::WindowThunk;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(128));
  windowClass.lpszClassName = win32::kWindowClass;
  RegisterClassExW(&windowClass);

  WNDCLASSEXW dialogClass = windowClass;
  dialogClass.lpfnWndProc = win32::DialogThunk;
  dialogClass.cbWndExtra = DLGWINDOWEXTRA;
  dialogClass.lpszClassName = win32::kDialogClass;
  RegisterClassExW(&dialogClass);

  WNDCLASSEXW taskClass{};
  taskClass.cbSize = sizeof taskClass;
  taskClass.lpfnWndProc = win32::TaskProc;
  taskClass.hInstance = instance;
  taskClass.lpszClassName = win32::kTaskClass;
  RegisterClassExW(&taskClass);
  HWND tasks = CreateWindowExW(0, win32::kTaskClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  {
    std::lock_guard<std::mutex> lock(win32::TheTasks().mutex);
    win32::TheTasks().window = tasks;
    // Work queued before the window existed is announced now.
    for (std::size_t i = 0; i < win32::TheTasks().queue.size(); ++i) {
      if (!PostMessageW(tasks, win32::kRunTasks, 0, 0)) ++win32::TheTasks().unannounced;
    }
  }
  return tasks != nullptr;
}

// Takes at most one message from the queue. False means that wait was off and nothing was pending;
// a quit message counts as handled and its exit code goes on to ui::PostQuitMessage.
bool PumpMessages(bool wait) {
  MSG msg;
  if (wait) {
    if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
      ui::PostQuitMessage(static_cast<int>(msg.wParam));
      return true;
    }
  } else if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    return false;
  }
  if (msg.message == WM_QUIT) {
    ui::PostQuitMessage(static_cast<int>(msg.wParam));
    return true;
  }
  // This comes before TranslateMessage, so a consumed key press produces no WM_CHAR.
  if (win32::PreTranslateNative(msg)) return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

// Can be called from any thread. The task is queued before its message is posted, so the message
// finds it there; if posting fails, the next kRunTasks message to arrive runs one task more.
void PostTask(std::function<void()> task) {
  win32::Tasks& tasks = win32::TheTasks();
  std::lock_guard<std::mutex> lock(tasks.mutex);
  tasks.queue.push_back(std::move(task));
  if (tasks.window && !PostMessageW(tasks.window, win32::kRunTasks, 0, 0)) ++tasks.unannounced;
}

// The screen in skin units: the system's device pixels at its DPI (the primary monitor's).
namespace {

int Units(int device, double scale) { return static_cast<int>(std::lround(device / scale)); }

}  // namespace

Rect WorkArea() {
  RECT r{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  const double scale = win32::SystemScale();
  return {Units(r.left, scale), Units(r.top, scale), Units(r.right, scale), Units(r.bottom, scale)};
}

Size ScreenSize() {
  const double scale = win32::SystemScale();
  return {Units(GetSystemMetrics(SM_CXSCREEN), scale), Units(GetSystemMetrics(SM_CYSCREEN), scale)};
}

Point CursorPosition() {
  POINT p{};
  GetCursorPos(&p);
  const double scale = win32::SystemScale();
  return {Units(p.x, scale), Units(p.y, scale)};
}

Rect AdjustWindowRect(const Rect& client, std::uint32_t style, std::uint32_t exStyle) {
  // The frame's metrics are the system's device pixels: the client goes out and comes back in.
  const double scale = win32::SystemScale();
  const Rect device = ToDevice(client, scale);
  RECT r{device.left, device.top, device.right, device.bottom};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  return {Units(r.left, scale), Units(r.top, scale), Units(r.right, scale), Units(r.bottom, scale)};
}

// GetFocus, GetActiveWindow and GetCapture see only the calling thread's windows, so these three
// belong on the UI thread.
CWnd* FocusWindow() { return win32::NearestWindow(GetFocus()); }
CWnd* ActiveWindow() { return win32::NearestWindow(GetActiveWindow()); }
CWnd* CaptureWindow() { return win32::NearestWindow(GetCapture()); }
void ReleaseCaptureNow() { ::ReleaseCapture(); }

// Works only inside PreTranslateNative, where g_currentMessage holds the native message that
// IsDialogMessageW needs. Mouse messages fall outside the key range and are refused.
bool DialogMessage(CDialog& dialog, Message& message) {
  MSG* msg = win32::g_currentMessage;
  if (!msg || message.id < WM_KEYFIRST || message.id > WM_KEYLAST) return false;
  // The platform's dialog keyboard interface (Enter, Escape, Tab); it dispatches what it takes.
  return IsDialogMessageW(win32::NativeHandle(dialog), msg) != FALSE;
}

}  // namespace ui::backend
