#pragma once
// What an update leaves behind when it ends (the backup, the script) or is killed part way (a
// partial or a verified download, the version file), and its removal at the next start.
#include <string>
#include <vector>

namespace update {

// The version file while it is read, beside the executable.
inline constexpr char kVersionDownloadFileName[] = "Launcher_update_version.txt";

// Every name an update writes beside the executable, the lock excepted (it stays: removing a
// lock file races with the next locker). Fixed names, so that a later start finds them all.
std::vector<std::string> UpdateLeftoverNames();

// Start-up: removes the leftovers beside `executable` and in `currentDir` (where clients before
// the update moved beside the executable wrote them), each traced. While another client holds
// the update lock its files are in use and nothing is removed; that is traced too.
void RemoveUpdateLeftovers(const std::string& currentDir, const std::string& executable);

}  // namespace update
