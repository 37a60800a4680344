#include "update/UpdateLeftovers.h"

#include <chrono>
#include <thread>

#include "base/Trace.h"
#include "sys/Files.h"
#include "sys/SelfUpdate.h"
#include "update/HeldUpdate.h"
#include "update/HttpDownload.h"

namespace update {

std::vector<std::string> UpdateLeftoverNames() {
  const std::string download = sys::UpdateDownloadFileName();
  return {sys::BackupFileName(),
          sys::UpdateScriptFileName(),
          download,
          HttpDownload::PartialPathOf(download),
          kVersionDownloadFileName,
          HttpDownload::PartialPathOf(kVersionDownloadFileName),
          kHeldReleaseFileName,
          kRestartArgumentFileName};
}

void RemoveUpdateLeftovers(const std::string& currentDir, const std::string& executable) {
  const std::string beside = sys::FolderOfPath(executable);
  sys::UpdateLock lock;
  const std::string lockPath = sys::JoinPath(beside, sys::UpdateLockFileName());
  sys::UpdateLock::Result locked = beside.empty() ? sys::UpdateLock::Result::Failed : lock.TryLock(lockPath);
  // A script beside the executable: a client has just handed over and is ending (after a game
  // window closed it ends the usual way, which takes a moment). Wait for it briefly.
  for (int i = 0; i < 30 && locked == sys::UpdateLock::Result::Busy &&
                  sys::FileExists(sys::JoinPath(beside, sys::UpdateScriptFileName()));
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    locked = lock.TryLock(lockPath);
  }
  if (locked == sys::UpdateLock::Result::Busy) {
    trace::Event("startup").Utf8("step", "leftover").Utf8("skipped", "another client is updating this executable").Write();
    return;
  }
  // A download held by a client that was killed while its game ran stays for
  // ResumeHeldDownload, which verifies it again once the configuration is read.
  const bool held = !beside.empty() && sys::FileExists(sys::JoinPath(beside, kHeldReleaseFileName));
  std::vector<std::string> folders;
  if (!beside.empty()) folders.push_back(beside);
  if (!currentDir.empty() && currentDir != beside) folders.push_back(currentDir);
  for (const std::string& folder : folders) {
    for (const std::string& name : UpdateLeftoverNames()) {
      if (held && folder == beside && (name == kHeldReleaseFileName || name == sys::UpdateDownloadFileName())) continue;
      const std::string path = sys::JoinPath(folder, name);
      if (!sys::FileExists(path)) continue;
      const bool removed = sys::RemoveFile(path);
      trace::Event("startup").Utf8("step", "leftover").Text("file", name).Bool("removed", removed).Text("folder", folder).Write();
    }
  }
}

}  // namespace update
