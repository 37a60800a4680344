// One platform query per process, for the process figures (bench/run.sh runs the modes
// alternately with curl): a program as lean as the query allows, so that what is measured is
// the query, not a benchmark library's loading and start-up.
//
//   bench_platform_once --print-url         the signed type 5 URL (for the curl command)
//   bench_platform_once --once              one whole type 5 query (QueryAllServers)
//   bench_platform_once --fetch-parse-once  the query's floor: the same answer fetched as the
//                                           query fetches it (the client's HTTP layer and
//                                           receive buffer), then parsed whole by simdjson
//                                           where it lies, nothing built
//   bench_platform_once --fetch-once        the same fetch alone
//
// TAMSEL_DEVSERVER_URL names a tamsel-devserver told to answer type 5 with 10000 servers.
#include <simdjson.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/CPlatformQuery.h"

namespace {

constexpr std::size_t kServers = 10000;

config::SkinConfig BenchConfig() {
  const char* base = std::getenv("TAMSEL_DEVSERVER_URL");
  config::SkinConfig config;
  config.urlplatform = std::string(base ? base : "http://127.0.0.1:8765") + "/api/platform";
  config.platform = "tamsel";
  config.gkey = "demo-game";
  config.skey = "s0123abcd";
  config.sign = "dev-signing-key";
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  const char* mode = argc == 2 ? argv[1] : "";
  config::SkinConfig config = BenchConfig();
  const platform::CPlatformQuery query(config);
  if (std::strcmp(mode, "--print-url") == 0) {
    std::printf("%s\n", query.BuildSignedUrl(platform::QueryType::AllServers).c_str());
    return 0;
  }
  if (std::strcmp(mode, "--once") == 0) {
    const auto result = query.QueryAllServers();
    return result.value && result.value->size() == kServers ? 0 : 1;
  }
  if (std::strcmp(mode, "--fetch-parse-once") == 0 || std::strcmp(mode, "--fetch-once") == 0) {
    platform::FetchedAnswer fetched =
        platform::CPlatformQuery::FetchAnswer(query.BuildSignedUrl(platform::QueryType::AllServers));
    if (fetched.outcome != platform::FetchOutcome::Body) return 1;
    if (std::strcmp(mode, "--fetch-once") == 0) return 0;
    // What any reader of the answer has to do besides fetching it: parse it once.
    fetched.body.reserve(fetched.body.size() + simdjson::SIMDJSON_PADDING);
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    return parser.parse(fetched.body.data(), fetched.body.size(), false).get(root) == simdjson::SUCCESS ? 0 : 1;
  }
  std::fprintf(stderr, "usage: %s --print-url | --once | --fetch-parse-once | --fetch-once\n", argv[0]);
  return 2;
}
