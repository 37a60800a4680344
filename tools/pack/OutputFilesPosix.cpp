#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/pack/OutputFiles.h"

namespace pack {
namespace {

std::string Why(const std::string& path, const char* what, int error) {
  return path + ": " + what + ": " + std::strerror(error);
}

// The descriptor of the partial file, closed once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Reads the file back from its start through `fd` and compares it with the pieces: what reaches
// the disk is what the operator will ship.
bool ReadsBackAs(int fd, const std::vector<Piece>& pieces) {
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  std::uint8_t buffer[1 << 16];
  for (const Piece& piece : pieces) {
    std::size_t done = 0;
    while (done < piece.size) {
      const std::size_t want = piece.size - done < sizeof buffer ? piece.size - done : sizeof buffer;
      const ssize_t got = read(fd, buffer, want);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0 || std::memcmp(buffer, piece.data + done, static_cast<std::size_t>(got)) != 0) return false;
      done += static_cast<std::size_t>(got);
    }
  }
  ssize_t more;
  while ((more = read(fd, buffer, 1)) < 0 && errno == EINTR) {
  }
  return more == 0;
}

}  // namespace

std::string WriteNewFile(const std::string& path, const std::vector<Piece>& pieces, unsigned mode) {
  const std::string partial = path + ".partial";
  Descriptor file(open(partial.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.Get() < 0) {
    const int error = errno;
    if (error == EEXIST) {
      return partial + ": something is already there (a file, folder or link someone left, or another run's): "
                       "nothing written; remove it and run again";
    }
    return Why(partial, "cannot create", error);
  }
  // Only the file this call made is removed on a failure, never whatever stands at the name.
  struct stat made {};
  fstat(file.Get(), &made);
  const auto fail = [&](const std::string& why) {
    struct stat now {};
    if (lstat(partial.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino) {
      unlink(partial.c_str());
    }
    return why;
  };
  for (const Piece& piece : pieces) {
    if (!WriteAll(file.Get(), piece.data, piece.size)) return fail(Why(partial, "cannot write", errno));
  }
  if (fchmod(file.Get(), static_cast<mode_t>(mode & 07777)) != 0) return fail(Why(partial, "cannot set its mode", errno));
  if (fsync(file.Get()) != 0) return fail(Why(partial, "cannot write", errno));
  if (!ReadsBackAs(file.Get(), pieces)) return fail(partial + ": does not read back as written; nothing written");
  if (std::rename(partial.c_str(), path.c_str()) != 0) return fail(Why(path, "cannot rename the partial file to it", errno));
  // The name now holds the file we wrote, not one swapped in under the partial name meanwhile.
  struct stat placed {};
  if (lstat(path.c_str(), &placed) != 0 || placed.st_dev != made.st_dev || placed.st_ino != made.st_ino) {
    return path + ": another file took the partial file's place before it was renamed; do not use it";
  }
  if (!file.Close()) return Why(path, "cannot write", errno);
  return {};
}

unsigned FileMode(const std::string& path, unsigned fallback) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : fallback;
}

}  // namespace pack
