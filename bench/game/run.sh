#!/usr/bin/env bash
# The game window's CPU over a quiet stretch and over a stretch of the same length with the GM
# chat button blinking: bench_game_blink under a private Xvfb (1366 x 768, no window manager), on
# the sample skin packed into the release client, with the dev server on loopback for the
# platform queries. Prints the program's JSON, or writes it to OUT.
#
#   bench/game/run.sh [--seconds S] [--address still|game] [OUT]
#
# --address still (the default) opens the game window on a page that draws nothing after it has
# loaded, so that the blinking is all that happens; game opens the dev server's game page (what
# ./run --game shows), whose animation runs all the time. Needs the release tree built
# (bench/run.sh builds it): build/release/{Launcher,tamsel-pack,tamsel-devserver,bench_game_blink}.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build/release
seconds=60
page=still
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --address) page=$2; shift 2 ;;
    *) break ;;
  esac
done
out=${1:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-bench-blink.XXXXXX")
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

for n in $(seq 900 999); do
  { [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; } && continue
  Xvfb ":$n" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb" 2>/dev/null; then export DISPLAY=":$n"; break; fi
  kill "$xvfb" 2>/dev/null || true
  xvfb=""
done
[ -n "$xvfb" ] || { echo "bench: no free X display" >&2; exit 1; }

"$build/tamsel-pack" build "$root/skins/sample" "$build/Launcher" -o "$work/Launcher" --replace >/dev/null
export WEBKIT_DISABLE_DMABUF_RENDERER=1
export XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
"$root/scripts/with-devserver.sh" --devserver "$build/tamsel-devserver" -- bash -c '
  set -euo pipefail
  bench=$1 packed=$2 page=$3 seconds=$4 out=$5
  case "$page" in
    still) address="data:text/html,<!DOCTYPE html><title>still</title><body style=\"background:%230e0a12\"></body>" ;;
    game) address="$TAMSEL_DEVSERVER_URL/game/enter?skey=bench&server=1" ;;
    *) echo "bench: --address still or game" >&2; exit 2 ;;
  esac
  if [ -n "$out" ]; then
    "$bench" --package "$packed" --address "$address" --platform "$TAMSEL_DEVSERVER_URL/api/platform" \
      --seconds "$seconds" >"$out"
  else
    "$bench" --package "$packed" --address "$address" --platform "$TAMSEL_DEVSERVER_URL/api/platform" \
      --seconds "$seconds"
  fi
' bench "$build/bench_game_blink" "$work/Launcher" "$page" "$seconds" "$out"
