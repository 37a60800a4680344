/*
 * Finds the path of the running executable and maps a file read-only into memory. MappedFile::Open
 * acquires file, size, mapping and view in that order and hands them to Impl only after the last
 * step succeeds, so a failed call leaves the object as it was. Until an Open succeeds, Data gives
 * null and Size gives 0.
 */
#include <windows.h>

#include "sys/ExecutableFile.h"
#include "sys/win32/Handles.h"

namespace sys {

std::string ExecutablePath() {
  char buffer[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(GetModuleHandleA(nullptr), buffer, MAX_PATH);
  // A path that does not fit is cut and reported with the full buffer size, so MAX_PATH itself
  // counts as failure.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::string(buffer, length);
}

// The executable is mapped read-only once; the view lives as long as its owner (the package,
// which lives for the whole run).
struct MappedFile::Impl {
  win32::FileHandle file;
  win32::Handle mapping;
  const std::uint8_t* view = nullptr;
  std::size_t size = 0;

  ~Impl() {
    // This body runs before the members are destroyed, so the view is unmapped before its mapping
    // and file handles close.
    if (view) UnmapViewOfFile(view);
  }
};

MappedFile::MappedFile() : impl_(std::make_unique<Impl>()) {}
MappedFile::~MappedFile() = default;

MapResult MappedFile::Open(const std::string& path) {
  win32::FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return MapResult::OpenFailed;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart == 0) return MapResult::MappingFailed;
  win32::Handle mapping(CreateFileMappingA(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  if (!mapping) return MapResult::MappingFailed;
  const void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0);
  if (!view) return MapResult::ViewFailed;
  impl_->file = std::move(file);
  impl_->mapping = std::move(mapping);
  impl_->view = static_cast<const std::uint8_t*>(view);
  impl_->size = static_cast<std::size_t>(size.QuadPart);
  return MapResult::Ok;
}

const std::uint8_t* MappedFile::Data() const { return impl_->view; }
std::size_t MappedFile::Size() const { return impl_->size; }

}  // namespace sys
