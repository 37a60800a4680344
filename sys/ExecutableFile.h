#pragma once
// The running executable's bytes, kept available for the whole run: the package appended to it
// is read straight from them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace sys {

// Full path of the running executable, or empty when the platform cannot tell.
std::string ExecutablePath();

// The caption the windows' close questions carry: the executable's file name without its folder
// and without everything from the file name's first "." (D:\Games\Launcher.exe gives Launcher).
std::string CaptionFromExecutablePath(std::string_view path);

enum class MapResult { Ok, OpenFailed, MappingFailed, ViewFailed };

// A whole file, read-only in memory: mapped on Windows, read once elsewhere. Non-copyable owner.
class MappedFile {
 public:
  MappedFile();
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  [[nodiscard]] MapResult Open(const std::string& path);
  const std::uint8_t* Data() const;
  std::size_t Size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sys
