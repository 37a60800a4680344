#include <windows.h>
#include <wininet.h>

#include <cstdio>

#include "base/FixedText.h"
#include "sys/ExecutableFile.h"
#include "sys/Http.h"

namespace sys {
namespace {

// Owns one HINTERNET (a session or a request).
class InternetHandle {
 public:
  explicit InternetHandle(HINTERNET handle) : handle_(handle) {}
  ~InternetHandle() {
    if (handle_) InternetCloseHandle(handle_);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

void SetTimeout(HINTERNET handle, DWORD option, unsigned milliseconds) {
  DWORD value = milliseconds;
  InternetSetOptionA(handle, option, &value, sizeof value);
}

}  // namespace

HttpOutcome HttpGet(const std::string& url, const HttpOptions& options, HttpReceiver& receiver) {
  // InternetOpenUrl also speaks FTP; WinINet itself refuses an https-to-http redirect unless
  // told otherwise (INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP, never set here).
  if (!IsHttpUrl(url)) return HttpOutcome::TransportFailed;
  const ULONGLONG start = GetTickCount64();
  const std::string agent = options.userAgent.empty() ? ApplicationNameOf(ExecutablePath()) : options.userAgent;
  // The request handle is declared after the session so that it is closed first.
  const InternetHandle session(InternetOpenA(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return HttpOutcome::TransportFailed;
  // Set on the session, inherited by the request. WinINet has no limit on the whole transfer:
  // the receive time-out bounds each wait, and the read loop shrinks it to what is left.
  SetTimeout(session.get(), INTERNET_OPTION_CONNECT_TIMEOUT, options.connectTimeoutMs);
  SetTimeout(session.get(), INTERNET_OPTION_SEND_TIMEOUT, options.totalTimeoutMs);
  SetTimeout(session.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, options.totalTimeoutMs);

  // Nothing goes into the shared cache: signed query addresses carry the player's skey, and
  // the cache is readable by every program of the user.
  const DWORD flags = INTERNET_FLAG_NO_CACHE_WRITE |
                      (options.binaryReload
                           ? INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_TRANSFER_BINARY
                           : INTERNET_FLAG_TRANSFER_ASCII);
  const InternetHandle request(InternetOpenUrlA(session.get(), url.c_str(), nullptr, 0, flags, 0));
  if (!request) return HttpOutcome::TransportFailed;

  char statusText[32] = {};
  DWORD statusSize = sizeof statusText - 1;
  if (!HttpQueryInfoA(request.get(), HTTP_QUERY_STATUS_CODE, statusText, &statusSize, nullptr)) {
    return HttpOutcome::StatusUnreadable;
  }
  if (!receiver.OnStatus(base::ParseIntLikeAtoi(statusText))) return HttpOutcome::Completed;

  // WinINet ends the body quietly when the server closes the connection early; a body shorter
  // than its announced length is a broken transfer, as the Linux HTTP layer reports it.
  char lengthText[32] = {};
  DWORD lengthSize = sizeof lengthText - 1;
  unsigned long long announced = 0;
  const bool hasLength = HttpQueryInfoA(request.get(), HTTP_QUERY_CONTENT_LENGTH, lengthText, &lengthSize, nullptr) &&
                         std::sscanf(lengthText, "%llu", &announced) == 1;
  unsigned long long received = 0;
  char piece[1023];
  for (;;) {
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= options.totalTimeoutMs) return HttpOutcome::TransportFailed;
    SetTimeout(request.get(), INTERNET_OPTION_RECEIVE_TIMEOUT, options.totalTimeoutMs - static_cast<unsigned>(elapsed));
    DWORD read = 0;
    if (!InternetReadFile(request.get(), piece, sizeof piece, &read)) return HttpOutcome::TransportFailed;
    if (read == 0) return hasLength && received < announced ? HttpOutcome::TransportFailed : HttpOutcome::Completed;
    received += read;
    if (!receiver.OnBody(piece, read)) return HttpOutcome::Stopped;
  }
}

}  // namespace sys
