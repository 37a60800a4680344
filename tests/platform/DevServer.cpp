#include "DevServer.h"

#include <cstdlib>

#include "sys/Http.h"

namespace devserver_test {
namespace {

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

}  // namespace

std::string BaseUrl() {
  const char* url = std::getenv("TAMSEL_DEVSERVER_URL");
  return url ? url : "";
}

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
  if (BaseUrl().empty()) GTEST_SKIP() << "no dev server: run through scripts/with-devserver.sh";
  Get("/_control/reset");
}

void DevServerTest::Control(const std::string& query) { Get("/_control?" + query); }

}  // namespace devserver_test
