#include <gio/gio.h>
#include <libsoup/soup.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "sys/ExecutableFile.h"
#include "sys/Http.h"

// libsoup 3, which the page engine of the Linux build maps anyway: one HTTP stack in the process.
// Each call has a session of its own, made and used on the calling thread (libsoup sends from any
// thread since 3.2, but a session's other functions belong to the thread that made it), under a
// main context of its own so that nothing of the call lands on the UI thread's loop.
namespace sys {
namespace {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GOwned = std::unique_ptr<T, GObjectUnref>;

struct GUriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, GUriUnref>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

// The call's own main context, the thread's default while the call runs.
class PrivateMainContext {
 public:
  PrivateMainContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~PrivateMainContext() {
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }
  PrivateMainContext(const PrivateMainContext&) = delete;
  PrivateMainContext& operator=(const PrivateMainContext&) = delete;

 private:
  GMainContext* context_;
};

// Fires the call's cancellable when its time is up: the whole call has one bound, and each
// hop's connection (until the request is on the wire) a shorter one. A blocking send does not
// come back to look at the clock, so a thread of its own watches it.
class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  Deadline(GCancellable* cancellable, unsigned totalMs)
      : cancellable_(cancellable), end_(Clock::now() + std::chrono::milliseconds(totalMs)), watcher_([this] { Watch(); }) {}
  ~Deadline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    changed_.notify_one();
    watcher_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

  void StartConnecting(unsigned connectMs) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      connectEnd_ = Clock::now() + std::chrono::milliseconds(connectMs);
    }
    changed_.notify_one();
  }
  void Connected() {
    std::lock_guard<std::mutex> lock(mutex_);
    connectEnd_.reset();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!finished_) {
      const Clock::time_point until = connectEnd_ && *connectEnd_ < end_ ? *connectEnd_ : end_;
      if (Clock::now() < until) {
        changed_.wait_until(lock, until);
        continue;
      }
      // Again until the call ends: libsoup resets a message's cancellable when it restarts one
      // (a kept-alive connection the server had closed), which could otherwise outlive the bound.
      g_cancellable_cancel(cancellable_);
      changed_.wait_for(lock, std::chrono::milliseconds(100));
    }
  }

  GCancellable* const cancellable_;
  const Clock::time_point end_;
  std::optional<Clock::time_point> connectEnd_;
  bool finished_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread watcher_;  // last: starts once everything it reads is in place
};

// The redirects libsoup would follow itself (300 names no single target; 305 and 306 are not
// redirects to a resource).
bool IsRedirect(guint status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

constexpr int kMaxRedirects = 10;
// Relaxed: a stray "%" in an operator's address or a server's Location goes out as it stands, as it
// would through WinINet, rather than failing the call.
constexpr GUriFlags kUriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS | G_URI_FLAGS_PARSE_RELAXED);
constexpr gsize kChunkBytes = 64 * 1024;

// Whether the next hop may go to `uri`: the web's two protocols only, a host to go to, and never
// from https down to http.
bool MayVisit(GUri* uri, bool& secureSoFar) {
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  if (!scheme || !host || !*host) return false;
  const bool https = g_ascii_strcasecmp(scheme, "https") == 0;
  if (!https && g_ascii_strcasecmp(scheme, "http") != 0) return false;
  if (secureSoFar && !https) return false;
  secureSoFar = https;
  return true;
}

void WroteHeaders(SoupMessage*, gpointer deadline) { static_cast<Deadline*>(deadline)->Connected(); }

// Reads the body in pieces into the receiver.
HttpOutcome PassBody(GInputStream* body, GCancellable* cancellable, HttpReceiver& receiver) {
  const std::unique_ptr<char[]> chunk(new char[kChunkBytes]);
  for (;;) {
    const gssize read = g_input_stream_read(body, chunk.get(), kChunkBytes, cancellable, nullptr);
    if (read < 0) return HttpOutcome::TransportFailed;  // cut short, timed out or broken
    if (read == 0) return HttpOutcome::Completed;
    if (!receiver.OnBody(chunk.get(), static_cast<std::size_t>(read))) return HttpOutcome::Stopped;
  }
}

}  // namespace

HttpOutcome HttpGet(const std::string& url, const HttpOptions& options, HttpReceiver& receiver) {
  if (!IsHttpUrl(url)) return HttpOutcome::TransportFailed;
  UriPtr uri(g_uri_parse(url.c_str(), kUriFlags, nullptr));
  bool secure = false;
  if (!uri || !MayVisit(uri.get(), secure)) return HttpOutcome::TransportFailed;

  const std::string agent = options.userAgent.empty() ? ApplicationNameOf(ExecutablePath()) : options.userAgent;
  PrivateMainContext context;
  const GOwned<GCancellable> cancellable(g_cancellable_new());
  Deadline deadline(cancellable.get(), options.totalTimeoutMs);
  const GOwned<SoupSession> session(soup_session_new_with_options("user-agent", agent.c_str(), nullptr));
  // The body as sent, as a plain GET without Accept-Encoding gets it: limits count what the server sent.
  soup_session_remove_feature_by_type(session.get(), SOUP_TYPE_CONTENT_DECODER);

  for (int redirects = 0;; ++redirects) {
    const GOwned<SoupMessage> message(soup_message_new_from_uri(SOUP_METHOD_GET, uri.get()));
    // Redirects are followed below, where every hop's address is checked before it is visited.
    soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
    g_signal_connect(message.get(), "wrote-headers", G_CALLBACK(WroteHeaders), &deadline);
    deadline.StartConnecting(options.connectTimeoutMs);
    const GOwned<GInputStream> body(soup_session_send(session.get(), message.get(), cancellable.get(), nullptr));
    deadline.Connected();
    if (!body) return HttpOutcome::TransportFailed;

    const guint status = soup_message_get_status(message.get());
    const char* location =
        IsRedirect(status) ? soup_message_headers_get_one(soup_message_get_response_headers(message.get()), "Location")
                           : nullptr;
    if (location) {
      if (redirects == kMaxRedirects) return HttpOutcome::TransportFailed;
      UriPtr next(g_uri_parse_relative(uri.get(), location, kUriFlags, nullptr));
      if (!next || !MayVisit(next.get(), secure)) return HttpOutcome::TransportFailed;
      uri = std::move(next);
      continue;
    }

    if (status < 100 || status > 999) return HttpOutcome::StatusUnreadable;
    if (!receiver.OnStatus(static_cast<int>(status))) return HttpOutcome::Completed;
    return PassBody(body.get(), cancellable.get(), receiver);
  }
}

}  // namespace sys
