#pragma once
// Access to the tamsel-devserver the test run was started with (scripts/with-devserver.sh puts
// its address into TAMSEL_DEVSERVER_URL). Tests that need it skip when it is not there.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "config/SkinConfig.h"

namespace devserver_test {

// "http://127.0.0.1:PORT", or empty when no dev server was started for this run.
std::string BaseUrl();

// GET base + path; the body, or "" after any failure (which is also reported to GoogleTest).
std::string Get(const std::string& pathAndQuery);

// One raw HTTP/1.1 exchange with the dev server over a socket of our own, so that tests can
// POST and choose every header (Host included). The status, or 0 when there was no answer.
struct RawAnswer {
  int status = 0;
  std::string body;
};
RawAnswer RawRequest(const std::string& method, const std::string& path, const std::string& body,
                     const std::string& host = "", const std::string& extraHeaders = "");

// A port of our own on 127.0.0.1 that accepts connections and counts them. By default it closes
// each at once: tells whether the client tried to reach an address at all, whatever protocol it
// would speak. Trickling, it answers a request with a 200 whose kTrickleBytes of body come one
// byte every kTrickleStepMs (a slow server that never goes quiet for long). Recording, it keeps
// each request's head (request line and headers) and answers a 200 with the body "ok".
class LoopbackListener {
 public:
  enum class Behaviour { CloseAtOnce, Trickle, Record };
  static constexpr int kTrickleBytes = 60;
  static constexpr int kTrickleStepMs = 50;

  explicit LoopbackListener(Behaviour behaviour = Behaviour::CloseAtOnce);
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  int Port() const { return port_; }
  int Connections() const { return connections_; }
  // The heads of the requests recorded so far, oldest first.
  std::vector<std::string> Requests() const;

 private:
  struct Impl;
  Impl* impl_;
  int port_ = 0;
  std::atomic<int> connections_{0};
};

// The configuration the sample skin sends, pointed at the dev server.
config::SkinConfig SampleConfig();

// Resets the dev server's per-type behaviours before each test and skips without a server.
class DevServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Sets one type's behaviour ("type=1&status=404"), by POST as the dev server requires.
  void Control(const std::string& query);
};

}  // namespace devserver_test
