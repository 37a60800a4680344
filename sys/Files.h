#pragma once
// Files and folders the application shell needs.
#include <string>

namespace sys {

// The current directory, or empty when it cannot be read.
std::string CurrentDirectory();
// Joins a folder and a file name with the platform's separator.
std::string JoinPath(const std::string& folder, const std::string& name);
bool FileExists(const std::string& path);
// True when the file is gone afterwards.
bool RemoveFile(const std::string& path);

// Whatever the platform needs before networking (Windows Sockets 1.1 on Windows).
bool InitializeNetworking();

}  // namespace sys

namespace sys {

// What an earlier self-update leaves in the current directory: the update script and the
// backup of the replaced executable.
const char* UpdateScriptFileName();
const char* BackupFileName();

}  // namespace sys
