#pragma once
// The platform query service of the dev server: checks signatures like the operator's
// platform, answers the five query types from DIR/platform.json, and can be told per type to
// misbehave (status, delay, bad or huge body, redirect) for tests.
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

// What one query type does instead of (or before) its normal answer.
struct Behaviour {
  int delayMs = 0;
  bool redirect = false;        // 302 to /api/platform/redirected with the same query
  std::string redirectTo;       // 302 to exactly this address (any scheme: the client must refuse
                                // all but http and https); not from /api/platform/redirected
  int status = 0;               // answer with this status (and a short text body)
  std::optional<std::string> body;  // answer 200 with exactly this body
  bool malformed = false;       // a cut-off JSON document
  std::size_t hugeBytes = 0;    // a valid answer padded to this many bytes
  int nesting = 0;              // an answer nested this deep
  int servers = -1;             // type 5: this many generated servers instead of the file's
};

struct PlatformRequest {
  std::string target;                        // raw path and query as received
  std::map<std::string, std::string> params;  // decoded
  bool redirected = false;
};

struct PlatformResponse {
  int status = 200;
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
  std::string location;  // for a redirect
  int delayMs = 0;
};

class PlatformService {
 public:
  PlatformService(std::string signKey, std::string baseUrl);

  // Loads DIR/platform.json; false (with a message on stderr) when it is unreadable.
  bool Load(const std::string& path);

  PlatformResponse Answer(const PlatformRequest& request);

  // /_control: replaces the behaviour of one type ("1".."5") or of all ("all"). Returns the
  // settings now in force as JSON, or an error text starting with "error:".
  std::string Control(const std::map<std::string, std::string>& params);
  void Reset();
  // The last query seen, as JSON (target, decoded parameters, whether the sign matched).
  std::string LastQuery() const;

  // The game page reports which server the player entered; type 4 names it.
  void EnterServer(const std::string& number);

 private:
  struct Server {
    std::string number, name, url;
  };

  std::string Expand(const std::string& text, const std::string& skey) const;
  std::string NormalAnswer(int type, const std::string& skey);
  std::string ServerListAnswer(const std::string& skey, int generated);

  const std::string signKey_;
  const std::string baseUrl_;
  // Loaded once, read only afterwards.
  std::string userName_, gsurl_, logoutUrl_;
  std::vector<Server> servers_;

  mutable std::mutex mutex_;  // httplib serves each connection on its own thread
  std::array<Behaviour, 6> behaviours_;
  std::string currentServer_;
  std::string lastQuery_ = "null";
  std::map<std::pair<int, std::string>, std::string> generatedLists_;
};

}  // namespace devserver
