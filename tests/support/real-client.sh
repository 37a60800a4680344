# shellcheck shell=bash
# Sourced by the real-window test scripts: the pieces every run of a real client needs. The
# caller sets `root` (the repository) before sourcing; begin_client_test then gives it a `work`
# folder, a `pids` array and the cleanup that ends everything listed there.

# shellcheck source=private-display.sh
. "$root/tests/support/private-display.sh"

# begin_client_test NAME: a fresh "$work" (kept with KEEP_WORK=1) and the cleanup on exit. A GTK
# client started by start_gtk_client runs in a session of its own, a Windows one under the Wine
# run of start_wine_client: the cleanup ends each with everything it started (the instance a
# restart or a logout starts too).
begin_client_test() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-$1.XXXXXX")
  pids=()
  session=""
  runner=""
  trap end_client_test EXIT
}

end_client_test() {
  local pid
  if [ -n "$session" ]; then
    for pid in $(pgrep -s "$session" || true); do kill "$pid" 2>/dev/null || true; done
  fi
  if [ -n "$runner" ]; then
    for pid in $(pgrep -P "$runner" 2>/dev/null || true); do kill "$pid" 2>/dev/null || true; done
    for _ in $(seq 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
    kill "$runner" 2>/dev/null || true
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}

# start_devserver DEVSERVER: the dev server on a free port of 127.0.0.1, serving the repository's
# pages; sets `url` to its address. Its log is "$work/devserver.log".
start_devserver() {
  local devserver=$1
  # The log must exist before the first look below: the server's own redirection may open it later.
  : >"$work/devserver.log"
  "$devserver" --port 0 --root "$root/tools/devserver/www" >"$work/devserver.log" 2>&1 &
  pids+=($!)
  url=""
  for _ in $(seq 100); do
    url=$(sed -n 's/^{"listening":"\(.*\)"}$/\1/p' "$work/devserver.log" | head -n 1)
    [ -n "$url" ] && return 0
    sleep 0.05
  done
  echo "the dev server did not start" >&2
  cat "$work/devserver.log" >&2
  exit 1
}

# start_window_manager: openbox on the private display (keyboard focus for message boxes).
start_window_manager() {
  openbox >"$work/openbox.log" 2>&1 &
  pids+=($!)
}

# use_chinese_locale: Wine shows Chinese captions only under a Chinese locale; one is generated
# into the work folder when the system has its sources.
use_chinese_locale() {
  if localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8" >/dev/null 2>&1; then
    export LOCPATH="$work/locale" LANG=zh_CN.UTF-8
  fi
}

# pack_sample_client LAUNCHER PACKER NAME SED_EXPRESSION...: the sample skin, its cg.txt edited
# by the expressions, packed into LAUNCHER as "$work/client/NAME".
pack_sample_client() {
  local launcher=$1 packer=$2 name=$3 expression
  shift 3
  local edits=()
  for expression in "$@"; do edits+=(-e "$expression"); done
  rm -rf "$work/skin"
  cp -r "$root/skins/sample" "$work/skin"
  sed -i "${edits[@]}" "$work/skin/cg.txt"
  mkdir -p "$work/client"
  "$packer" build "$work/skin" "$launcher" -o "$work/client/$name" --replace >/dev/null
}

# use_gtk_client_environment: what the Linux client needs here: WebKit's renderer that works
# under Xvfb, XDG folders of its own, and no leak report for GTK's and WebKit's process-long caches.
use_gtk_client_environment() {
  export WEBKIT_DISABLE_DMABUF_RENDERER=1
  export XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# start_gtk_client VAR=VALUE...: "$work/client/Launcher" with these variables and its trace in
# "$work/trace.jsonl", in a session of its own; sets `client` and `session`.
start_gtk_client() {
  (umask 077 && : >"$work/trace.jsonl")  # owner-only, as the client asks of a trace file
  (cd "$work/client" && exec env TAMSEL_TRACE="$work/trace.jsonl" "$@" setsid ./Launcher \
     >"$work/client.out" 2>"$work/client.err") &
  client=$!
  session=$client
}

# start_wine_client VAR=VALUE...: "$work/client/Launcher.exe" under scripts/wine-run.sh with these
# variables and its trace in "$work/trace.jsonl"; sets `runner`.
start_wine_client() {
  (umask 077 && : >"$work/trace.jsonl")  # owner-only, as the client asks of a trace file
  (cd "$work/client" && exec env TAMSEL_TRACE="Z:$work/trace.jsonl" "$@" "$root/scripts/wine-run.sh" \
     "Z:$work/client/Launcher.exe" >"$work/client.out" 2>"$work/client.err") &
  runner=$!
}

# finish_client_test STATUS ARTIFACTS KEPT_NAME: on failure the ends of the client's stderr, its
# trace and the dev server's log; the trace is kept as ARTIFACTS/KEPT_NAME. Exits with STATUS.
finish_client_test() {
  local status=$1 artifacts=$2 kept=$3
  if [ "$status" != 0 ]; then
    echo "--- client stderr"; tail -n 40 "$work/client.err"
    echo "--- trace"; tail -n 40 "$work/trace.jsonl"
    echo "--- dev server"; tail -n 20 "$work/devserver.log"
  fi
  mkdir -p "$artifacts" && cp "$work/trace.jsonl" "$artifacts/$kept" 2>/dev/null || true
  exit "$status"
}
