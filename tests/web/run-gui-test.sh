#!/usr/bin/env bash
# Runs a GUI test program under a private Xvfb on a free display number, with a fresh XDG
# cache, data and config folder per run and the WebKitGTK settings that work here. The Xvfb
# started here is stopped by its PID.
# Usage: run-gui-test.sh program [args...]
set -u
# Listing the tests needs neither a display nor pages.
case " $* " in *" --gtest_list_tests "*) exec "$@" ;; esac

tmp=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-gui.XXXXXX")
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

for n in $(shuf -i 200-999 -n 40); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb" 2>/dev/null; then
    export DISPLAY=":$n"
    break
  fi
  kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; xvfb=""
done
[ -n "$xvfb" ] || { echo "run-gui-test: no Xvfb display could be started" >&2; exit 1; }

export WEBKIT_DISABLE_DMABUF_RENDERER=1
export XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
mkdir -p "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
# GTK and WebKit keep caches for the life of the process that LeakSanitizer would report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

"$@"
