#!/usr/bin/env bash
# Measures the client-side cost of a 10000-server platform query on loopback against curl
# fetching the same answer and against fetching and parsing it in one process (the programs
# alternating), in one run. Builds a release tree without sanitizers first.
#   bench/platform/run.sh [BUILD_DIR]      (default build/bench)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAMSEL_SANITIZE=OFF -DTAMSEL_TESTS=OFF >/dev/null
cmake --build "$build" --target bench_platform_query bench_platform_once tamsel-devserver >/dev/null

exec "$root/scripts/with-devserver.sh" --devserver "$build/tamsel-devserver" -- bash -c '
  set -euo pipefail
  bench=$1 once=$2 root=$3
  curl -sf -d "type=5&servers=10000" "$TAMSEL_DEVSERVER_URL/_control" >/dev/null
  url=$("$once" --print-url)
  echo "answer: $(curl -s "$url" | wc -c) bytes"
  "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
  python3 "$root/bench/platform/alternate.py" --warmup 5 --runs 40 --export-json /dev/null \
    "curl -s -o /dev/null $url" "$once --fetch-parse-once" "$once --once"
' bench "$build/bench_platform_query" "$build/bench_platform_once" "$root"
