#pragma once
// tamsel-devserver's HTTP side: a local operator on 127.0.0.1 with a login page, the game and
// GM chat pages, the platform query service and the update server. One JSON line per request
// goes to stdout.
#include <memory>
#include <string>

namespace devserver {

struct Options {
  int port = 8765;
  std::string root;  // pages, platform.json and update/
  std::string signKey = "dev-signing-key";
  // Where /update/ files come from: a release made with tamsel-pack sign. Empty: root/update.
  std::string updateDir;
};

// Binds, prints {"listening":"http://127.0.0.1:PORT"} as the first stdout line and serves
// until Stop(). Returns the process exit code.
class DevServer {
 public:
  explicit DevServer(Options options);
  ~DevServer();
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  int Run();
  void Stop();  // from any thread

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
