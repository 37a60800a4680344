#include "platform/CPlatformQuery.h"

#include "base/Trace.h"
#include "platform/Ccommon.h"
#include "platform/QueryUrl.h"
#include "res/Texts.h"
#include "sys/Http.h"

namespace platform {
namespace {

class AnswerReceiver final : public sys::HttpReceiver {
 public:
  explicit AnswerReceiver(FetchedAnswer& answer) : answer_(answer) {}

  bool OnStatus(int status) override {
    answer_.status = status;
    statusOk_ = status >= 200 && status <= 299;
    return statusOk_;
  }

  bool OnBody(const char* data, std::size_t size) override {
    if (answer_.body.size() + size > kMaxAnswerBytes) return false;
    // Room for the largest answer at once: address space only until written, where growing by
    // doubling would copy a large answer about twice over into freshly faulted pages.
    // The spare bytes after it let the reader parse the body in place.
    if (answer_.body.capacity() < kMaxAnswerBytes + kAnswerPadding) answer_.body.reserve(kMaxAnswerBytes + kAnswerPadding);
    answer_.body.append(data, size);
    return true;
  }

  bool StatusOk() const { return statusOk_; }

 private:
  FetchedAnswer& answer_;
  bool statusOk_ = false;
};

template <typename T>
std::size_t CountOf(const T&) {
  return 1;
}
std::size_t CountOf(const ServerTable& list) { return list.size(); }

}  // namespace

std::string CPlatformQuery::BuildSignedUrl(QueryType type) const {
  const std::string sign = Ccommon().MD5Hex(SigningText(config_, skey_, type));
  if (sign.empty()) return {};
  return QueryUrl(config_, skey_, type, sign);
}

FetchedAnswer CPlatformQuery::FetchAnswer(const std::string& url) {
  FetchedAnswer answer;
  if (url.empty()) {
    answer.problem = "no address";
    return answer;
  }
  AnswerReceiver receiver(answer);
  const sys::HttpOutcome outcome = sys::HttpGet(url, sys::HttpOptions{}, receiver);
  switch (outcome) {
    case sys::HttpOutcome::Completed:
      answer.outcome = receiver.StatusOk() ? FetchOutcome::Body : FetchOutcome::StatusFailure;
      break;
    case sys::HttpOutcome::StatusUnreadable:
      answer.outcome = FetchOutcome::StatusFailure;
      break;
    case sys::HttpOutcome::Stopped:
      answer.outcome = FetchOutcome::TransportFailure;
      answer.problem = "answer too large";
      break;
    case sys::HttpOutcome::TransportFailed:
      answer.outcome = FetchOutcome::TransportFailure;
      answer.problem = "transport failure";
      break;
  }
  if (answer.outcome != FetchOutcome::Body) answer.body.clear();
  return answer;
}

const char* CPlatformQuery::StatusFailureText(QueryType type) {
  switch (type) {
    case QueryType::UserName: return res::kQueryUserNameFailed;
    case QueryType::GmChatUrl: return res::kQueryGmChatUrlFailed;
    case QueryType::LogoutUrl: return res::kQueryLogoutUrlFailed;
    case QueryType::CurrentServerName: return res::kQueryCurrentServerNameFailed;
    case QueryType::AllServers: return res::kQueryAllServersFailed;
  }
  return "";
}

template <typename T>
QueryResult<T> CPlatformQuery::Run(QueryType type, Answer<T> (*read)(PaddedBody)) const {
  const std::string url = BuildSignedUrl(type);
  FetchedAnswer fetched = FetchAnswer(url);
  // The URL carries the digest, never the signing key itself.
  trace::Event event("query");
  event.Int("type", static_cast<int>(type)).Text("url", url);
  if (fetched.status != 0) event.Int("status", fetched.status);

  QueryResult<T> result;
  switch (fetched.outcome) {
    case FetchOutcome::TransportFailure:
      event.Utf8("outcome", "no result").Utf8("reason", fetched.problem ? fetched.problem : "");
      break;
    case FetchOutcome::StatusFailure:
      // Reported to the trace only: the caller's window carries on without a message box.
      result.statusFailureText = StatusFailureText(type);
      event.Utf8("outcome", "status failure").Text("error", result.statusFailureText);
      break;
    case FetchOutcome::Body: {
      // An empty or tiny body may have skipped the receive buffer's reservation.
      if (fetched.body.capacity() - fetched.body.size() < kAnswerPadding) {
        fetched.body.reserve(fetched.body.size() + kAnswerPadding);
      }
      Answer<T> answer = read(PaddedBody{fetched.body});
      if (answer.value) {
        event.Utf8("outcome", "result").Int("count", static_cast<std::int64_t>(CountOf(*answer.value)));
        result.value = std::move(answer.value);
      } else {
        event.Utf8("outcome", "no result").Utf8("reason", answer.problem ? answer.problem : "");
      }
      break;
    }
  }
  event.Write();
  return result;
}

// The readers over the receive buffer, which keeps their padding (see FetchAnswer).
using ReadText = Answer<std::string> (*)(PaddedBody);
using ReadList = Answer<ServerTable> (*)(PaddedBody);

QueryResult<std::string> CPlatformQuery::QueryUserName() const {
  return Run(QueryType::UserName, static_cast<ReadText>(&ReadUserName));
}
QueryResult<std::string> CPlatformQuery::QueryGmChatUrl() const {
  return Run(QueryType::GmChatUrl, static_cast<ReadText>(&ReadGmChatUrl));
}
QueryResult<std::string> CPlatformQuery::QueryLogoutUrl() const {
  return Run(QueryType::LogoutUrl, static_cast<ReadText>(&ReadLogoutUrl));
}
QueryResult<std::string> CPlatformQuery::QueryCurrentServerName() const {
  return Run(QueryType::CurrentServerName, static_cast<ReadText>(&ReadCurrentServerName));
}
QueryResult<ServerTable> CPlatformQuery::QueryAllServers() const {
  return Run(QueryType::AllServers, static_cast<ReadList>(&ReadAllServers));
}

void CPlatformQuery::AdoptServerKey(std::string_view gameUrl) {
  const std::size_t at = gameUrl.find("skey=");
  if (at == std::string_view::npos) return;
  const std::size_t end = gameUrl.find('&', at);
  if (end == std::string_view::npos) return;
  const std::size_t valueStart = at + 5;
  std::string key = "s";
  key += gameUrl.substr(valueStart, end - valueStart);
  // Cutting a key would only make every query's signature wrong: one that does not fit the
  // field is not adopted.
  if (key.size() >= config::capacity::kPlatformText) return;
  skey_ = std::move(key);
}

}  // namespace platform
