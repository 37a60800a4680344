#include <curl/curl.h>

#include <mutex>

#include "sys/ExecutableFile.h"
#include "sys/Http.h"

namespace sys {
namespace {

// curl_global_init is not thread-safe, and the UI thread and the update worker may both make
// the first request.
void InitializeCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class CurlEasy {
 public:
  CurlEasy() : handle_(curl_easy_init()) {}
  ~CurlEasy() {
    if (handle_) curl_easy_cleanup(handle_);
  }
  CurlEasy(const CurlEasy&) = delete;
  CurlEasy& operator=(const CurlEasy&) = delete;
  CURL* get() const { return handle_; }

 private:
  CURL* handle_;
};

struct Transfer {
  CURL* handle;
  HttpReceiver& receiver;
  bool statusGiven = false;
  bool statusMissing = false;
  bool bodyDeclined = false;
  bool stopped = false;

  // False when the response has no status to give.
  bool GiveStatus() {
    statusGiven = true;
    long status = 0;
    if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status <= 0) {
      statusMissing = true;
      return false;
    }
    bodyDeclined = !receiver.OnStatus(static_cast<int>(status));
    return true;
  }
};

// Returning less than `count` makes curl end the transfer with CURLE_WRITE_ERROR.
size_t WriteBody(char* data, size_t size, size_t count, void* user) noexcept {
  auto& transfer = *static_cast<Transfer*>(user);
  if (!transfer.statusGiven && !transfer.GiveStatus()) return 0;
  if (transfer.bodyDeclined) return 0;
  if (!transfer.receiver.OnBody(data, size * count)) {
    transfer.stopped = true;
    return 0;
  }
  return size * count;
}

}  // namespace

HttpOutcome HttpGet(const std::string& url, const HttpOptions& options, HttpReceiver& receiver) {
  bool secure = false;
  if (!IsHttpUrl(url, &secure)) return HttpOutcome::TransportFailed;
  InitializeCurlOnce();
  CurlEasy easy;
  CURL* handle = easy.get();
  if (!handle) return HttpOutcome::TransportFailed;

  const std::string agent = options.userAgent.empty() ? ApplicationNameOf(ExecutablePath()) : options.userAgent;
  Transfer transfer{handle, receiver};
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
  // libcurl speaks many protocols and would follow a redirect to any of them (FTP, Gopher,
  // DICT, ...), and from https to http: only the web's two, and no step down from https.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connectTimeoutMs));
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.totalTimeoutMs));
  // Time-outs by signal would hit whichever thread the process chooses.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
  if (options.binaryReload) curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);

  const CURLcode result = curl_easy_perform(handle);
  if (transfer.stopped) return HttpOutcome::Stopped;
  if (transfer.statusMissing) return HttpOutcome::StatusUnreadable;
  if (transfer.bodyDeclined) return HttpOutcome::Completed;
  if (result != CURLE_OK) return HttpOutcome::TransportFailed;
  // An empty body never reaches the write callback.
  if (!transfer.statusGiven && !transfer.GiveStatus()) return HttpOutcome::StatusUnreadable;
  return HttpOutcome::Completed;
}

}  // namespace sys
