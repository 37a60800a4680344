#!/usr/bin/env bash
# Cold start and memory of the client against the bare engine, and the client's start under Wine.
#
#   bench/start/run.sh OUT_DIR
#
# Linux (private Xvfb, no window manager): the release client on the sample skin, from its start
# to its launcher page revealed (the login page's document complete), beside bench_bare_webview
# loading the same page in a window of the page area's size; then the memory of each whole
# process tree (the engine's web and network processes too). Writes OUT_DIR/start-linux.json.
# Wine (when build/win64/Launcher.exe exists): the packed Windows client from its start to its
# launcher window shown. Writes OUT_DIR/start-wine.json.
# Needs the release tree built (bench/run.sh builds it): build/release/{Launcher,tamsel-pack,
# tamsel-devserver,bench_bare_webview}. BENCH_START_RUNS (default 7) sets the runs of each.
# OUT_DIR/smaps-linux/{client,floor}.txt: where each process's memory goes, by mapping (last run).
# BENCH_START_BEFORE=PATH (an unpacked release Launcher, say of the commit before a change) makes
# that client, packed alike, the floor instead of the bare window: what one change saved, the
# two builds alternating in one sitting (no Wine runs then).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build/release
out=$(realpath -m "${1:?usage: $0 OUT_DIR}")
runs=${BENCH_START_RUNS:-7}
mkdir -p "$out"

work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-bench-start.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=tests/support/private-display.sh
source "$root/tests/support/private-display.sh"
start_private_display 1366x768


export WEBKIT_DISABLE_DMABUF_RENDERER=1
"$root/scripts/with-devserver.sh" --devserver "$build/tamsel-devserver" -- bash -c '
  set -euo pipefail
  root=$1 build=$2 work=$3 out=$4 runs=$5 before=$6
  url=$TAMSEL_DEVSERVER_URL
  rm -rf "$work/skin" && cp -r "$root/skins/sample" "$work/skin"
  sed -i "s|http://127.0.0.1:8765|$url|g; s|^port=.*|port=${url##*:}|" "$work/skin/cg.txt"
  mkdir -p "$work/linux"
  "$build/tamsel-pack" build "$work/skin" "$build/Launcher" -o "$work/linux/Launcher" --replace >/dev/null
  floor="$build/bench_bare_webview $url/login 372 436"
  if [ -n "$before" ]; then
    mkdir -p "$work/before"
    "$build/tamsel-pack" build "$work/skin" "$before" -o "$work/before/Launcher" --replace >/dev/null
    floor=$work/before/Launcher
  fi
  python3 "$root/bench/start/measure.py" --runs "$runs" --match "$url/login" --out "$out/start-linux.json" --smaps "$out/smaps-linux" \
    --client "$work/linux/Launcher" --floor "$floor"
  exe=$root/build/win64/Launcher.exe
  if [ -f "$exe" ] && [ -z "$before" ]; then
    mkdir -p "$work/win64"
    "$build/tamsel-pack" build "$work/skin" "$exe" -o "$work/win64/Launcher.exe" --replace >/dev/null
    python3 "$root/bench/start/measure.py" --runs "$runs" --no-memory --trace-prefix Z: --timeout 60 \
      --event "\"window\"" --match "\"action\":\"shown\"" --out "$out/start-wine.json" \
      --client "$root/scripts/wine-run.sh Z:$work/win64/Launcher.exe"
  else
    rm -f "$out/start-wine.json"
  fi
' bench "$root" "$build" "$work" "$out" "$runs" "${BENCH_START_BEFORE:+$(realpath "$BENCH_START_BEFORE")}"
