// The User-Agent the client sends: every HTTP request it makes (the platform's queries, the
// update's signature and download) leaves the agent to sys::HttpGet, which names the running
// executable without its extension and nothing else (no HTTP library's own product token).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DevServer.h"
#include "platform/CPlatformQuery.h"
#include "sys/Http.h"

namespace {

class Discard final : public sys::HttpReceiver {
 public:
  bool OnStatus(int) override { return true; }
  bool OnBody(const char*, std::size_t) override { return true; }
};

// The values of every User-Agent header line of a request head (the name in any letter case).
std::vector<std::string> UserAgentsOf(const std::string& head) {
  std::vector<std::string> agents;
  std::size_t line = head.find("\r\n");
  while (line != std::string::npos && line + 2 < head.size()) {
    const std::size_t next = head.find("\r\n", line + 2);
    if (next == std::string::npos) break;
    std::string text = head.substr(line + 2, next - line - 2);
    const std::size_t colon = text.find(':');
    std::string name = text.substr(0, colon);
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (colon != std::string::npos && name == "user-agent") {
      const std::size_t start = text.find_first_not_of(' ', colon + 1);
      agents.push_back(start == std::string::npos ? std::string() : text.substr(start));
    }
    line = next;
  }
  return agents;
}

}  // namespace

TEST(UserAgent, IsTheExecutablesNameUnlessTheCallerGivesOne) {
  using devserver_test::LoopbackListener;
  // This test program's name, as the client's would be "Launcher".
  const std::string program = "tamsel_platform_tests";
  const struct {
    const char* what;
    void (*request)(const std::string& url);
    const char* expected;  // null: the program's name
  } cases[] = {
      {"a platform query", [](const std::string& url) { (void)platform::CPlatformQuery::FetchAnswer(url); }, nullptr},
      {"an update's transfer (binary, reloaded)",
       [](const std::string& url) {
         sys::HttpOptions options;
         options.binaryReload = true;
         Discard discard;
         (void)sys::HttpGet(url, options, discard);
       },
       nullptr},
      {"a caller's own agent",
       [](const std::string& url) {
         sys::HttpOptions options;
         options.userAgent = "Probe/2.0";
         Discard discard;
         (void)sys::HttpGet(url, options, discard);
       },
       "Probe/2.0"},
  };
  for (const auto& c : cases) {
    LoopbackListener listener(LoopbackListener::Behaviour::Record);
    c.request("http://127.0.0.1:" + std::to_string(listener.Port()) + "/api/platform?type=1");
    const std::vector<std::string> requests = listener.Requests();
    ASSERT_EQ(requests.size(), 1u) << c.what;
    EXPECT_EQ(UserAgentsOf(requests[0]), std::vector<std::string>{c.expected ? c.expected : program})
        << c.what << ":\n" << requests[0];
  }
}
