#pragma once
// What the self-updater needs from the platform: unique names for its downloads, putting a
// verified download in place, starting the replacement script and ending the process.
//
// Thread contract: called from the update worker; nothing here touches the user interface.
#include <cstdint>
#include <string>

namespace sys {

// The script language the platform runs the replacement with (its name: UpdateScriptFileName).
enum class UpdateScriptKind { WindowsBatch, PosixShell };
UpdateScriptKind NativeUpdateScriptKind();

// One update at a time per executable: an exclusive lock on a file beside it. The lock is held
// until the object goes or the process ends, however it ends (a kill included): the system
// drops it with the process, so a killed client never blocks later updates. The lock file is
// opened without following a link, and is never inherited by the script or a new build.
// Non-copyable owner.
class UpdateLock {
 public:
  enum class Result { Locked, Busy, Failed };
  UpdateLock() = default;
  ~UpdateLock();
  UpdateLock(const UpdateLock&) = delete;
  UpdateLock& operator=(const UpdateLock&) = delete;
  // Busy: another process holds it. Failed: the file could not be opened (no such folder, no
  // write access, a link at its name).
  [[nodiscard]] Result TryLock(const std::string& path);

 private:
  std::intptr_t handle_ = -1;  // a descriptor, or a HANDLE
};

// Milliseconds since the system started; wraps after about 49.7 days.
std::uint32_t TickCountMs();

// Renames `from` to `to`, replacing a file of that name. True when `to` now holds it. (Not
// called ReplaceFile: windows.h turns that name into a macro.)
[[nodiscard]] bool RenameOver(const std::string& from, const std::string& to);

// Starts the update script at `scriptPath` detached from this process (it outlives it), with no
// window and at low priority. True when it was started.
[[nodiscard]] bool StartUpdateScript(const std::string& scriptPath);

// Ends the process at once with `exitCode`, after flushing the C streams. Static destructors
// and exit handlers do not run: the user-interface thread is still using what they would free.
[[noreturn]] void EndProcessNow(int exitCode);

}  // namespace sys
