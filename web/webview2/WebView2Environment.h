#pragma once
// The process's one WebView2 environment: started at the first page (StartEnvironment in
// WebView2Engine.h) from the runtime our loader found, with our options, in the pages' data
// folder, and shared by every view. Backend file: includes <windows.h>.
#include <windows.h>

#include <functional>

#include "web/webview2/WebView2Abi.h"

namespace web::webview2 {

// Runs the thread's messages until `done` or the time is up; returns done(). A WM_QUIT is put
// back for the main loop and ends the wait.
bool WaitFor(const std::function<bool()>& done, DWORD milliseconds);

// The environment StartEnvironment made; null before, and once its browser process ended.
abi::ICoreWebView2Environment* RunningEnvironment();
// Its browser process ended: the next StartEnvironment makes a new one (the runtime stays loaded).
void ForgetEnvironment();

}  // namespace web::webview2
