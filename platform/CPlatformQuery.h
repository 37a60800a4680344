#pragma once
// The five signed questions to the operator's platform. Each query is one synchronous HTTP GET
// of urlplatform?platform=..&gkey=..&skey=..&type=T&sign=MD5(platform gkey skey T # sign),
// answered by a JSON document.
//
// Thread contract: the UI thread only (the server key it adopts is read by every later query).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/SkinConfig.h"
#include "platform/PlatformAnswer.h"
#include "platform/ServerTable.h"

namespace platform {

// Larger answers are refused: the biggest real one, a list of 10000 servers, is about 1 MB.
inline constexpr std::size_t kMaxAnswerBytes = 4u << 20;

enum class FetchOutcome { Body, TransportFailure, StatusFailure };

struct FetchedAnswer {
  FetchOutcome outcome = FetchOutcome::TransportFailure;
  int status = 0;               // the HTTP status, 0 when none was read
  std::string body;             // the whole body when outcome is Body
  const char* problem = nullptr;  // why a transport failed, for the trace
};

template <typename T>
struct QueryResult {
  std::optional<T> value;
  // Set after a status failure only: the query type's error text (code page 936). It has gone
  // to the trace; the windows carry on without showing it.
  const char* statusFailureText = nullptr;
  explicit operator bool() const { return value.has_value(); }
};

class CPlatformQuery {
 public:
  // The configuration is only read (it must outlive the client). The server key starts as the
  // configured skey; AdoptServerKey changes the client's own, never the configuration.
  explicit CPlatformQuery(const config::SkinConfig& config) : config_(config), skey_(config.skey) {}

  // The query URL with the current skey. Empty when no digest can be made.
  std::string BuildSignedUrl(QueryType type) const;
  // One GET. A status outside 200-299 (or none) is a status failure and the body is not read.
  static FetchedAnswer FetchAnswer(const std::string& url);

  QueryResult<std::string> QueryUserName() const;
  QueryResult<std::string> QueryGmChatUrl() const;
  QueryResult<std::string> QueryLogoutUrl() const;
  QueryResult<std::string> QueryCurrentServerName() const;
  QueryResult<ServerTable> QueryAllServers() const;

  // skey becomes "s" + the text between the first "skey=" of the game address and the next
  // "&". Without "skey=", or without an "&" after it, nothing changes.
  void AdoptServerKey(std::string_view gameUrl);
  // The key every query signs and sends.
  const std::string& ServerKey() const { return skey_; }

  // The error text a status failure of this type carries.
  static const char* StatusFailureText(QueryType type);

 private:
  template <typename T>
  QueryResult<T> Run(QueryType type, Answer<T> (*read)(PaddedBody)) const;

  const config::SkinConfig& config_;
  std::string skey_;
};

}  // namespace platform
