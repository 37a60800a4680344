/*
 * Clears away, at start-up, the files an earlier update may have left. One function lists the
 * names; the other takes the update lock, tries each name in each folder and keeps the lock until
 * it returns.
 */
#include "update/UpdateLeftovers.h"

#include "base/Trace.h"
#include "sys/Files.h"
#include "sys/SelfUpdate.h"
#include "update/HttpDownload.h"

namespace update {

std::vector<std::string> UpdateLeftoverNames() {
  const std::string download = sys::UpdateDownloadFileName();
  return {sys::BackupFileName(),
          sys::UpdateScriptFileName(),
          download,
          HttpDownload::PartialPathOf(download),
          kVersionDownloadFileName,
          HttpDownload::PartialPathOf(kVersionDownloadFileName)};
}

void RemoveUpdateLeftovers(const std::string& currentDir, const std::string& executable) {
  const std::string beside = sys::FolderOfPath(executable);
  sys::UpdateLock lock;
  // Only Busy stops the cleanup; when the lock cannot be made at all, it goes on without one.
  if (!beside.empty() &&
      lock.TryLock(sys::JoinPath(beside, sys::UpdateLockFileName())) == sys::UpdateLock::Result::Busy) {
    trace::Event("startup").Utf8("step", "leftover").Utf8("skipped", "another client is updating this executable").Write();
    return;
  }
  std::vector<std::string> folders;
  if (!beside.empty()) folders.push_back(beside);
  // The comparison is textual: one folder spelled two ways is visited twice, and the second visit
  // skips what the first removed.
  if (!currentDir.empty() && currentDir != beside) folders.push_back(currentDir);
  for (const std::string& folder : folders) {
    for (const std::string& name : UpdateLeftoverNames()) {
      const std::string path = sys::JoinPath(folder, name);
      if (!sys::FileExists(path)) continue;
      const bool removed = sys::RemoveFile(path);
      trace::Event("startup").Utf8("step", "leftover").Text("file", name).Bool("removed", removed).Text("folder", folder).Write();
    }
  }
}

}  // namespace update
