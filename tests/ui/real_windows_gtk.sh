#!/usr/bin/env bash
# The GTK backend for real: tamsel-uidemo under its own Xvfb with openbox (keyboard focus for
# the message box), driven by xdotool. Usage: real_windows_gtk.sh DEMO ARTIFACTS_DIR
set -euo pipefail
demo=$1
artifacts=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-ui-gtk.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../support/private-display.sh
. "$root/tests/support/private-display.sh"
start_private_display 1920x1080

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 0.5

# GTK's libraries keep caches for the whole process; the sanitizer reports them at exit.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
TAMSEL_TRACE="$work/trace.jsonl" "$demo" --skin "$root/skins/sample" >"$work/events.jsonl" 2>"$work/demo.err" &
demo_pid=$!
pids=("$demo_pid" "${pids[@]}")

status=0
python3 "$here/uidemo_driver.py" --events "$work/events.jsonl" --artifacts "$artifacts" --name gtk || status=$?
for _ in $(seq 50); do kill -0 "$demo_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$demo_pid" 2>/dev/null; then
  echo "the demo did not end" >&2
  status=1
else
  wait "$demo_pid" || { echo "the demo failed" >&2; status=1; }
fi
if [ "$status" != 0 ]; then
  echo "--- demo stderr"; cat "$work/demo.err"
  echo "--- events"; cat "$work/events.jsonl"
fi
mkdir -p "$artifacts" && cp "$work/trace.jsonl" "$artifacts/uidemo-gtk-trace.jsonl" 2>/dev/null || true
exit "$status"
