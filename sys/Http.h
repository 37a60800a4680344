#pragma once
// HTTP GET: WinINet on Windows, libsoup 3 on Linux (the page engine's own HTTP stack, so the
// process carries one). Redirects are followed by the HTTP layer; the caller sees the final
// response's status and then its body in pieces. Only http and https are spoken, for the request
// and for every redirect, and a request made over https is never redirected to http. Responses
// are never written to a shared cache: the platform's query addresses carry the player's server
// key.
//
// Thread contract: may be called from any thread (the UI thread's platform queries and the
// update worker at the same time); each call opens and closes its own handles.
#include <cstddef>
#include <string>
#include <string_view>

namespace sys {

struct HttpOptions {
  // Sent as the User-Agent. Empty: the application's name (the executable's file name without
  // its extension), as the Windows HTTP layer sends by default.
  std::string userAgent;
  // Binary transfer and a reload from the server (no cached copy); otherwise a plain text
  // transfer that the cache may answer. Only WinINet distinguishes these.
  bool binaryReload = false;
  // The default platform time-outs would let a server that accepts and never answers hold the
  // caller (the UI thread, for platform queries) for minutes; these bound it.
  unsigned connectTimeoutMs = 10000;
  unsigned totalTimeoutMs = 30000;
};

enum class HttpOutcome {
  Completed,         // status given to the receiver and, unless it declined, the whole body
  StatusUnreadable,  // the response carried no status the client could read
  TransportFailed,   // no handle, bad address, connection, time-out or read error
  Stopped,           // the receiver stopped the body part way
};

class HttpReceiver {
 public:
  virtual ~HttpReceiver() = default;
  // The final response's status, before any body. False: the body is not wanted (the
  // transfer ends with Completed).
  virtual bool OnStatus(int status) = 0;
  // The next piece of the body. False stops the transfer (Stopped).
  virtual bool OnBody(const char* data, std::size_t size) = 0;
};

HttpOutcome HttpGet(const std::string& url, const HttpOptions& options, HttpReceiver& receiver);

// Whether `url` starts with "http://" or "https://" (letter case ignored); `secure` is set for https.
inline bool IsHttpUrl(std::string_view url, bool* secure = nullptr) {
  auto startsWith = [url](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  const bool https = startsWith("https://");
  if (secure) *secure = https;
  return https || startsWith("http://");
}

// The file name of `path` without folder and extension ("C:\\x\\Launcher.exe" -> "Launcher").
inline std::string ApplicationNameOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const std::size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return std::string(path);
}

}  // namespace sys
