#pragma once
// The check behind the "user-interface thread only" contracts of the window framework and the
// browser classes. Once a user-interface thread is established (the thread that prepared the
// window backend: CWinApp::Main, the message loops, the headless backend's Reset in tests), a
// call of such an entry point from any other thread stops the program with a message naming the
// entry point. Before that, there is no thread to compare with and nothing is checked.
//
// TAMSEL_ASSERT_UI_THREAD() is active in every build, the release builds players run included: it
// costs one comparison, and a contract broken on a player's machine is worth a clear end more than
// a window corrupted later.

namespace ui {

// Makes the calling thread the user-interface thread, preparing the window backend on it, unless
// one is established already. True when the backend is ready.
[[nodiscard]] bool EstablishUiThread();

// Aborts with a message naming `entryPoint` when a user-interface thread is established and the
// calling thread is another one.
void CheckUiThread(const char* entryPoint);

}  // namespace ui

#define TAMSEL_ASSERT_UI_THREAD() ::ui::CheckUiThread(__func__)
