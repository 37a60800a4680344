#include "update/HeldUpdate.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

#include "base/Trace.h"
#include "config/SkinConfig.h"
#include "sys/Files.h"
#include "sys/Process.h"
#include "sys/ReleaseTarget.h"
#include "sys/SelfUpdate.h"
#include "sys/Signature.h"
#include "update/ReleaseCheck.h"

namespace update {
namespace {

constexpr std::size_t kMaxRecordBytes = 4096;
constexpr std::size_t kMaxRestartArgumentBytes = 4096;

struct Hold {
  std::mutex mutex;
  HoldState state;
  VerifiedDownload held;
  bool argumentKept = false;
  std::string restartArgument;
  // The lock of an applied download: kept until the process ends, so that no other client
  // removes the files the script is about to use.
  std::unique_ptr<sys::UpdateLock> appliedLock;
};

// Never destroyed: the lock it may hold goes with the process, however the process ends.
Hold& TheHold() {
  static Hold* hold = new Hold;
  return *hold;
}

std::function<bool(const std::string&)>& ScriptStartOverride() {
  static std::function<bool(const std::string&)> start;
  return start;
}

[[nodiscard]] bool StartScript(const std::string& script) {
  if (ScriptStartOverride()) return ScriptStartOverride()(script);
  return sys::StartUpdateScript(script);
}

// Every file here has a fixed name beside the executable: created anew, never through a file
// or a link that stands at its name.
[[nodiscard]] bool WriteNewFile(const std::string& path, const std::string& text, sys::FileAccess access) {
  if (!sys::RemoveFile(path)) return false;
  sys::OutputFile file;
  if (!file.CreateNew(path, access)) return false;
  const bool written = file.Write(text.data(), text.size());
  if (!file.Close() || !written) {
    // The failure is what the caller reports; the next write of this name removes it first.
    static_cast<void>(sys::RemoveFile(path));
    return false;
  }
  return true;
}

// A file of an update that is no longer wanted. One that cannot be removed is traced: the next
// start's RemoveUpdateLeftovers tries again, and until then it may be taken for current (a held
// release, a restart's argument with its session key).
void RemoveUnwanted(const std::string& path) {
  if (!sys::RemoveFile(path)) trace::Event("update").Utf8("step", "leftover").Text("file", path).Bool("removed", false).Write();
}

// At most `limit` bytes of `path`; nothing when it cannot be read or is longer.
[[nodiscard]] std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string text(limit + 1, '\0');
  const std::size_t read = std::fread(text.data(), 1, text.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed || read > limit) return std::nullopt;
  text.resize(read);
  return text;
}

std::string ScriptText(const std::string& executable, const std::string& download, AfterReplace after) {
  if (sys::NativeUpdateScriptKind() == sys::UpdateScriptKind::WindowsBatch) {
    return WindowsBatchScript(executable, download, after);
  }
  // The backup goes beside the executable, as the Windows script's rename puts it.
  return PosixShellScript(executable, sys::JoinPath(sys::FolderOfPath(executable), sys::BackupFileName()), download,
                          after);
}

std::string BesideExecutable(const std::string& executable, const char* name) {
  return sys::JoinPath(sys::FolderOfPath(executable), name);
}

const char* VerdictName(ReleaseVerdict verdict) {
  switch (verdict) {
    case ReleaseVerdict::Accepted: return "accepted";
    case ReleaseVerdict::NotNewer: return "not newer";
    case ReleaseVerdict::BadSignature: return "signature rejected";
    case ReleaseVerdict::Expired: return "expired";
  }
  return "?";
}

// The verdict on a held download, read again from the disk: its target, its bytes and its
// record against this client.
ReleaseVerdict VerifyHeld(const ClientIdentity& client, const std::string& download, const std::string& record) {
  const std::size_t lineEnd = record.find('\n');
  if (lineEnd == std::string::npos) return ReleaseVerdict::BadSignature;
  const std::string versionLine = record.substr(0, lineEnd);
  const std::optional<sys::ReleaseSignature> signature = sys::ParseReleaseSignature(record.substr(lineEnd + 1));
  if (!signature) return ReleaseVerdict::BadSignature;
  std::FILE* file = std::fopen(download.c_str(), "rb");
  if (!file) return ReleaseVerdict::BadSignature;
  sys::Sha512 hash;
  std::string head;
  char buffer[64 * 1024];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    hash.Update(buffer, read);
    if (head.size() < sys::kReleaseTargetHeadBytes) {
      head.append(buffer, std::min(read, sys::kReleaseTargetHeadBytes - head.size()));
    }
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return ReleaseVerdict::BadSignature;
  if (sys::ReleaseTargetOfImage(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()) != client.target) {
    return ReleaseVerdict::BadSignature;
  }
  return CheckRelease(client, versionLine, *signature, hash.Final(), SecondsNow());
}

}  // namespace

HoldAction NextHoldAction(HoldState& state, HoldEvent event) {
  switch (event) {
    case HoldEvent::GameOpened:
      state.gameOpen = true;
      return HoldAction::None;
    case HoldEvent::Verified:
      if (state.held) return HoldAction::None;  // one download at a time: cannot happen twice
      if (state.gameOpen) {
        state.held = true;
        return HoldAction::Hold;
      }
      // After the game window closed the process is ending: a restart asked went ahead with the
      // old build already, so the new one is put in place for the next start.
      return state.gameClosed ? HoldAction::ApplyAndEnd : HoldAction::ApplyAndStart;
    case HoldEvent::RestartAsked:
      if (!state.held) return HoldAction::None;
      state.restartAsked = true;
      return HoldAction::DeferRestart;
    case HoldEvent::GameClosed: {
      const bool wasHeld = state.held;
      state.gameOpen = false;
      state.gameClosed = true;
      state.held = false;
      if (!wasHeld) return HoldAction::None;
      return state.restartAsked ? HoldAction::ApplyAndRestart : HoldAction::ApplyAndEnd;
    }
  }
  return HoldAction::None;
}

HoldAction OfferVerifiedDownload(VerifiedDownload& download) {
  Hold& hold = TheHold();
  std::lock_guard<std::mutex> guard(hold.mutex);
  const HoldAction action = NextHoldAction(hold.state, HoldEvent::Verified);
  if (action != HoldAction::Hold) return action;
  // The record lets a start after a kill verify the download again; without it the download is
  // still held, and such a start removes it as an ordinary leftover.
  const bool recorded = WriteNewFile(BesideExecutable(download.executable, kHeldReleaseFileName),
                                     download.versionLine + "\n" + download.signatureFile, sys::FileAccess::Default);
  trace::Event("update").Utf8("step", "hold").Text("version", download.versionLine).Bool("recorded", recorded).Write();
  hold.held = std::move(download);
  return action;
}

bool ApplyVerifiedDownload(const VerifiedDownload& download, AfterReplace after, const std::string& restartArgument) {
  const std::string script = BesideExecutable(download.executable, sys::UpdateScriptFileName());
  const std::string argumentFile = BesideExecutable(download.executable, kRestartArgumentFileName);
  // The address may carry a session key: readable by the player alone.
  if (!restartArgument.empty() && !WriteNewFile(argumentFile, restartArgument, sys::FileAccess::OwnerOnly)) {
    return false;
  }
  if (!WriteNewFile(script, ScriptText(download.executable, download.download, after), sys::FileAccess::Default)) {
    RemoveUnwanted(argumentFile);
    return false;
  }
  if (!StartScript(script)) {
    RemoveUnwanted(script);
    RemoveUnwanted(argumentFile);
    return false;
  }
  return true;
}

void GameWindowOpened() {
  Hold& hold = TheHold();
  std::lock_guard<std::mutex> guard(hold.mutex);
  (void)NextHoldAction(hold.state, HoldEvent::GameOpened);
}

void GameWindowClosed() {
  Hold& hold = TheHold();
  VerifiedDownload held;
  std::string argument;
  HoldAction action;
  {
    std::lock_guard<std::mutex> guard(hold.mutex);
    action = NextHoldAction(hold.state, HoldEvent::GameClosed);
    if (action == HoldAction::None) return;
    held = std::move(hold.held);
    argument = std::move(hold.restartArgument);
  }
  RemoveUnwanted(BesideExecutable(held.executable, kHeldReleaseFileName));
  const bool restart = action == HoldAction::ApplyAndRestart;
  const bool applied =
      ApplyVerifiedDownload(held, restart ? AfterReplace::StartNewBuild : AfterReplace::End, restart ? argument : "");
  trace::Event("update")
      .Utf8("step", "apply held")
      .Text("version", held.versionLine)
      .Bool("restart", restart)
      .Bool("applied", applied)
      .Write();
  if (!applied) {
    RemoveUnwanted(held.download);
    // The player asked for a restart: it happens with the build that runs.
    if (restart) {
      const bool started = sys::StartProgram(held.executable, argument);
      trace::Event("restart").Text("argument", argument).Bool("started", started).Write();
    }
  }
  std::lock_guard<std::mutex> guard(hold.mutex);
  hold.appliedLock = std::move(held.lock);
}

bool DeferRestartToHeldUpdate(const std::string& argument) {
  Hold& hold = TheHold();
  std::lock_guard<std::mutex> guard(hold.mutex);
  if (NextHoldAction(hold.state, HoldEvent::RestartAsked) != HoldAction::DeferRestart) return false;
  // The first request's argument counts; a repeated one changes nothing.
  if (!hold.argumentKept) {
    hold.argumentKept = true;
    hold.restartArgument = argument;
  }
  trace::Event("update").Utf8("step", "restart held").Text("argument", argument).Write();
  return true;
}

std::optional<std::string> TakeRestartArgument(const std::string& executable) {
  const std::string path = BesideExecutable(executable, kRestartArgumentFileName);
  if (!sys::FileExists(path)) return std::nullopt;
  std::optional<std::string> argument = ReadSmallFile(path, kMaxRestartArgumentBytes);
  // Read once: a file that cannot be deleted is not used, or every later start would take it.
  const bool removed = sys::RemoveFile(path);
  trace::Event("startup")
      .Utf8("step", "restart argument")
      .Text("argument", argument.value_or(""))
      .Bool("read", argument.has_value())
      .Bool("removed", removed)
      .Write();
  if (!removed) return std::nullopt;
  return argument;
}

void ResumeHeldDownload(const config::SkinConfig& config, const std::string& executable) {
  const std::string record = BesideExecutable(executable, kHeldReleaseFileName);
  if (executable.empty() || !sys::FileExists(record)) return;
  auto lock = std::make_unique<sys::UpdateLock>();
  if (lock->TryLock(BesideExecutable(executable, sys::UpdateLockFileName())) != sys::UpdateLock::Result::Locked) {
    trace::Event("startup").Utf8("step", "held update").Utf8("skipped", "another client is updating this executable").Write();
    return;
  }
  VerifiedDownload held;
  held.executable = executable;
  held.download = BesideExecutable(executable, sys::UpdateDownloadFileName());
  ClientIdentity client;
  client.target = sys::NativeReleaseTarget();
  client.product = config.gkey;
  client.version = config.version;
  client.publicKey = sys::DecodeBase64(config.updateKey).value_or("");
  const std::optional<std::string> text = ReadSmallFile(record, kMaxRecordBytes);
  const ReleaseVerdict verdict = text ? VerifyHeld(client, held.download, *text) : ReleaseVerdict::BadSignature;
  RemoveUnwanted(record);
  bool applied = false;
  if (verdict == ReleaseVerdict::Accepted) {
    held.lock = std::move(lock);
    applied = ApplyVerifiedDownload(held, AfterReplace::StartNewBuild, "");
  }
  if (!applied) RemoveUnwanted(held.download);
  trace::Event("startup").Utf8("step", "held update").Utf8("verdict", VerdictName(verdict)).Bool("applied", applied).Write();
  if (!applied) return;
  if (ScriptStartOverride()) {
    std::lock_guard<std::mutex> guard(TheHold().mutex);
    TheHold().appliedLock = std::move(held.lock);
    return;
  }
  // The script puts the new build in place once this process has ended, and starts it.
  sys::EndProcessNow(0);
}

void SetHeldScriptStartForTests(std::function<bool(const std::string& scriptPath)> start) {
  ScriptStartOverride() = std::move(start);
}

void ResetHoldForTests() {
  Hold& hold = TheHold();
  std::lock_guard<std::mutex> guard(hold.mutex);
  hold.state = HoldState();
  hold.held = VerifiedDownload();
  hold.argumentKept = false;
  hold.restartArgument.clear();
  hold.appliedLock.reset();
}

}  // namespace update
