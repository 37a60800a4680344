#!/usr/bin/env bash
# Runs a command while tamsel-devserver listens on a free port of 127.0.0.1, and stops the
# server afterwards (by its PID). The command finds the server in TAMSEL_DEVSERVER_URL
# (Wine passes it through to Windows programs) and its request log in TAMSEL_DEVSERVER_LOG.
#
#   scripts/with-devserver.sh [--devserver PATH] [--root DIR] [--sign-key KEY] [--log FILE] [--] CMD [ARGS...]
#
# PATH defaults to $TAMSEL_DEVSERVER or build/linux/tamsel-devserver. The exit status is the
# command's; on failure the end of the request log is shown.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
devserver=${TAMSEL_DEVSERVER:-$root/build/linux/tamsel-devserver}
server_args=()
log=
while [ $# -gt 0 ]; do
  case "$1" in
    --devserver) devserver=$2; shift 2 ;;
    --root) server_args+=(--root "$2"); shift 2 ;;
    --sign-key) server_args+=(--sign-key "$2"); shift 2 ;;
    --log) log=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: $0 [--devserver PATH] [--root DIR] [--sign-key KEY] [--log FILE] [--] CMD..." >&2; exit 2; }
if [ ! -x "$devserver" ]; then
  echo "with-devserver: no dev server at $devserver (build the linux preset first, or pass --devserver)" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-devserver.XXXXXX")
[ -n "$log" ] || log=$work/requests.jsonl
: >"$log"
"$devserver" --port 0 "${server_args[@]}" >"$log" 2>"$work/stderr" &
pid=$!
stop() {
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap stop EXIT

url=
for _ in $(seq 200); do
  url=$(sed -n '1s/^{"listening":"\(http:[^"]*\)"}$/\1/p' "$log")
  [ -n "$url" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$url" ]; then
  echo "with-devserver: the dev server did not start:" >&2
  cat "$work/stderr" >&2
  exit 1
fi

export TAMSEL_DEVSERVER_URL=$url TAMSEL_DEVSERVER_LOG=$log
status=0
"$@" || status=$?
if [ "$status" != 0 ]; then
  echo "--- with-devserver: last requests of $url" >&2
  tail -n 40 "$log" >&2
fi
exit "$status"
