#include "DevServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "PlatformService.h"
#include "base/Json.h"

namespace devserver {
namespace {

const char* ContentTypeOf(const std::string& path) {
  static const std::map<std::string, const char*> kTypes = {
      {".html", "text/html; charset=utf-8"},   {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},     {".json", "application/json; charset=utf-8"},
      {".txt", "text/plain; charset=utf-8"},   {".png", "image/png"},
      {".exe", "application/octet-stream"},    {".sig", "application/octet-stream"},
  };
  const std::size_t dot = path.rfind('.');
  if (dot != std::string::npos) {
    const auto found = kTypes.find(path.substr(dot));
    if (found != kTypes.end()) return found->second;
  }
  return "application/octet-stream";
}

bool ReadFile(const std::string& path, std::string& content) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream buffer;
  buffer << file.rdbuf();
  content = buffer.str();
  return true;
}

std::map<std::string, std::string> ParamsOf(const httplib::Request& request) {
  // The last value of a repeated parameter counts.
  std::map<std::string, std::string> params;
  for (const auto& [name, value] : request.params) params[name] = value;
  return params;
}

std::string QueryOf(const std::string& target) {
  const std::size_t mark = target.find('?');
  return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

// "127.0.0.1", "127.x.y.z", "localhost" or "[::1]", with or without a port.
bool IsLoopbackHost(std::string host) {
  if (host.rfind("[::1]", 0) == 0) {
    host = host.substr(5);
    return host.empty() || host[0] == ':';
  }
  const std::size_t colon = host.find(':');
  if (colon != std::string::npos) host.resize(colon);
  if (host == "localhost") return true;
  if (host.rfind("127.", 0) != 0) return false;
  return host.find_first_not_of("0123456789.") == std::string::npos;
}

// The test controls change what every client of this server sees, so a page in the
// developer's own browser must not reach them: no Host other than loopback (a rebound name),
// and no Origin other than a loopback one (a cross-site form posting to 127.0.0.1).
const char* ControlRefusal(const httplib::Request& request) {
  if (!IsLoopbackHost(request.get_header_value("Host"))) return "forbidden: controls answer only a loopback Host\n";
  if (request.has_header("Origin")) {
    const std::string origin = request.get_header_value("Origin");
    const std::size_t scheme = origin.find("://");
    if (scheme == std::string::npos || !IsLoopbackHost(origin.substr(scheme + 3))) {
      return "forbidden: controls answer only pages of a loopback origin\n";
    }
  }
  return nullptr;
}

// The names the update route answers: plain file names, never a path out of the folder.
bool IsUpdateFileName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name[0] == '.' || name[0] == '-') return false;
  for (const char c : name) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '.' || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace

struct DevServer::Impl {
  Options options;
  httplib::Server server;
  std::unique_ptr<PlatformService> platform;
  std::mutex logMutex;
  // Update files a test put in place of the update folder's, and the names whose answer is cut
  // short (the full length announced, half the bytes sent, then the connection closed).
  std::mutex updateMutex;
  std::map<std::string, std::string> updateFiles;
  std::map<std::string, bool> truncatedUpdates;
  // Names whose answer is spread over that many milliseconds (a slow update server).
  std::map<std::string, long> slowUpdates;

  std::string UpdateFolder() const { return options.updateDir.empty() ? options.root + "/update" : options.updateDir; }

  void ServeUpdate(const std::string& name, httplib::Response& response) {
    std::string content;
    bool truncated = false;
    bool found = false;
    long slowMs = 0;
    {
      std::lock_guard<std::mutex> lock(updateMutex);
      const auto file = updateFiles.find(name);
      if (file != updateFiles.end()) {
        content = file->second;
        found = true;
      }
      truncated = truncatedUpdates.count(name) != 0;
      const auto slow = slowUpdates.find(name);
      if (slow != slowUpdates.end()) slowMs = slow->second;
    }
    if (!found) found = ReadFile(UpdateFolder() + "/" + name, content);
    if (!found) {
      response.status = 404;
      response.set_content("not found\n", "text/plain; charset=utf-8");
      return;
    }
    response.set_header("Cache-Control", "no-store");
    if (slowMs > 0 && !truncated) {
      // Twenty pieces, a twentieth of the time before each: the whole length is announced, and
      // the client sees a transfer that is under way for the whole time.
      constexpr std::size_t kPieces = 20;
      auto body = std::make_shared<std::string>(std::move(content));
      response.set_content_provider(body->size(), ContentTypeOf(name),
                                    [body, slowMs](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      const std::size_t piece = std::max<std::size_t>(1, body->size() / kPieces + 1);
                                      std::this_thread::sleep_for(std::chrono::milliseconds(slowMs / kPieces));
                                      sink.write(body->data() + offset, std::min(piece, body->size() - offset));
                                      return true;
                                    });
      return;
    }
    if (!truncated) {
      response.set_content(content, ContentTypeOf(name));
      return;
    }
    auto body = std::make_shared<std::string>(std::move(content));
    response.set_content_provider(body->size(), ContentTypeOf(name),
                                  [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                    const std::size_t half = body->size() / 2;
                                    if (offset < half) {
                                      sink.write(body->data() + offset, half - offset);
                                      return true;
                                    }
                                    return false;  // closes the connection short of the length
                                  });
  }

  void ServeFile(const std::string& relative, httplib::Response& response) {
    std::string content;
    if (!ReadFile(options.root + "/" + relative, content)) {
      response.status = 404;
      response.set_content("not found\n", "text/plain; charset=utf-8");
      return;
    }
    response.set_content(content, ContentTypeOf(relative));
  }

  void Log(const httplib::Request& request, const httplib::Response& response) {
    std::string line = "{\"method\":";
    json::AppendQuoted(line, request.method);
    line += ",\"path\":";
    json::AppendQuoted(line, request.path);
    line += ",\"query\":";
    json::AppendQuoted(line, QueryOf(request.target));
    line += ",\"status\":" + std::to_string(response.status) + "}\n";
    std::lock_guard<std::mutex> lock(logMutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
  }

  void Routes() {
    auto platformQuery = [this](bool redirected) {
      return [this, redirected](const httplib::Request& request, httplib::Response& response) {
        PlatformRequest query{request.target, ParamsOf(request), redirected};
        const PlatformResponse answer = platform->Answer(query);
        if (answer.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
        response.status = answer.status;
        response.set_header("Cache-Control", "no-store");
        if (!answer.location.empty()) response.set_header("Location", answer.location);
        if (answer.status != 204) response.set_content(answer.body, answer.contentType);
      };
    };
    server.Get("/api/platform", platformQuery(false));
    server.Get("/api/platform/redirected", platformQuery(true));

    // Controls: POST only (a plain GET, an image or a link, changes nothing), loopback only.
    auto guarded = [](auto handler) {
      return [handler](const httplib::Request& request, httplib::Response& response) {
        if (const char* refusal = ControlRefusal(request)) {
          response.status = 403;
          response.set_content(refusal, "text/plain; charset=utf-8");
          return;
        }
        handler(request, response);
      };
    };
    auto postOnly = [](const httplib::Request&, httplib::Response& response) {
      response.status = 405;
      response.set_header("Allow", "POST");
      response.set_content("controls change only by POST\n", "text/plain; charset=utf-8");
    };
    server.Post("/_control", guarded([this](const httplib::Request& request, httplib::Response& response) {
      const std::string result = platform->Control(ParamsOf(request));
      const bool failed = result.rfind("error:", 0) == 0;
      response.status = failed ? 400 : 200;
      response.set_content(result + "\n", failed ? "text/plain; charset=utf-8" : "application/json; charset=utf-8");
    }));
    // Update files for tests: the body of /_control/update-file?name=N is served as /update/N
    // until a reset; /_control/update-truncate?name=N cuts its answers short.
    // Both controls name an update file; `change` records what to do with it.
    const auto updateControl = [this, guarded](auto change) {
      return guarded([this, change](const httplib::Request& request, httplib::Response& response) {
        const std::string name = request.get_param_value("name");
        if (!IsUpdateFileName(name)) {
          response.status = 400;
          response.set_content("error: name\n", "text/plain; charset=utf-8");
          return;
        }
        std::lock_guard<std::mutex> lock(updateMutex);
        change(name, request);
        response.set_content("{}\n", "application/json; charset=utf-8");
      });
    };
    server.Post("/_control/update-file", updateControl([this](const std::string& name, const httplib::Request& request) {
      updateFiles[name] = request.body;
    }));
    server.Post("/_control/update-truncate", updateControl([this](const std::string& name, const httplib::Request&) {
      truncatedUpdates[name] = true;
    }));
    // /_control/update-slow?name=N&ms=M spreads /update/N's answer over M milliseconds (at most
    // two minutes).
    server.Post("/_control/update-slow", updateControl([this](const std::string& name, const httplib::Request& request) {
      slowUpdates[name] = std::clamp(std::atol(request.get_param_value("ms").c_str()), 0L, 120000L);
    }));
    server.Post("/_control/reset", guarded([this](const httplib::Request&, httplib::Response& response) {
      {
        std::lock_guard<std::mutex> lock(updateMutex);
        updateFiles.clear();
        truncatedUpdates.clear();
        slowUpdates.clear();
      }
      platform->Reset();
      response.set_content("{}\n", "application/json; charset=utf-8");
    }));
    server.Get("/_control", postOnly);
    server.Get("/_control/reset", postOnly);
    server.Get("/_control/last", guarded([this](const httplib::Request&, httplib::Response& response) {
      response.set_content(platform->LastQuery() + "\n", "application/json; charset=utf-8");
    }));

    server.Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/login"); });
    server.Get("/login", [this](const httplib::Request&, httplib::Response& response) {
      ServeFile("login.html", response);
    });
    server.Get("/game/enter", [this](const httplib::Request& request, httplib::Response& response) {
      if (request.has_param("server")) platform->EnterServer(request.get_param_value("server"));
      ServeFile("game.html", response);
    });
    // A frame of the game site inside the game page.
    server.Get("/game/frame", [this](const httplib::Request&, httplib::Response& response) {
      ServeFile("game-frame.html", response);
    });
    // The game page reports its own size here (?w=..&h=..) on load and on every resize; the
    // request log is what the end-to-end test reads.
    server.Get("/game/viewport", [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
    // A page of another site (reached as http://localhost:<port>/advert): an advert frame.
    server.Get("/advert", [this](const httplib::Request&, httplib::Response& response) {
      ServeFile("advert.html", response);
    });
    // A game page asking for windows of its own (a target="_blank" link, window.open on a click
    // and on a timer).
    server.Get("/game/newwindow", [this](const httplib::Request&, httplib::Response& response) {
      ServeFile("newwindow.html", response);
    });
    server.Get("/gmchat", [this](const httplib::Request&, httplib::Response& response) {
      ServeFile("gmchat.html", response);
    });
    // Pages that fail, for the client's failure page: an HTTP error status with the server's own
    // error page, and an answer that takes its time (at most 60 s).
    server.Get(R"(/status/([1-5][0-9][0-9]))", [](const httplib::Request& request, httplib::Response& response) {
      response.status = std::stoi(request.matches[1].str());
      response.set_content("<!doctype html><title>error</title><p>the server's own error page</p>\n",
                           "text/html; charset=utf-8");
    });
    server.Get("/stall", [](const httplib::Request& request, httplib::Response& response) {
      const long ms = request.has_param("ms") ? std::strtol(request.get_param_value("ms").c_str(), nullptr, 10) : 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(ms, 0L, 60000L)));
      response.set_content("<!doctype html><title>late</title><p>late</p>\n", "text/html; charset=utf-8");
    });
    // Only plain file names: the path must not reach outside the update folder.
    server.Get(R"(/update/([A-Za-z0-9_][A-Za-z0-9_.\-]*))", [this](const httplib::Request& request,
                                                                  httplib::Response& response) {
      ServeUpdate(request.matches[1].str(), response);
    });

    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
      if (response.body.empty()) {
        response.set_content(response.status == 404 ? "not found\n" : "status " + std::to_string(response.status) + "\n",
                             "text/plain; charset=utf-8");
      }
    });
    server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
      Log(request, response);
    });
  }
};

DevServer::DevServer(Options options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }
DevServer::~DevServer() = default;

int DevServer::Run() {
  Impl& impl = *impl_;
  // Loopback only: the dev server answers any signed query and hands out files.
  int port = impl.options.port;
  if (port == 0) {
    port = impl.server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
      std::fprintf(stderr, "tamsel-devserver: cannot bind a port on 127.0.0.1\n");
      return 1;
    }
  } else if (!impl.server.bind_to_port("127.0.0.1", port)) {
    std::fprintf(stderr, "tamsel-devserver: cannot bind 127.0.0.1:%d\n", port);
    return 1;
  }
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  impl.platform = std::make_unique<PlatformService>(impl.options.signKey, base);
  if (!impl.platform->Load(impl.options.root + "/platform.json")) return 1;
  impl.Routes();

  {
    std::lock_guard<std::mutex> lock(impl.logMutex);
    std::printf("{\"listening\":\"%s\"}\n", base.c_str());
    std::fflush(stdout);
  }
  return impl.server.listen_after_bind() ? 0 : 1;
}

void DevServer::Stop() { impl_->server.stop(); }

}  // namespace devserver
