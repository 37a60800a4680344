#pragma once
// An update never interrupts a game. While the game window is open, a verified download is
// held beside the executable (with what it was verified against, so that a start after a kill
// can verify it again) and applied when the game window closes: a plain close puts the new
// build in place, a restart asked meanwhile starts the new build with the restart's argument.
// The argument never passes through the script: it is handed over in a file beside the
// executable, created owner-only, that the new build reads once and deletes at its start.
//
// The update lock taken by the worker stays held while a download is held and until the
// process ends, so a second client neither removes the held files nor starts its own update.
//
// Thread contract: the worker calls OfferVerifiedDownload; everything else is for the
// user-interface thread. The state is shared under one mutex.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sys/SelfUpdate.h"
#include "update/UpdateScript.h"

namespace config {
struct SkinConfig;
}

namespace update {

// ---- the rules, as plain data
struct HoldState {
  bool gameOpen = false;      // the game window is running
  bool gameClosed = false;    // it ran and closed: the process is ending
  bool held = false;          // a verified download waits for the game window to close
  bool restartAsked = false;  // a restart was asked while a download waited
};
enum class HoldEvent { GameOpened, Verified, RestartAsked, GameClosed };
enum class HoldAction {
  None,             // nothing for the update to do (a restart asked goes ahead as ever)
  ApplyAndStart,    // put the new build in place and start it; the process ends at once
  Hold,             // keep the verified download until the game window closes
  DeferRestart,     // do not start the old build: keep the argument for the new one
  ApplyAndEnd,      // put the new build in place and start nothing
  ApplyAndRestart,  // put the new build in place and start it with the restart's argument
};
// The action for `event`, and `state` moved on.
[[nodiscard]] HoldAction NextHoldAction(HoldState& state, HoldEvent event);

// ---- fixed names beside the executable
// What a held download was verified against: its version line, then the signature file.
inline constexpr char kHeldReleaseFileName[] = "Launcher_update_held.txt";
// The restart's argument for the new build.
inline constexpr char kRestartArgumentFileName[] = "Launcher_update_restart.txt";

// A verified download at its final name beside `executable`, with the lock the worker holds.
struct VerifiedDownload {
  std::unique_ptr<sys::UpdateLock> lock;
  std::string executable;
  std::string download;
  std::string versionLine;
  std::string signatureFile;  // the signature file's text, kept with a held download
};

// Worker: the verified download is held (Hold), or comes back for the worker to apply now
// (ApplyAndStart: the launcher is showing; ApplyAndEnd: the game window has closed already).
// A held download's record is written beside it; when that fails the download is applied at
// once as if no game ran.
[[nodiscard]] HoldAction OfferVerifiedDownload(VerifiedDownload& download);

// Puts `download` in place through the script: `after` says whether the script starts the new
// build; a non-empty `restartArgument` is handed over in its file first. False (and nothing
// left behind) when the script could not be written or started. Does not end the process.
[[nodiscard]] bool ApplyVerifiedDownload(const VerifiedDownload& download, AfterReplace after,
                                         const std::string& restartArgument);

// User-interface thread: the game window starts running, and has closed. On close a held
// download is applied (the process then ends as usual, with the lock).
void GameWindowOpened();
void GameWindowClosed();

// User-interface thread, from the restart paths: true when a download is held, so the restart
// must not start the old build; the new build gets `argument` when the game window closes.
[[nodiscard]] bool DeferRestartToHeldUpdate(const std::string& argument);

// Start-up, before anything is shown: reads and deletes the restart argument a replaced build
// left beside `executable`; nothing when there is none (or it cannot be read).
[[nodiscard]] std::optional<std::string> TakeRestartArgument(const std::string& executable);

// Start-up, once the configuration is read and before anything is shown: a download held by a
// client that was killed is verified again against its record (the release rule of
// ReleaseCheck.h, for this client) and applied, the process ending for the new build; or, when
// it does not verify, deleted with its record. Nothing happens while another client holds the
// update lock.
void ResumeHeldDownload(const config::SkinConfig& config, const std::string& executable);

// Test hook: ResumeHeldDownload and GameWindowClosed call it with the script's path instead of
// starting the script. An empty function restores the real start.
void SetHeldScriptStartForTests(std::function<bool(const std::string& scriptPath)> start);
// Test hook: forget every hold (the lock included).
void ResetHoldForTests();

}  // namespace update
