#include "DevServer.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "sys/Http.h"

namespace devserver_test {
namespace {

// Gathers the status and the whole body for Get; pieces are appended, so the body may arrive over
// several calls.
class BodyReceiver final : public sys::HttpReceiver {
 public:
  bool OnStatus(int status) override {
    status_ = status;
    return true;
  }
  bool OnBody(const char* data, std::size_t size) override {
    body_.append(data, size);
    return true;
  }
  int status_ = 0;
  std::string body_;
};

#ifdef _WIN32
using Socket = SOCKET;
// What socket() and accept() return on failure; the type and the value differ between the
// platforms.
const Socket kNoSocket = INVALID_SOCKET;
void CloseSocket(Socket s) { closesocket(s); }
#else
using Socket = int;
const Socket kNoSocket = -1;
void CloseSocket(Socket s) { close(s); }
#endif

#ifdef _WIN32
constexpr int kNoSignal = 0;
#else
constexpr int kNoSignal = MSG_NOSIGNAL;  // a client that hangs up must not end the test program
#endif

// A request's head up to its blank line; empty when the client hangs up first.
std::string ReadHead(Socket s) {
  std::string request;
  char piece[1024];
  while (request.find("\r\n\r\n") == std::string::npos) {
    const auto got = recv(s, piece, static_cast<int>(sizeof piece), 0);
    if (got <= 0) return {};
    request.append(piece, static_cast<std::size_t>(got));
  }
  return request.substr(0, request.find("\r\n\r\n") + 4);
}

void SendAll(Socket s, const std::string& text) {
  send(s, text.data(), static_cast<int>(text.size()), kNoSignal);
}

// Reads a request's head, then sends a 200 whose body comes a byte at a time until it is all
// sent, the client hangs up or the listener stops.
void Trickle(Socket s, const std::atomic<bool>& stop) {
  if (ReadHead(s).empty()) return;
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                           std::to_string(LoopbackListener::kTrickleBytes) + "\r\nConnection: close\r\n\r\n";
  if (send(s, head.data(), static_cast<int>(head.size()), kNoSignal) != static_cast<int>(head.size())) return;
  for (int sent = 0; sent < LoopbackListener::kTrickleBytes && !stop; ++sent) {
    if (send(s, "t", 1, kNoSignal) != 1) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(LoopbackListener::kTrickleStepMs));
  }
}

int PortOf(const std::string& baseUrl) {
  const std::size_t colon = baseUrl.rfind(':');
  return colon == std::string::npos ? 0 : std::atoi(baseUrl.c_str() + colon + 1);
}

}  // namespace

RawAnswer RawRequest(const std::string& method, const std::string& path, const std::string& body,
                     const std::string& host, const std::string& extraHeaders) {
#ifdef _WIN32
  // A static local, so Winsock is started once per process, on the first call.
  static const bool started = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  if (!started) return {};
#endif
  // Returns only after Winsock is up, which is all LoopbackListener wants from its empty call.
  if (method.empty()) return {};
  const int port = PortOf(BaseUrl());
  const Socket s = socket(AF_INET, SOCK_STREAM, 0);
  if (s == kNoSocket) return {};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<unsigned short>(port));
  // 127.0.0.1. The connection always goes there; host changes only the header that is sent.
  address.sin_addr.s_addr = htonl(0x7F000001);
  RawAnswer answer;
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    // "Connection: close" asks the server to hang up after its answer, which is what ends the read
    // loop below. An empty host gives the real address and port, but a single space counts as
    // given and sends a blank Host.
    const std::string request = method + " " + path + " HTTP/1.1\r\nHost: " +
                                (host.empty() ? "127.0.0.1:" + std::to_string(port) : host) +
                                "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n" + extraHeaders +
                                "\r\n" + body;
    std::string response;
    if (send(s, request.data(), static_cast<int>(request.size()), 0) == static_cast<int>(request.size())) {
      char piece[4096];
      for (;;) {
        const auto got = recv(s, piece, static_cast<int>(sizeof piece), 0);
        if (got <= 0) break;
        response.append(piece, static_cast<std::size_t>(got));
      }
    }
    // "HTTP/1.1 200 OK\r\n...\r\n\r\nbody"
    if (response.rfind("HTTP/1.", 0) == 0 && response.size() > 12) answer.status = std::atoi(response.c_str() + 9);
    // The body is everything after the first blank line, exactly as received; no transfer encoding
    // is undone.
    const std::size_t end = response.find("\r\n\r\n");
    if (end != std::string::npos) answer.body = response.substr(end + 4);
  }
  CloseSocket(s);
  return answer;
}

struct LoopbackListener::Impl {
  Socket socket = kNoSocket;
  std::atomic<bool> stop{false};
  std::thread thread;
  mutable std::mutex mutex;
  std::vector<std::string> requests;
};

LoopbackListener::LoopbackListener(Behaviour behaviour) : impl_(new Impl) {
  RawRequest("", "", "");  // starts Winsock where there is one; fails harmlessly otherwise
  impl_->socket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(0x7F000001);
  socklen_t length = sizeof address;
  if (impl_->socket == kNoSocket || bind(impl_->socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(impl_->socket, 8) != 0 || getsockname(impl_->socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ADD_FAILURE() << "no listening socket on 127.0.0.1";
    return;
  }
  port_ = ntohs(address.sin_port);
  impl_->thread = std::thread([this, behaviour] {
    while (!impl_->stop) {
      fd_set ready;
      FD_ZERO(&ready);
      FD_SET(impl_->socket, &ready);
      timeval wait{0, 50000};
      if (select(static_cast<int>(impl_->socket) + 1, &ready, nullptr, nullptr, &wait) <= 0) continue;
      const Socket accepted = accept(impl_->socket, nullptr, nullptr);
      if (accepted == kNoSocket) continue;
      ++connections_;
      if (behaviour == Behaviour::Trickle) Trickle(accepted, impl_->stop);
      if (behaviour == Behaviour::Record) {
        std::string head = ReadHead(accepted);
        if (!head.empty()) {
          {
            std::lock_guard<std::mutex> lock(impl_->mutex);
            impl_->requests.push_back(std::move(head));
          }
          SendAll(accepted, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
                            "Connection: close\r\n\r\nok");
        }
      }
      CloseSocket(accepted);
    }
  });
}

LoopbackListener::~LoopbackListener() {
  // The order matters: the thread must have ended before the socket it selects on is closed and
  // impl_ is deleted.
  impl_->stop = true;
  if (impl_->thread.joinable()) impl_->thread.join();
  if (impl_->socket != kNoSocket) CloseSocket(impl_->socket);
  delete impl_;
}

std::vector<std::string> LoopbackListener::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->requests;
}

std::string BaseUrl() {
  const char* url = std::getenv("TAMSEL_DEVSERVER_URL");
  // getenv returns null when the variable is unset, and a std::string must not be built from null.
  return url ? url : "";
}

// Failures are recorded without stopping the test, so the caller goes on with an empty string.
std::string Get(const std::string& pathAndQuery) {
  BodyReceiver receiver;
  const auto outcome = sys::HttpGet(BaseUrl() + pathAndQuery, sys::HttpOptions{}, receiver);
  EXPECT_EQ(outcome, sys::HttpOutcome::Completed) << pathAndQuery;
  EXPECT_EQ(receiver.status_, 200) << pathAndQuery << ": " << receiver.body_;
  return outcome == sys::HttpOutcome::Completed && receiver.status_ == 200 ? receiver.body_ : std::string();
}

config::SkinConfig SampleConfig() {
  config::SkinConfig config;
  config.urlplatform = BaseUrl() + "/api/platform";
  config.platform = "tamsel";
  config.gkey = "demo-game";
  config.skey = "s0123abcd";
  config.sign = "dev-signing-key";
  return config;
}

void DevServerTest::SetUp() {
  // Skipping in SetUp also keeps the test body from running.
  if (BaseUrl().empty()) GTEST_SKIP() << "no dev server: run through scripts/with-devserver.sh";
  const RawAnswer reset = RawRequest("POST", "/_control/reset", "");
  ASSERT_EQ(reset.status, 200) << reset.body;
}

void DevServerTest::Control(const std::string& query) {
  // The settings travel as the form body, not in the address.
  const RawAnswer answer = RawRequest("POST", "/_control", query);
  EXPECT_EQ(answer.status, 200) << query << ": " << answer.body;
}

}  // namespace devserver_test
