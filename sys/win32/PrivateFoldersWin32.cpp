/*
 * Creates one folder, or accepts a directory already at that path.
 */
#include <windows.h>

#include "sys/PrivateFolders.h"

namespace sys {

bool MakeOwnerOnlyFolder(const std::string& path) {
  if (path.empty()) return false;
  if (CreateDirectoryA(path.c_str(), nullptr)) return true;
  // Creation also fails when the name exists: a real directory still passes, a file, junction or
  // symbolic link does not.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

void PrepareBrowserDataFolders() {}

}  // namespace sys
