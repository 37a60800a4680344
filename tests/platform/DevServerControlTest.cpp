// The dev server's test controls: only a POST from a loopback Host (and a loopback page, when a
// browser sends an Origin) changes what the server does.
#include <gtest/gtest.h>

#include "DevServer.h"

using devserver_test::BaseUrl;
using devserver_test::DevServerTest;
using devserver_test::RawRequest;

namespace {

// The status type 1 queries get now: 404 once the control below took effect, 200 otherwise.
int QueryStatus() { return RawRequest("GET", "/api/platform?type=1", "").status; }

using DevServerControl = DevServerTest;

TEST_F(DevServerControl, OnlyAPostFromALoopbackHostChangesBehaviour) {
  const struct {
    const char* name;
    const char* method;
    std::string host;
    std::string headers;
    int status;
  } refused[] = {
      {"plain GET, as an image or a link in any page", "GET", "", "", 405},
      {"POST through a name rebound to 127.0.0.1", "POST", "demo.example:8765", "", 403},
      {"POST without a Host", "POST", " ", "", 403},
      {"POST from a page of another site", "POST", "", "Origin: http://demo.example\r\n", 403},
      {"POST from a sandboxed page", "POST", "", "Origin: null\r\n", 403},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const std::string query = "type=1&status=404";
    const std::string path = c.method == std::string("GET") ? "/_control?" + query : "/_control";
    EXPECT_EQ(RawRequest(c.method, path, c.method == std::string("GET") ? "" : query, c.host, c.headers).status,
              c.status);
    const std::string resetPath = "/_control/reset";
    EXPECT_EQ(RawRequest(c.method, resetPath, "", c.host, c.headers).status, c.status);
    EXPECT_EQ(QueryStatus(), 200) << "behaviour unchanged";
  }

  for (const char* host : {"127.0.0.1", "localhost:1234", "[::1]:8765", "127.0.0.2"}) {
    SCOPED_TRACE(host);
    EXPECT_EQ(RawRequest("POST", "/_control", "type=1&status=404", host, std::string("Origin: http://") + host + "\r\n").status,
              200);
    EXPECT_EQ(QueryStatus(), 404);
    EXPECT_EQ(RawRequest("POST", "/_control/reset", "", host).status, 200);
    EXPECT_EQ(QueryStatus(), 200);
  }
  EXPECT_EQ(RawRequest("GET", "/_control/last", "", "demo.example").status, 403) << "the last query holds the skey";
  EXPECT_EQ(RawRequest("GET", "/_control/last", "").status, 200);
}

}  // namespace
