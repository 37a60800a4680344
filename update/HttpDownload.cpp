#include "update/HttpDownload.h"

#include <cstdio>

#include "sys/Files.h"
#include "sys/Http.h"
#include "sys/SelfUpdate.h"

namespace update {
namespace {

// The open partial file; closed once, by Close() or at the end of its scope.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
  ~OutputFile() { Close(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  bool IsOpen() const { return file_ != nullptr; }
  bool Write(const char* data, std::size_t size) { return std::fwrite(data, 1, size, file_) == size; }
  bool Close() {
    if (!file_) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed;
  }

 private:
  std::FILE* file_;
};

class FileReceiver : public sys::HttpReceiver {
 public:
  FileReceiver(HttpDownload& download, OutputFile& file) : download_(download), file_(file) {}

  bool OnStatus(int status) override {
    download_.status = status;
    return status >= 200 && status <= 299;
  }
  bool OnBody(const char* data, std::size_t size) override {
    received_ += size;
    if (download_.maxBytes != 0 && received_ > download_.maxBytes) {
      download_.tooLarge = true;
      return false;
    }
    if (!file_.Write(data, size)) {
      writeFailed_ = true;
      return false;
    }
    hash_.Update(data, size);
    return true;
  }

  bool WriteFailed() const { return writeFailed_; }
  sys::Sha512Digest Digest() { return hash_.Final(); }

 private:
  HttpDownload& download_;
  OutputFile& file_;
  std::uint64_t received_ = 0;
  bool writeFailed_ = false;
  sys::Sha512 hash_;
};

}  // namespace

bool HttpDownload::Download() {
  if (done) return true;
  const std::string partial = PartialPathOf(localPath);
  OutputFile file(partial);
  if (!file.IsOpen()) {
    errorCode = kCreateFailed;
    return false;
  }
  FileReceiver receiver(*this, file);
  sys::HttpOptions options;
  options.binaryReload = true;
  // A whole executable over a slow line takes longer than a platform query may.
  options.totalTimeoutMs = 10 * 60 * 1000;
  const sys::HttpOutcome outcome = sys::HttpGet(url, options, receiver);
  const bool closed = file.Close();
  const bool complete = outcome == sys::HttpOutcome::Completed && status >= 200 && status <= 299 && closed &&
                        !receiver.WriteFailed();
  if (complete && accept && !accept(receiver.Digest())) refused = true;
  if (!complete || refused || !sys::RenameOver(partial, localPath)) {
    sys::RemoveFile(partial);
    return false;
  }
  done = true;
  return true;
}

}  // namespace update
