#!/usr/bin/env bash
# The Win32 backend for real: tamsel-uidemo.exe under Wine on its own Xvfb (no window manager:
# Wine keeps its windows unmanaged), driven by xdotool. Usage: real_windows_wine.sh DEMO.exe ARTIFACTS_DIR
set -euo pipefail
demo=$1
artifacts=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-ui-wine.XXXXXX")
pids=()
runner=""
cleanup() {
  # The program first (its runner then removes its Wine prefix), then the X server.
  if [ -n "$runner" ]; then
    for child in $(pgrep -P "$runner" 2>/dev/null || true); do kill "$child" 2>/dev/null || true; done
    for _ in $(seq 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
    kill "$runner" 2>/dev/null || true
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../support/private-display.sh
. "$root/tests/support/private-display.sh"
start_private_display 1920x1080

# Chinese captions need a Chinese locale for Wine's font substitution.
if localedef -i zh_CN -f UTF-8 "$work/locale/zh_CN.UTF-8" >/dev/null 2>&1; then
  export LOCPATH="$work/locale" LANG=zh_CN.UTF-8
fi

TAMSEL_TRACE="Z:$work/trace.jsonl" "$root/scripts/wine-run.sh" "$demo" --skin "Z:$root/skins/sample" \
  >"$work/events.jsonl" 2>"$work/demo.err" &
runner=$!

status=0
python3 "$here/uidemo_driver.py" --events "$work/events.jsonl" --artifacts "$artifacts" --name win32 || status=$?
for _ in $(seq 100); do kill -0 "$runner" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$runner" 2>/dev/null; then
  echo "the demo did not end" >&2
  status=1
else
  wait "$runner" || { echo "the demo failed" >&2; status=1; }
  runner=""
fi
if [ "$status" != 0 ]; then
  echo "--- demo stderr"; tail -50 "$work/demo.err"
  echo "--- events"; grep -v '"tick"' "$work/events.jsonl" | tail -60
fi
mkdir -p "$artifacts" && cp "$work/trace.jsonl" "$artifacts/uidemo-win32-trace.jsonl" 2>/dev/null || true
exit "$status"
