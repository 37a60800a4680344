#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <vector>

#include "sys/ExecutableFile.h"

namespace sys {

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  return std::string(buffer, static_cast<size_t>(length));
}

// Reading the file once is this platform's equivalent of mapping it: the bytes stay put for
// the whole run, and the running file may be replaced by the updater without affecting us.
struct MappedFile::Impl {
  std::vector<std::uint8_t> bytes;
};

MappedFile::MappedFile() : impl_(std::make_unique<Impl>()) {}
MappedFile::~MappedFile() = default;

MapResult MappedFile::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return MapResult::OpenFailed;
  struct stat info {};
  MapResult result = MapResult::Ok;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    result = MapResult::MappingFailed;
  } else {
    std::vector<std::uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    if (done != bytes.size()) {
      result = MapResult::ViewFailed;
    } else {
      impl_->bytes = std::move(bytes);
    }
  }
  ::close(fd);
  return result;
}

const std::uint8_t* MappedFile::Data() const { return impl_->bytes.data(); }
std::size_t MappedFile::Size() const { return impl_->bytes.size(); }

}  // namespace sys
