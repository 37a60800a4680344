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
template <typename T>
std::size_t CountOf(const std::vector<T>& list) {
  return list.size();
}

}  // namespace

std::string CPlatformQuery::BuildSignedUrl(QueryType type) const {
  const std::string sign = Ccommon().MD5Hex(SigningText(config_, type));
  if (sign.empty()) return {};
  return QueryUrl(config_, type, sign);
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
QueryResult<T> CPlatformQuery::Run(QueryType type, Answer<T> (*read)(std::string_view)) const {
  const std::string url = BuildSignedUrl(type);
  const FetchedAnswer fetched = FetchAnswer(url);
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
      Answer<T> answer = read(fetched.body);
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

QueryResult<std::string> CPlatformQuery::QueryUserName() const { return Run(QueryType::UserName, &ReadUserName); }
QueryResult<std::string> CPlatformQuery::QueryGmChatUrl() const { return Run(QueryType::GmChatUrl, &ReadGmChatUrl); }
QueryResult<std::string> CPlatformQuery::QueryLogoutUrl() const { return Run(QueryType::LogoutUrl, &ReadLogoutUrl); }
QueryResult<std::string> CPlatformQuery::QueryCurrentServerName() const {
  return Run(QueryType::CurrentServerName, &ReadCurrentServerName);
}
QueryResult<std::vector<ServerEntry>> CPlatformQuery::QueryAllServers() const {
  return Run(QueryType::AllServers, &ReadAllServers);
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
  config_.skey = std::move(key);
}

}  // namespace platform
