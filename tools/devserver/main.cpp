// tamsel-devserver: a local operator for development and tests. See docs/devserver.md.
#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "DevServer.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: tamsel-devserver [--port N] [--root DIR] [--update DIR] [--sign-key KEY]\n"
               "  --port N        port on 127.0.0.1 (default 8765; 0 picks a free one)\n"
               "  --root DIR      pages, platform.json and update/ (default: %s)\n"
               "  --update DIR    the release served under /update/ (default: ROOT/update)\n"
               "  --sign-key KEY  the signing key shared with the client (default dev-signing-key)\n",
               TAMSEL_DEVSERVER_WWW);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  devserver::Options options;
  options.root = TAMSEL_DEVSERVER_WWW;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      char* end = nullptr;
      const long port = std::strtol(argv[++i], &end, 10);
      if (!end || *end != '\0' || port < 0 || port > 65535) return Usage();
      options.port = static_cast<int>(port);
    } else if (arg == "--root" && hasValue) {
      options.root = argv[++i];
    } else if (arg == "--update" && hasValue) {
      options.updateDir = argv[++i];
    } else if (arg == "--sign-key" && hasValue) {
      options.signKey = argv[++i];
    } else {
      return Usage();
    }
  }

  // SIGINT and SIGTERM are taken by one thread with sigwait, so that stopping the server does
  // not happen inside a signal handler. Blocked before any other thread starts.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A client that hangs up mid-answer must not end the server.
  signal(SIGPIPE, SIG_IGN);

  devserver::DevServer server(options);
  std::thread([&server, stopSignals] {
    int received = 0;
    sigwait(&stopSignals, &received);
    server.Stop();
    // If the listener had not started yet, Stop had nothing to stop.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::_Exit(0);
  }).detach();
  return server.Run();
}
