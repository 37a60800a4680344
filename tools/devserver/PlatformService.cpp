/*
 * Answers signed platform queries with JSON and lets a control call change the answers per query
 * type. Load fills the fixed data without taking the mutex, so it must finish before other threads
 * call in. Answer verifies the signature, records the query, applies what Control set for that
 * type and otherwise builds the normal or error answer. The settings, last query, current server
 * and cached lists are shared under one mutex; the private answer builders expect Answer to hold
 * it already.
 */
#include "PlatformService.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/Ccommon.h"

namespace devserver {
namespace {

// The empty indentation keeps the document on one line.
std::string Write(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;  // raw UTF-8 texts, as the platform sends them
  return Json::writeString(builder, value);
}

// The failure is told in errno and msg alone: the HTTP status stays at its default 200. data is an
// empty object instead of null, so its JSON type matches a normal answer.
std::string ErrorAnswer(const char* code, const char* message) {
  Json::Value root;
  root["errno"] = code;
  root["msg"] = message;
  root["data"] = Json::Value(Json::objectValue);
  return Write(root);
}

// The search resumes behind the inserted text, so a replacement that contains the placeholder is
// not expanded again and the loop ends. `from` must not be empty, because an empty pattern matches
// at every position.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The whole text must be a decimal number: "12" gives 12, while "12x" stops at the x and is
// refused. strtoll clamps an overflowing number to the limits of long long, so callers need their
// own range check.
bool ParseInt(const std::string& text, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 10);
  return end && *end == '\0';
}

}  // namespace

PlatformService::PlatformService(std::string signKey, std::string baseUrl)
    : signKey_(std::move(signKey)), baseUrl_(std::move(baseUrl)) {}

// Missing members become empty texts. servers_ is appended to, not cleared, so this is meant to be
// called once per object.
bool PlatformService::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "tamsel-devserver: cannot read %s\n", path.c_str());
    return false;
  }
  Json::CharReaderBuilder builder;
  Json::Value root;
  std::string errors;
  if (!Json::parseFromStream(builder, file, &root, &errors) || !root.isObject()) {
    std::fprintf(stderr, "tamsel-devserver: %s is not a JSON object: %s\n", path.c_str(), errors.c_str());
    return false;
  }
  userName_ = root.get("user_name", "").asString();
  gsurl_ = root.get("gsurl", "").asString();
  logoutUrl_ = root.get("logout_url", "").asString();
  currentServer_ = root.get("current_server", "1").asString();
  for (const Json::Value& server : root.get("servers", Json::Value(Json::arrayValue))) {
    // Elements that are not objects are skipped, because jsoncpp's get() by name needs an object.
    if (!server.isObject()) continue;
    servers_.push_back({server.get("server_number", "").asString(), server.get("server_name", "").asString(),
                        server.get("server_url", "").asString()});
  }
  return true;
}

std::string PlatformService::Expand(const std::string& text, const std::string& skey) const {
  std::string out = text;
  ReplaceAll(out, "{base}", baseUrl_);
  // The client sends "s" + the key the login page put into the game address.
  ReplaceAll(out, "{key}", !skey.empty() && skey[0] == 's' ? skey.substr(1) : skey);
  return out;
}

// A negative `generated` selects the servers from platform.json; 0 is a valid size and gives an
// empty generated list.
std::string PlatformService::ServerListAnswer(const std::string& skey, int generated) {
  if (generated >= 0) {
    // Large lists are made once per size and key: the benchmark fetches them repeatedly.
    std::string& cached = generatedLists_[{generated, skey}];
    // operator[] has just created an empty string if this size and key are new; a finished list is
    // not empty, as it holds at least its braces. The cached text depends on nothing Control or
    // Reset can change, so it stays valid across both.
    if (!cached.empty()) return cached;
    Json::Value root;
    root["errno"] = "0";
    Json::Value& list = root["data"]["allserver"] = Json::Value(Json::arrayValue);
    for (int i = 1; i <= generated; ++i) {
      Json::Value entry;
      entry["server_number"] = std::to_string(i);
      entry["server_name"] = "\xE6\x9C\x8D\xE5\x8A\xA1\xE5\x99\xA8 " + std::to_string(i);  // 服务器 i
      entry["server_url"] = Expand("{base}/game/enter?skey={key}&server=" + std::to_string(i), skey);
      list.append(entry);
    }
    cached = Write(root);
    return cached;
  }
  Json::Value root;
  root["errno"] = "0";
  // The explicit array type makes an empty list appear as [] and not as null.
  Json::Value& list = root["data"]["allserver"] = Json::Value(Json::arrayValue);
  for (const Server& server : servers_) {
    Json::Value entry;
    entry["server_number"] = server.number;
    entry["server_name"] = server.name;
    entry["server_url"] = Expand(server.url, skey);
    list.append(entry);
  }
  return Write(root);
}

// Types 1 to 4 each fill one member of data. The switch reads currentServer_, one reason the
// caller must hold the mutex.
std::string PlatformService::NormalAnswer(int type, const std::string& skey) {
  Json::Value root;
  root["errno"] = "0";
  root["msg"] = "ok";
  Json::Value& data = root["data"] = Json::Value(Json::objectValue);
  switch (type) {
    case 1:
      data["user_name"] = userName_;
      break;
    case 2:
      data["gsurl"] = Expand(gsurl_, skey);
      break;
    case 3:
      data["logout_url"] = Expand(logoutUrl_, skey);
      break;
    case 4: {
      std::string name;
      for (const Server& server : servers_) {
        // The loop runs on after a match, so the last of several servers with the same number
        // wins. If no number matches, the name stays empty.
        if (server.number == currentServer_) name = server.name;
      }
      data["server_name"] = name;
      break;
    }
    // Type 5 gets here when a padded answer is requested: it is given an empty data object, not
    // the server list.
    default:
      break;
  }
  return Write(root);
}

// Overrides are applied before the parameter and signature checks, so they also hit unsigned
// queries. If several are set, the first one tested below wins: with both status and body set, the
// status is sent. The delay is passed on in the response, not waited for here while the mutex is
// held.
PlatformResponse PlatformService::Answer(const PlatformRequest& request) {
  // A null pointer means the parameter is absent; one that is present but empty still counts as
  // given.
  auto param = [&](const char* name) -> const std::string* {
    const auto found = request.params.find(name);
    return found == request.params.end() ? nullptr : &found->second;
  };
  const std::string* platformId = param("platform");
  const std::string* gkey = param("gkey");
  const std::string* skey = param("skey");
  const std::string* typeText = param("type");
  const std::string* sign = param("sign");

  std::lock_guard<std::mutex> lock(mutex_);
  PlatformResponse response;
  const bool complete = platformId && gkey && skey && typeText && sign;
  bool signOk = false;
  if (complete) {
    // The values are joined in this order without separators: platform "p", gkey "g", skey "sk",
    // type "1" and key "K" give the MD5 input "pgsk1#K". The comparison is exact, so the case of
    // the hex digits matters.
    const std::string text = *platformId + *gkey + *skey + *typeText + "#" + signKey_;
    signOk = platform::Ccommon().MD5Hex(text) == *sign;
  }

  // Recorded before any early return, so LastQuery also shows queries that are redirected or
  // answered with an error.
  Json::Value last;
  last["target"] = request.target;
  last["redirected"] = request.redirected;
  last["sign_ok"] = signOk;
  Json::Value& params = last["params"] = Json::Value(Json::objectValue);
  for (const auto& [name, value] : request.params) params[name] = value;
  lastQuery_ = Write(last);

  // Anything but a single digit from 1 to 5 becomes 0, which means no valid type: "3" gives 3,
  // "12" and "" give 0. Slot 0 of behaviours_ is therefore not consulted.
  const int type = typeText && typeText->size() == 1 && (*typeText)[0] >= '1' && (*typeText)[0] <= '5'
                       ? (*typeText)[0] - '0'
                       : 0;
  if (type != 0) {
    const Behaviour& behaviour = behaviours_[static_cast<std::size_t>(type)];
    response.delayMs = behaviour.delayMs;
    // A query that has already been redirected passes both redirect tests, which prevents an
    // endless loop and lets the other overrides act on the second request.
    if (!behaviour.redirectTo.empty() && !request.redirected) {
      response.status = 302;
      response.location = behaviour.redirectTo;
      response.contentType = "text/plain; charset=utf-8";
      response.body = "redirected";
      return response;
    }
    if (behaviour.redirect && !request.redirected) {
      response.status = 302;
      // The raw query is copied, so its encoding is unchanged: "/x?type=1" leads to
      // "/api/platform/redirected?type=1".
      const std::size_t query = request.target.find('?');
      response.location = "/api/platform/redirected" +
                          (query == std::string::npos ? std::string() : request.target.substr(query));
      response.contentType = "text/plain; charset=utf-8";
      response.body = "redirected";
      return response;
    }
    if (behaviour.status != 0) {
      response.status = behaviour.status;
      response.contentType = "text/plain; charset=utf-8";
      // HTTP allows no body with status 204.
      response.body = behaviour.status == 204 ? "" : "status " + std::to_string(behaviour.status);
      return response;
    }
    // The optional tells an empty body that was asked for from no body setting at all.
    if (behaviour.body) {
      response.body = *behaviour.body;
      return response;
    }
    if (behaviour.malformed) {
      response.body = "{\"errno\":\"0\",\"data\":{\"user_name\":\"cut off";
      return response;
    }
    if (behaviour.nesting > 0) {
      const auto depth = static_cast<std::size_t>(behaviour.nesting);
      // A nesting of 3 gives "data":[[[]]].
      response.body = "{\"errno\":\"0\",\"data\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
      return response;
    }
    if (behaviour.hugeBytes > 0) {
      std::string body = NormalAnswer(type, skey ? *skey : std::string());
      body.pop_back();  // the closing brace
      body += ",\"padding\":\"";
      // The 2 is the closing quote and brace. If the text so far has 90 bytes and 100 are wanted,
      // 8 x are added and 90 + 8 + 2 = 100. A target smaller than the answer adds no padding, and
      // the result is then longer than asked but still valid JSON.
      if (body.size() + 2 < behaviour.hugeBytes) body.append(behaviour.hugeBytes - body.size() - 2, 'x');
      body += "\"}";
      response.body = std::move(body);
      return response;
    }
  }

  // Completeness is tested first, which lets the later branches dereference skey. A bad signature
  // is reported ahead of an unknown type.
  if (!complete) {
    response.body = ErrorAnswer("1002", "missing parameter");
  } else if (!signOk) {
    response.body = ErrorAnswer("1001", "sign mismatch");
  } else if (type == 0) {
    response.body = ErrorAnswer("1003", "unknown type");
  } else if (type == 5) {
    response.body = ServerListAnswer(*skey, behaviours_[5].servers);
  } else {
    response.body = NormalAnswer(type, *skey);
  }
  return response;
}

// Starts from a default Behaviour, so settings that are not named fall back to their defaults
// instead of keeping earlier values. Each error returns before behaviours_ is written, so a
// refused call changes nothing.
std::string PlatformService::Control(const std::map<std::string, std::string>& params) {
  Behaviour behaviour;
  std::string typeText = "all";
  for (const auto& [name, value] : params) {
    long long number = 0;
    if (name == "type") {
      typeText = value;
    } else if (name == "body") {
      behaviour.body = value;
    } else if (name == "redirect_to") {
      behaviour.redirectTo = value;
    } else if (name == "redirect" || name == "malformed") {
      (name == "redirect" ? behaviour.redirect : behaviour.malformed) = value != "0" && value != "false";
    } else if (!ParseInt(value, number) || number < 0 || number > (64ll << 20)) {
      return "error: bad value for " + name;
    } else if (name == "status") {
      behaviour.status = static_cast<int>(number);
    } else if (name == "delay_ms") {
      behaviour.delayMs = static_cast<int>(number);
    } else if (name == "huge") {
      behaviour.hugeBytes = static_cast<std::size_t>(number);
    } else if (name == "nesting") {
      behaviour.nesting = static_cast<int>(number);
    } else if (name == "servers") {
      if (number > 1000000) return "error: at most 1000000 servers";
      behaviour.servers = static_cast<int>(number);
    } else {
      return "error: unknown setting " + name;
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (typeText == "all") {
    for (std::size_t t = 1; t <= 5; ++t) behaviours_[t] = behaviour;
  } else if (typeText.size() == 1 && typeText[0] >= '1' && typeText[0] <= '5') {
    behaviours_[static_cast<std::size_t>(typeText[0] - '0')] = behaviour;
  } else {
    return "error: type must be 1 to 5 or all";
  }
  Json::Value state(Json::objectValue);
  for (std::size_t t = 1; t <= 5; ++t) {
    const Behaviour& b = behaviours_[t];
    Json::Value& entry = state[std::to_string(t)];
    entry["delay_ms"] = b.delayMs;
    entry["redirect"] = b.redirect;
    entry["redirect_to"] = b.redirectTo;
    entry["status"] = b.status;
    // null means no body is set, as opposed to an empty one.
    entry["body"] = b.body ? Json::Value(*b.body) : Json::Value();
    entry["malformed"] = b.malformed;
    entry["huge"] = static_cast<Json::UInt64>(b.hugeBytes);
    entry["nesting"] = b.nesting;
    entry["servers"] = b.servers;
  }
  return Write(state);
}

// The last query, the entered server and the cached lists are kept.
void PlatformService::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  behaviours_ = {};
}

std::string PlatformService::LastQuery() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastQuery_;
}

// The number is not checked against the list; an unknown one makes type 4 answer with an empty
// name.
void PlatformService::EnterServer(const std::string& number) {
  std::lock_guard<std::mutex> lock(mutex_);
  currentServer_ = number;
}

}  // namespace devserver
