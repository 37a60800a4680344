// Client-side cost of the parts of a platform query on loopback (Google Benchmark): signing,
// URL, reading the answer, the parser alone, the whole query and a bare libcurl fetch of the
// same URL. The one-process figures come from bench_platform_once (bench/platform/once.cpp).
//
// TAMSEL_DEVSERVER_URL names a tamsel-devserver told to answer type 5 with 10000 servers
// (bench/run.sh and bench/platform/run.sh do all of this).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <simdjson.h>

#include <cstdlib>
#include <string>

#include "platform/CPlatformQuery.h"
#include "platform/PlatformAnswer.h"

namespace {

constexpr int kServers = 10000;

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

std::string SignedUrl() {
  config::SkinConfig config = BenchConfig();
  return platform::CPlatformQuery(config).BuildSignedUrl(platform::QueryType::AllServers);
}

size_t Append(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// What `curl URL` does in-process: one new handle, one GET, the body into memory.
std::string CurlFetch(const std::string& url) {
  std::string body;
  CURL* handle = curl_easy_init();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Append);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  curl_easy_perform(handle);
  curl_easy_cleanup(handle);
  return body;
}

void BM_BuildSignedUrl(benchmark::State& state) {
  config::SkinConfig config = BenchConfig();
  const platform::CPlatformQuery query(config);
  for (auto _ : state) benchmark::DoNotOptimize(query.BuildSignedUrl(platform::QueryType::AllServers));
}
BENCHMARK(BM_BuildSignedUrl);

void BM_ReadAllServers10k(benchmark::State& state) {
  const std::string body = CurlFetch(SignedUrl());
  for (auto _ : state) {
    const auto answer = platform::ReadAllServers(body);
    if (!answer.value || answer.value->size() != kServers) state.SkipWithError("not a 10000-server answer");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_ReadAllServers10k)->Unit(benchmark::kMillisecond);

// The reader's floor: the JSON parser alone over the same answer (its padded copy included),
// building no entries and converting no text.
void BM_ParseOnly10k(benchmark::State& state) {
  const std::string body = CurlFetch(SignedUrl());
  for (auto _ : state) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(body).get(root) != simdjson::SUCCESS) state.SkipWithError("not JSON");
    benchmark::DoNotOptimize(root);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_ParseOnly10k)->Unit(benchmark::kMillisecond);

void BM_CurlFetch10k(benchmark::State& state) {
  const std::string url = SignedUrl();
  for (auto _ : state) benchmark::DoNotOptimize(CurlFetch(url));
}
BENCHMARK(BM_CurlFetch10k)->Unit(benchmark::kMillisecond);

void BM_QueryAllServers10k(benchmark::State& state) {
  config::SkinConfig config = BenchConfig();
  const platform::CPlatformQuery query(config);
  for (auto _ : state) {
    const auto result = query.QueryAllServers();
    if (!result.value || result.value->size() != kServers) state.SkipWithError("not a 10000-server answer");
  }
}
BENCHMARK(BM_QueryAllServers10k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
