#!/usr/bin/env bash
# Two clients at once: players run several clients side by side. Two copies of the old client
# (the update driver, packed as 1.0) are started together on the same executable against a
# served signed release, tracing to one file. Exactly one of them replaces the executable; the
# other finds the update lock taken, skips its update and traces why. The executable ends up as
# the signed build byte for byte, the new build starts, and every line of the shared trace is
# whole.
#   update_two_clients.sh linux|wine LAUNCHER TAMSEL_PACK DEVSERVER SAMPLE_SKIN DRIVER
# (under Wine LAUNCHER and DRIVER are the win64 Launcher.exe and update driver)
set -euo pipefail
side=$1 launcher=$2 pack=$3 devserver=$4 sample=$5 driver=$6
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine=/usr/lib/wine/wine64
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-update-two.XXXXXX")
pids=()
cleanup() {
  [ "$side" != wine ] || /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; ls -la "$work/client" >&2; cat "$work"/out*.txt "$work/trace.jsonl" >&2 2>/dev/null; exit 1; }

# shellcheck source=signed-release.sh
. "$root/tests/update/signed-release.sh"
name=Launcher trace="$work/trace.jsonl"
if [ "$side" = wine ]; then
  start_wine_side
  name=Launcher.exe trace=$(winpath "$work/trace.jsonl")
fi

serve_releases "$devserver"
make_signed_release "$pack" "$sample" "$driver" "$launcher" "$name"

# Both started at once from another folder; the lock's holder keeps it a moment longer than it
# needs, so that the other surely meets it.
mkdir -p "$work/cwd"
start_client() {
  local status=0
  local program=("$work/client/$name")
  [ "$side" != wine ] || program=("$wine" "$(winpath "$work/client/$name")")
  (cd "$work/cwd" && TAMSEL_TRACE="$trace" TAMSEL_MSGBOX_ANSWER=ok TAMSEL_UPDATE_PAUSE_MS=1500 \
     timeout 120 "${program[@]}" >"$work/out$1.txt" 2>&1) || status=$?
  echo "$status" >"$work/status$1"
}
start_client 1 &
first=$!
start_client 2 &
second=$!
wait "$first" "$second"
statuses=$(cat "$work/status1" "$work/status2" | sort | tr '\n' ' ')
[ "$statuses" = "0 1 " ] || fail "expected one hand-over (0) and one skipped update (1), got: $statuses"

for _ in $(seq 600); do grep -q '"step":"first window"' "$work/trace.jsonl" 2>/dev/null && break; sleep 0.1; done
grep -q '"step":"first window"' "$work/trace.jsonl" || fail "the new build did not start"
if [ "$side" = wine ]; then
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  timeout 60 /usr/lib/wine/wineserver -w || true
fi

[ "$(grep -c '"step":"replace"' "$work/trace.jsonl")" = 1 ] || fail "not exactly one replacement"
grep -q '"event":"update","skipped":"another client is updating this executable"' "$work/trace.jsonl" ||
  fail "the second client did not trace why it skipped"
grep -q '"event":"update","outcome":10025' "$work/trace.jsonl" || fail "no outcome 10025 for the skipped update"
[ "$(sha256sum <"$work/client/$name")" = "$new_sum" ] || fail "the executable is not the signed build"
python3 -c '
import json, sys
for number, line in enumerate(open(sys.argv[1], encoding="utf-8"), 1):
    try:
        json.loads(line)
    except ValueError:
        sys.exit("trace line %d is not whole: %r" % (number, line))
' "$work/trace.jsonl" || fail "the shared trace holds a broken line"
[ -z "$(ls -A "$work/cwd")" ] || fail "files in the current directory"
echo "ok: of two $side clients started together one replaced the executable, the other skipped and said why"
