// sys::HttpGet against tamsel-devserver: what the receiver is told, and when.
#include <gtest/gtest.h>

#include "DevServer.h"
#include "sys/Http.h"

using devserver_test::BaseUrl;
using devserver_test::DevServerTest;

namespace {

// Stands in for a caller of HttpGet: it stores what it is told and answers from two settings, so a
// test can check after the call how often and in which order the callbacks came. One object serves
// one request, since nothing sets statusCalls or body back.
class Recorder final : public sys::HttpReceiver {
 public:
  bool wantBody = true;
  // The largest size_t, which no body reaches, so OnBody goes on answering true unless a test
  // lowers it.
  std::size_t stopAfter = static_cast<std::size_t>(-1);
  int status = 0;
  // Counted as well as stored, because a second status would overwrite the first unseen. Zero
  // after the call means that no status was reported.
  int statusCalls = 0;
  std::string body;

  bool OnStatus(int value) override {
    status = value;
    ++statusCalls;
    return wantBody;
  }
  bool OnBody(const char* data, std::size_t size) override {
    // An ASSERT_ macro returns void and would not compile in a function returning bool, so this
    // check has the EXPECT_ form.
    EXPECT_EQ(statusCalls, 1) << "body before status";
    body.append(data, size);
    // The piece is kept before the answer is given, so a stopped body still holds the piece that
    // reached the limit: with stopAfter 1, the first non-empty piece ends the transfer.
    return body.size() < stopAfter;
  }
};

}  // namespace

using HttpGet = DevServerTest;

TEST_F(HttpGet, GivesTheFinalStatusThenTheBody) {
  const struct {
    const char* control;
    int status;
    const char* bodyStart;
  } cases[] = {
      {"type=1&status=404", 404, "status 404"},
      {"type=1&status=204", 204, ""},
      {"type=1&redirect=1", 200, "{\"data\""},  // the redirect itself is not seen
      {"type=1&body=plain", 200, "plain"},
  };
  for (const auto& c : cases) {
    Control(c.control);
    Recorder recorder;
    // Completed speaks of the transfer only: a 404 that arrives whole is Completed too, and
    // judging the status is left to the receiver.
    EXPECT_EQ(sys::HttpGet(BaseUrl() + "/api/platform?type=1", {}, recorder), sys::HttpOutcome::Completed) << c.control;
    EXPECT_EQ(recorder.statusCalls, 1) << c.control;
    EXPECT_EQ(recorder.status, c.status) << c.control;
    // rfind from position 0 can match only there, which makes it a prefix test: 0 when the body
    // begins with bodyStart, npos otherwise. An empty bodyStart matches whatever came.
    EXPECT_EQ(recorder.body.rfind(c.bodyStart, 0), 0u) << c.control << ": " << recorder.body;
  }
}

// The two refusals end differently: false from OnStatus leaves the call Completed with an empty
// body, while false from OnBody makes it Stopped.
TEST_F(HttpGet, TheReceiverCanDeclineOrStopTheBody) {
  Control("type=1&huge=2000000");
  Recorder declining;
  declining.wantBody = false;
  EXPECT_EQ(sys::HttpGet(BaseUrl() + "/api/platform?type=1", {}, declining), sys::HttpOutcome::Completed);
  EXPECT_EQ(declining.status, 200);
  EXPECT_EQ(declining.body, "");

  Recorder stopping;
  stopping.stopAfter = 1;
  EXPECT_EQ(sys::HttpGet(BaseUrl() + "/api/platform?type=1", {}, stopping), sys::HttpOutcome::Stopped);
  // Only an upper limit is checked, because the size of the first piece is not the receiver's to
  // choose.
  EXPECT_LT(stopping.body.size(), 2000000u);
}

TEST_F(HttpGet, FailsTheTransportWhenNothingAnswersInTime) {
  Control("type=1&delay_ms=4000");
  sys::HttpOptions options;
  // The answer is held back for 4000 ms, so a bound of 1000 ms runs out about three seconds before
  // it could come.
  options.totalTimeoutMs = 1000;
  Recorder late;
  EXPECT_EQ(sys::HttpGet(BaseUrl() + "/api/platform?type=1", options, late), sys::HttpOutcome::TransportFailed);
  EXPECT_EQ(late.body, "");

  // A refused connection has the same outcome as a timeout, and OnStatus is not called because
  // there was no response.
  Recorder refused;
  EXPECT_EQ(sys::HttpGet("http://127.0.0.1:1/", {}, refused), sys::HttpOutcome::TransportFailed);
  EXPECT_EQ(refused.statusCalls, 0);
}

TEST_F(HttpGet, TheWholeCallIsBoundedWhileTheBodyTrickles) {
  using devserver_test::LoopbackListener;
  // The time the whole body takes, as bytes times the step between them. A third of it must cut
  // the body midway, and ten times it leaves a slow machine ample room to finish.
  constexpr unsigned kTrickleMs = LoopbackListener::kTrickleBytes * LoopbackListener::kTrickleStepMs;
  const struct {
    unsigned connectTimeoutMs;
    unsigned totalTimeoutMs;
    sys::HttpOutcome outcome;
    const char* what;
  } cases[] = {
      // Every piece comes well within any per-read wait: only a bound on the whole call ends it.
      {300, kTrickleMs / 3, sys::HttpOutcome::TransportFailed, "cut at the whole-call bound"},
      // The connect bound is over once the request is sent: a body may take longer than it.
      {300, kTrickleMs * 10, sys::HttpOutcome::Completed, "whole, past the connect bound"},
  };
  for (const auto& c : cases) {
    LoopbackListener trickling(LoopbackListener::Behaviour::Trickle);
    sys::HttpOptions options;
    options.connectTimeoutMs = c.connectTimeoutMs;
    options.totalTimeoutMs = c.totalTimeoutMs;
    Recorder recorder;
    EXPECT_EQ(sys::HttpGet("http://127.0.0.1:" + std::to_string(trickling.Port()) + "/slow", options, recorder), c.outcome)
        << c.what;
    // Both cases get the status and some body, which shows that the short bound fell within the
    // body and not before the response.
    EXPECT_EQ(recorder.status, 200) << c.what;
    EXPECT_FALSE(recorder.body.empty()) << c.what;
    // Cut: how much came before the cut is the HTTP layer's (WinINet fills a whole read piece).
    if (c.outcome == sys::HttpOutcome::Completed) {
      EXPECT_EQ(recorder.body, std::string(LoopbackListener::kTrickleBytes, 't')) << c.what;
    }
  }
}

// "%zz" is no escape because z is not a hex digit. It is tried in the query and in the path; in
// the path, even the 404 proves that the request went out and was answered.
TEST_F(HttpGet, AnAddressWithAStrayPercentIsSentAsItStands) {
  // An operator's address is not refused for a "%" that begins no escape.
  for (const auto& [path, status] : {std::pair<const char*, int>{"/api/platform?type=1&x=5%zz", 200},
                                     std::pair<const char*, int>{"/update/a%zz", 404}}) {
    Recorder recorder;
    EXPECT_EQ(sys::HttpGet(BaseUrl() + path, {}, recorder), sys::HttpOutcome::Completed) << path;
    EXPECT_EQ(recorder.status, status) << path;
  }
}

TEST_F(HttpGet, UpdateFilesAreServedFromTheRootOnly) {
  // The last two paths name the same step upwards, once plainly and once as %2E%2E, which decodes
  // to "..": a check made only before decoding would miss the second.
  for (const char* path : {"/update/version.txt", "/update/../platform.json", "/update/%2E%2E/platform.json"}) {
    Recorder recorder;
    EXPECT_EQ(sys::HttpGet(BaseUrl() + path, {}, recorder), sys::HttpOutcome::Completed) << path;
    EXPECT_EQ(recorder.status, 404) << path;
  }
}

TEST_F(HttpGet, ABodyShorterThanItsAnnouncedLengthIsABrokenTransfer) {
  const std::string file(6000, 'u');
  ASSERT_EQ(devserver_test::RawRequest("POST", "/_control/update-file?name=cut.bin", file).status, 200);
  // The whole file is fetched first, so the failure further down can only come from the truncation
  // and not from the upload.
  Recorder whole;
  EXPECT_EQ(sys::HttpGet(BaseUrl() + "/update/cut.bin", {}, whole), sys::HttpOutcome::Completed);
  EXPECT_EQ(whole.body, file);
  ASSERT_EQ(devserver_test::RawRequest("POST", "/_control/update-truncate?name=cut.bin", "").status, 200);
  Recorder cut;
  EXPECT_EQ(sys::HttpGet(BaseUrl() + "/update/cut.bin", {}, cut), sys::HttpOutcome::TransportFailed);
  // The status is reported before the transfer breaks, so a receiver that has seen 200 must still
  // wait for the outcome before it uses the body.
  EXPECT_EQ(cut.status, 200);
  EXPECT_LT(cut.body.size(), file.size());
}

TEST_F(HttpGet, SpeaksOnlyHttpAndHttpsForTheRequestAndEveryRedirect) {
  const std::string port = BaseUrl().substr(BaseUrl().rfind(':') + 1);
  // The dev server's own port answers whatever protocol knocks, so a protocol the client must
  // not speak would come back with something rather than fail to connect.
  for (const std::string& url : {"gopher://127.0.0.1:" + port + "/1x", "dict://127.0.0.1:" + port + "/d:x",
                                std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1:1/x")}) {
    Recorder recorder;
    EXPECT_EQ(sys::HttpGet(url, {}, recorder), sys::HttpOutcome::TransportFailed) << url;
    EXPECT_EQ(recorder.statusCalls, 0) << url;
  }
  // The FTP targets point at this listener, whose connection count shows an attempt even where the
  // outcome alone would look right.
  devserver_test::LoopbackListener elsewhere;
  const std::string other = std::to_string(elsewhere.Port());
  for (const std::string& target : {"ftp://127.0.0.1:" + other + "/x", "ftps://127.0.0.1:" + other + "/x",
                                    "gopher://127.0.0.1:" + port + "/1x", "dict://127.0.0.1:" + port + "/d:x",
                                    std::string("file:///etc/hostname")}) {
    Control("type=1&redirect_to=" + target);
    Recorder recorder;
    const sys::HttpOutcome outcome = sys::HttpGet(BaseUrl() + "/api/platform?type=1", {}, recorder);
    // Refused outright (Linux), or the redirect left unfollowed (WinINet): never the other protocol's answer.
    const bool unfollowed = outcome == sys::HttpOutcome::Completed && recorder.status == 302;
    EXPECT_TRUE(outcome == sys::HttpOutcome::TransportFailed || unfollowed)
        << target << ": outcome " << static_cast<int>(outcome) << ", status " << recorder.status;
  }
  EXPECT_EQ(elsewhere.Connections(), 0) << "an FTP redirect was followed";
  // The "?" and "=" of the target are escaped to stay inside the redirect_to value, which decodes
  // to ".../redirected?type=1". This last request shows that the refusals above concern the
  // protocol and not redirects as such.
  Control("type=1&redirect_to=" + BaseUrl() + "/api/platform/redirected%3Ftype%3D1");
  Recorder followed;
  EXPECT_EQ(sys::HttpGet(BaseUrl() + "/api/platform?type=1", {}, followed), sys::HttpOutcome::Completed);
  EXPECT_EQ(followed.status, 200) << "http to http is still followed";
}
