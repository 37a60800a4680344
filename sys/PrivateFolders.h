#pragma once
// Folders that hold what a run learns (the browser engine's cache and data: pages, cookies and
// addresses with their session keys) are the player's alone.
#include <string>

namespace sys {

// Creates the folder `path` readable by its owner alone (mode 0700), or narrows an existing
// folder of this user's to that; a link at the name is never followed. False when `path` is no
// such folder afterwards (another user's, a link, a file). Windows: creates it, nothing more.
bool MakeOwnerOnlyFolder(const std::string& path);

// Before the first browser engine starts: the engine's cache and data folders for this program
// (on Linux the program's folder in the user's cache and data folders, which WebKit would
// otherwise create readable by everyone), owner-only. Windows: nothing (the control's cache is
// the system's per-user cache).
void PrepareBrowserDataFolders();

}  // namespace sys
