#pragma once
// The self-updater: in the background, asks the update server for its version file; when the
// remote version is newer, fetches the new executable with its signature, checks both against
// the public key the package carries, and hands over to a script that puts the new build in
// place and starts it while this process ends. Nothing is shown; the outcome is posted to the
// launcher window, which does not act on it.
//
// Safe form: a downloaded executable is never put in place unless its Ed25519 signature
// verifies (sys/Signature.h, ReleaseSignedMessage) against `updateKey`. The signature covers
// the target, the game (its packed gkey), an expiry, the version file's first line and the
// executable's bytes (update/ReleaseCheck.h), so an older signed build cannot be served as a
// newer one, nor a build for another platform or another game as this one's, nor a release
// once it expired; and the download must be an executable of this client's own kind.
//
// While the game window runs, a verified download is held and applied when it closes
// (update/HeldUpdate.h): an update never interrupts a game.
//
// Everything the update writes lies beside the executable (the download, the script, the
// lock), whatever the current directory: the script renames within that folder. One client at
// a time updates an executable: the worker holds the lock beside it until the process ends.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sys/ReleaseTarget.h"

namespace config {
struct SkinConfig;
}
namespace ui {
class CWnd;
}

namespace update {

// The outcomes posted to the notify window (message number = outcome, wParam = the task).
namespace outcome {
inline constexpr unsigned kNoUpdate = 0;  // the null message: windows ignore it
inline constexpr unsigned kNoTask = 10003;
inline constexpr unsigned kVersionDownloadFailed = 10009;
inline constexpr unsigned kVersionOpenFailed = 10010;
inline constexpr unsigned kExecutableDownloadFailed = 10011;  // also a truncated transfer or a 404
inline constexpr unsigned kScriptFailed = 10013;
// Refusals that keep unverified code from ever running, and a script that did not start.
inline constexpr unsigned kNoUpdateKey = 10020;          // no `updateKey`, or not a base64 Ed25519 key
inline constexpr unsigned kSignatureMissing = 10021;     // the signature file is missing or malformed
inline constexpr unsigned kSignatureRejected = 10022;    // the signature does not verify
inline constexpr unsigned kExecutableTooLarge = 10023;   // the executable is over the size limit
inline constexpr unsigned kScriptStartFailed = 10024;    // the script could not be started
inline constexpr unsigned kUpdateInProgress = 10025;     // another client of this executable is updating it
inline constexpr unsigned kWrongTarget = 10026;          // the download is not an executable for this client
inline constexpr unsigned kFolderUnusable = 10027;       // no lock can be made beside the executable
inline constexpr unsigned kReleaseExpired = 10028;       // the release's signature has expired
inline constexpr unsigned kUpdateHeld = 10029;           // verified, held until the game window closes
}  // namespace outcome

// The most bytes a new executable may have.
inline constexpr std::uint64_t kDefaultMaxExecutableBytes = 256ull * 1024 * 1024;

// Everything the worker needs, filled on the user-interface thread before it starts and never
// changed afterwards: the worker shares nothing writable with the windows.
struct UpdateTask {
  // The launcher window's liveness token (ui::CWnd::AliveToken): the outcome is delivered on the
  // user-interface thread only if the window still exists then. The launcher may close and its
  // object be deleted while the worker runs.
  std::weak_ptr<ui::CWnd*> notifyWindow;
  std::string versionUrl;  // path of the version file on the update server
  std::string exeUrl;      // path of the new executable; its signature is at exeUrl + ".sig"
                           // (on Linux `linuxExeUrl` when the skin names one)
  std::string server;      // host, with or without "http://"
  std::string version;     // this build's version
  int port = 80;
  std::string executable;  // full path of the executable to replace: the running one
  std::string workDir;     // the executable's folder: downloads, the script and the lock go here
  std::string updateKey;   // the release public key, base64 (32 bytes)
  std::string product;     // the game's gkey: a release is signed for one game
  std::uint64_t maxExecutableBytes = kDefaultMaxExecutableBytes;
};

// The release address for `target`: a Linux client takes `linuxExeUrl` when the skin names one,
// so that one skin can serve a release per platform; every other case takes `exeUrl`.
std::string ExeUrlFor(const config::SkinConfig& config, sys::ReleaseTarget target);

// A task from the skin configuration, for `notifyWindow` (may be null), replacing the running
// executable, with its folder as the work folder. For the user-interface thread.
UpdateTask MakeUpdateTask(const config::SkinConfig& config, const ui::CWnd* notifyWindow);

// Starts the worker thread on `task` (a copy is kept) and returns at once; nothing waits for it
// or stops it. False when the thread could not be started (traced).
[[nodiscard]] bool StartUpdateCheck(const UpdateTask& task);

// The worker: runs the check and posts its outcome. When an update was put in motion the
// process ends inside it. Returns 0.
int UpdateThreadProc(std::shared_ptr<const UpdateTask> task);

// The check itself, without posting: the outcome, or (after a verified download and a written
// script) no return at all, as the process ends for the replacement.
[[nodiscard]] unsigned RunUpdateCheck(const UpdateTask* task);

// Test hook: called with the script's path instead of starting it and ending the process;
// RunUpdateCheck then returns kNoUpdate. An empty function restores the real replacement.
void SetReplacementForTests(std::function<void(const std::string& scriptPath)> replacement);

// Test hook: called by the worker at each step of an update, so that a test can end the process
// there as a kill would ("locked", "receiving version", "receiving executable", "verified",
// "script written", "script started", and "held" once a download is held). An empty function
// removes it.
void SetStepHookForTests(std::function<void(const std::string& step)> hook);

}  // namespace update
