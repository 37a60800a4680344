#pragma once
// One file fetched over HTTP into a local file. The body goes to `localPath` + ".partial" and
// is renamed to `localPath` only when the transfer completed with a 2xx status, stayed within
// `maxBytes` and, when `accept` is set, was accepted by it; otherwise the partial file is
// deleted and nothing is left behind. The names are fixed and guessable, so the partial file is
// created afresh and exclusively: a stale one is removed first, and a file or link that appears
// at its name in between makes the download fail rather than be written through.
#include <cstdint>
#include <functional>
#include <string>

#include "sys/Signature.h"

namespace update {

class HttpDownload {
 public:
  static constexpr int kCreateFailed = 4;  // errorCode when the local file could not be created

  std::string url;
  std::string localPath;
  // The most body bytes accepted; 0 for no limit. A larger body ends the transfer at once.
  std::uint64_t maxBytes = 0;
  // Looks at the complete body's first bytes (at most headBytes) and its SHA-512 before it is
  // put in place; false refuses it.
  std::function<bool(const std::string& head, const sys::Sha512Digest&)> accept;
  std::size_t headBytes = 0;
  // Called once, when the first piece of the body has been written to the partial file.
  std::function<void()> receiving;

  bool done = false;      // set after a successful download; Download() then returns true at once
  int errorCode = 0;      // kCreateFailed, else 0
  bool tooLarge = false;  // the body went over maxBytes
  bool refused = false;   // `accept` said no
  int status = 0;         // the response's HTTP status, 0 before one arrived

  // True when the file was fetched, checked and is now at localPath.
  [[nodiscard]] bool Download();

  static std::string PartialPathOf(const std::string& localPath) { return localPath + ".partial"; }
};

}  // namespace update
