#include "update/HttpDownload.h"

#include <algorithm>

#include "sys/Files.h"
#include "sys/Http.h"
#include "sys/SelfUpdate.h"

namespace update {
namespace {

class FileReceiver : public sys::HttpReceiver {
 public:
  FileReceiver(HttpDownload& download, sys::OutputFile& file) : download_(download), file_(file) {}

  bool OnStatus(int status) override {
    download_.status = status;
    return status >= 200 && status <= 299;
  }
  bool OnBody(const char* data, std::size_t size) override {
    received_ += size;
    // The piece is counted before it is written, so the one that crosses the limit never reaches
    // the file. With maxBytes 65536, a body of exactly 65536 bytes passes and one more byte ends
    // it.
    if (download_.maxBytes != 0 && received_ > download_.maxBytes) {
      download_.tooLarge = true;
      return false;
    }
    if (!file_.Write(data, size)) {
      writeFailed_ = true;
      return false;
    }
    hash_.Update(data, size);
    if (!announced_ && download_.receiving) {
      announced_ = true;
      download_.receiving();
    }
    // The size test also keeps the unsigned subtraction from wrapping. With headBytes 100 and 60
    // bytes held, an 80-byte piece adds 40.
    if (head_.size() < download_.headBytes) head_.append(data, std::min(size, download_.headBytes - head_.size()));
    return true;
  }

  bool WriteFailed() const { return writeFailed_; }
  const std::string& Head() const { return head_; }
  sys::Sha512Digest Digest() { return hash_.Final(); }

 private:
  HttpDownload& download_;
  sys::OutputFile& file_;
  std::uint64_t received_ = 0;
  bool writeFailed_ = false;
  sys::Sha512 hash_;
  std::string head_;
  bool announced_ = false;
};

}  // namespace

bool HttpDownload::Download() {
  if (done) return true;
  const std::string partial = PartialPathOf(localPath);
  // A partial file left by a killed run goes first; then the name is created anew, never reused.
  sys::OutputFile file;
  if (!sys::RemoveFile(partial) || !file.CreateNew(partial, sys::FileAccess::Default)) {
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
  if (complete && accept && !accept(receiver.Head(), receiver.Digest())) refused = true;
  if (!complete || refused || !sys::RenameOver(partial, localPath)) {
    // The failure is what the caller reports; the next download of this name removes it first.
    static_cast<void>(sys::RemoveFile(partial));
    return false;
  }
  done = true;
  return true;
}

}  // namespace update
