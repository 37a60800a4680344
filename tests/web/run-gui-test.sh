#!/usr/bin/env bash
# Runs a GUI test program under a private Xvfb of its own, with a fresh XDG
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

work=$tmp pids=()
# shellcheck source=../support/private-display.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/private-display.sh"
start_private_display 1280x1024 || exit 1
xvfb=${pids[0]}

export WEBKIT_DISABLE_DMABUF_RENDERER=1
export XDG_CACHE_HOME="$tmp/cache" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
mkdir -p "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
# GTK and WebKit keep caches for the life of the process that LeakSanitizer would report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

"$@"
