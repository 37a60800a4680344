#include "update/Updater.h"

#include <cstdio>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "base/Trace.h"
#include "config/SkinConfig.h"
#include "sys/ExecutableFile.h"
#include "sys/Files.h"
#include "sys/Http.h"
#include "sys/SelfUpdate.h"
#include "sys/Signature.h"
#include "ui/App.h"
#include "ui/Wnd.h"
#include "update/HeldUpdate.h"
#include "update/HttpDownload.h"
#include "update/ReleaseCheck.h"
#include "update/UpdateLeftovers.h"
#include "update/UpdateRules.h"
#include "update/UpdateScript.h"

namespace update {
namespace {

// Only the first line of the version file counts; a server that sends more is not an update
// server.
constexpr std::uint64_t kMaxVersionFileBytes = 64 * 1024;
constexpr std::size_t kMaxSignatureFileBytes = 1024;
constexpr std::size_t kVersionReadBytes = 126;

std::function<void(const std::string&)>& ReplacementOverride() {
  static std::function<void(const std::string&)> replacement;
  return replacement;
}

std::function<void(const std::string&)>& StepHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

void Step(const std::string& step) {
  if (StepHook()) StepHook()(step);
}

// A small body kept in memory (the signature file), refused beyond `limit` bytes.
class SmallBody : public sys::HttpReceiver {
 public:
  explicit SmallBody(std::size_t limit) : limit_(limit) {}
  bool OnStatus(int status) override {
    ok_ = status >= 200 && status <= 299;
    return ok_;
  }
  bool OnBody(const char* data, std::size_t size) override {
    if (body_.size() + size > limit_) return false;
    body_.append(data, size);
    return true;
  }
  bool Ok() const { return ok_; }
  const std::string& Body() const { return body_; }

 private:
  std::size_t limit_;
  bool ok_ = false;
  std::string body_;
};

// The signature file's text, at most kMaxSignatureFileBytes; nothing when it cannot be fetched.
[[nodiscard]] std::optional<std::string> FetchSignatureFile(const std::string& url) {
  SmallBody body(kMaxSignatureFileBytes);
  sys::HttpOptions options;
  options.binaryReload = true;
  if (sys::HttpGet(url, options, body) != sys::HttpOutcome::Completed || !body.Ok()) return std::nullopt;
  return body.Body();
}

// The version file's first line; nothing when the file cannot be opened.
[[nodiscard]] std::optional<std::string> ReadVersionLine(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  char buffer[kVersionReadBytes];
  const std::size_t read = std::fread(buffer, 1, sizeof buffer, file);
  std::fclose(file);
  return sys::ReleaseVersionLine(std::string_view(buffer, read));
}

// The script's name is fixed: it is created anew, never written through an existing file or a
// link at that name (the caller has found none there under the lock).
[[nodiscard]] bool WriteScript(const std::string& path, const std::string& text) {
  sys::OutputFile file;
  if (!file.CreateNew(path, sys::FileAccess::Default)) return false;
  const bool written = file.Write(text.data(), text.size());
  return file.Close() && written;
}

std::string ScriptText(const std::string& executable, const std::string& download) {
  if (sys::NativeUpdateScriptKind() == sys::UpdateScriptKind::WindowsBatch) {
    return WindowsBatchScript(executable, download);
  }
  // The backup goes beside the executable, as the Windows script's rename puts it.
  return PosixShellScript(executable, sys::JoinPath(sys::FolderOfPath(executable), sys::BackupFileName()), download);
}

void TraceOutcome(unsigned outcome) { trace::Event("update").Int("outcome", outcome).Write(); }
void TraceSkipped(const char* reason) { trace::Event("update").Utf8("skipped", reason).Write(); }

}  // namespace

std::string ExeUrlFor(const config::SkinConfig& config, sys::ReleaseTarget target) {
  if (target == sys::ReleaseTarget::LinuxX8664 && !config.linuxExeUrl.empty()) return config.linuxExeUrl;
  return config.exeUrl;
}

UpdateTask MakeUpdateTask(const config::SkinConfig& config, const ui::CWnd* notifyWindow) {
  UpdateTask task;
  if (notifyWindow) task.notifyWindow = notifyWindow->AliveToken();
  task.versionUrl = config.versionUrl;
  task.exeUrl = ExeUrlFor(config, sys::NativeReleaseTarget());
  task.server = config.server;
  task.version = config.version;
  task.port = config.port;
  task.executable = sys::ExecutablePath();
  task.workDir = sys::FolderOfPath(task.executable);
  task.updateKey = config.updateKey;
  task.product = config.gkey;
  return task;
}

bool StartUpdateCheck(const UpdateTask& task) {
  auto copy = std::make_shared<const UpdateTask>(task);
  try {
    std::thread(UpdateThreadProc, std::move(copy)).detach();
    return true;
  } catch (const std::system_error&) {
    trace::Event("update").Utf8("failure", "thread").Write();
    return false;
  }
}

unsigned RunUpdateCheck(const UpdateTask* task) {
  if (!task) return outcome::kNoTask;
  // Without a server there is nothing to fetch, and nothing is written (not even the lock).
  const std::string versionUrl = ComposeUpdateUrl(task->server, task->port, task->versionUrl);
  if (versionUrl.empty()) return outcome::kVersionDownloadFailed;
  if (task->executable.empty() || task->workDir.empty()) return outcome::kFolderUnusable;

  // One update at a time per executable; the lock is held until this check returns or, after a
  // hand-over, until the process ends.
  auto lock = std::make_unique<sys::UpdateLock>();
  switch (lock->TryLock(sys::JoinPath(task->workDir, sys::UpdateLockFileName()))) {
    case sys::UpdateLock::Result::Locked: break;
    case sys::UpdateLock::Result::Busy:
      TraceSkipped("another client is updating this executable");
      return outcome::kUpdateInProgress;
    case sys::UpdateLock::Result::Failed:
      TraceSkipped("no lock beside the executable");
      return outcome::kFolderUnusable;
  }
  Step("locked");
  // A script beside the executable that start-up did not remove was written since: another
  // client handed over and its script is replacing the executable right now.
  const std::string script = sys::JoinPath(task->workDir, sys::UpdateScriptFileName());
  if (sys::FileExists(script)) {
    TraceSkipped("an update script is running");
    return outcome::kUpdateInProgress;
  }

  HttpDownload versionFile;
  versionFile.url = versionUrl;
  versionFile.localPath = sys::JoinPath(task->workDir, kVersionDownloadFileName);
  versionFile.maxBytes = kMaxVersionFileBytes;
  versionFile.receiving = [] { Step("receiving version"); };
  if (!versionFile.Download()) return outcome::kVersionDownloadFailed;
  const std::optional<std::string> line = ReadVersionLine(versionFile.localPath);
  // Read once; one that stays is replaced by the next check's download.
  static_cast<void>(sys::RemoveFile(versionFile.localPath));
  if (!line) return outcome::kVersionOpenFailed;
  if (!IsNewer(ParseVersion(task->version), ParseVersion(*line))) return outcome::kNoUpdate;

  // Nothing unverifiable is fetched: without a key there is no update at all.
  const std::optional<std::string> key = sys::DecodeBase64(task->updateKey);
  if (!key || key->size() != sys::kEd25519PublicKeyBytes) return outcome::kNoUpdateKey;
  const std::optional<std::string> signatureFile =
      FetchSignatureFile(ComposeUpdateUrl(task->server, task->port, task->exeUrl + ".sig"));
  const std::optional<sys::ReleaseSignature> signature =
      signatureFile ? sys::ParseReleaseSignature(*signatureFile) : std::nullopt;
  if (!signature) return outcome::kSignatureMissing;
  // Not yet verified, but a release that says it has expired is refused either way, before its
  // executable is fetched.
  if (SecondsNow() > signature->expires) return outcome::kReleaseExpired;

  ClientIdentity client;
  client.target = sys::NativeReleaseTarget();
  client.product = task->product;
  client.version = task->version;
  client.publicKey = *key;
  bool wrongTarget = false;
  ReleaseVerdict verdict = ReleaseVerdict::BadSignature;
  HttpDownload executable;
  executable.url = ComposeUpdateUrl(task->server, task->port, task->exeUrl);
  executable.localPath = sys::JoinPath(task->workDir, sys::UpdateDownloadFileName());
  executable.maxBytes = task->maxExecutableBytes;
  executable.headBytes = sys::kReleaseTargetHeadBytes;
  executable.receiving = [] { Step("receiving executable"); };
  executable.accept = [&](const std::string& head, const sys::Sha512Digest& digest) {
    // A build for another platform would replace this client with a file that cannot start.
    if (sys::ReleaseTargetOfImage(reinterpret_cast<const std::uint8_t*>(head.data()), head.size()) != client.target) {
      wrongTarget = true;
      return false;
    }
    verdict = CheckRelease(client, *line, *signature, digest, SecondsNow());
    return verdict == ReleaseVerdict::Accepted;
  };
  if (!executable.Download()) {
    if (executable.tooLarge) return outcome::kExecutableTooLarge;
    if (wrongTarget) return outcome::kWrongTarget;
    if (executable.refused) {
      return verdict == ReleaseVerdict::Expired ? outcome::kReleaseExpired : outcome::kSignatureRejected;
    }
    return outcome::kExecutableDownloadFailed;
  }

  Step("verified");
  VerifiedDownload verified;
  verified.lock = std::move(lock);
  verified.executable = task->executable;
  verified.download = executable.localPath;
  verified.versionLine = *line;
  verified.signatureFile = *signatureFile;
  switch (OfferVerifiedDownload(verified)) {
    case HoldAction::Hold:
      Step("held");
      return outcome::kUpdateHeld;
    case HoldAction::ApplyAndEnd: {
      // The game window closed while the download arrived: the process is ending on its own.
      const bool applied = ApplyVerifiedDownload(verified, AfterReplace::End, "");
      trace::Event("update").Utf8("step", "replace").Text("version", *line).Bool("start", false).Bool("applied", applied).Write();
      if (!applied) {
        // Never run unless verified again; the next start's RemoveUpdateLeftovers traces one that stays.
        static_cast<void>(sys::RemoveFile(verified.download));
        return outcome::kScriptStartFailed;
      }
      // The lock stays held until the process ends, as after any hand-over.
      static_cast<void>(verified.lock.release());
      return outcome::kNoUpdate;
    }
    default: break;
  }
  if (!WriteScript(script, ScriptText(task->executable, verified.download))) {
    // Never run unless verified again; the next start's RemoveUpdateLeftovers traces one that stays.
    static_cast<void>(sys::RemoveFile(verified.download));
    return outcome::kScriptFailed;
  }
  Step("script written");
  trace::Event("update").Utf8("step", "replace").Text("version", *line).Write();
  if (ReplacementOverride()) {
    ReplacementOverride()(script);
    return outcome::kNoUpdate;
  }
  if (!sys::StartUpdateScript(script)) {
    // A script left behind stops every later check of this run ("an update script is running").
    if (!sys::RemoveFile(script)) trace::Event("update").Utf8("step", "leftover").Text("file", script).Bool("removed", false).Write();
    static_cast<void>(sys::RemoveFile(verified.download));  // never run unless verified again
    return outcome::kScriptStartFailed;
  }
  Step("script started");
  sys::EndProcessNow(0);
}

int UpdateThreadProc(std::shared_ptr<const UpdateTask> task) {
  const unsigned result = RunUpdateCheck(task.get());
  TraceOutcome(result);
  if (!task) return 0;
  // Delivered on the user-interface thread, and only to a window that still exists then. The
  // task travels with the message so that wParam stays a live pointer while it is handled.
  ui::PostToUiThread([alive = task->notifyWindow, task, result] {
    const std::shared_ptr<ui::CWnd*> window = alive.lock();
    if (window && *window && (*window)->IsWindow()) {
      (*window)->SendMessage(result, reinterpret_cast<std::uintptr_t>(task.get()), 0);
    }
  });
  return 0;
}

void SetReplacementForTests(std::function<void(const std::string& scriptPath)> replacement) {
  ReplacementOverride() = std::move(replacement);
}

void SetStepHookForTests(std::function<void(const std::string& step)> hook) { StepHook() = std::move(hook); }

}  // namespace update
