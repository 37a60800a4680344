#!/usr/bin/env bash
# An update that lands while the game runs, through the real scripts: the old client (the update
# driver, packed as 1.0, standing in for a client whose game window is open) finds a signed 2.0
# build of the real client, verifies it and holds it; the game window then closes.
#  - restart: a restart was asked while the download was held, with an address holding & % ^ "
#    and blanks: the script puts the new build in place and starts it, and the new build reads
#    the address, byte for byte, from the file the old one left (never through the script);
#  - close: a plain close puts the new build in place and starts nothing;
#  - killed: the client is killed while it holds the download; the next start of the executable
#    verifies the held download again and applies it before anything is shown, the new build
#    starting; a held download changed after the kill is deleted instead, the old build starting.
#   update_held.sh linux|wine LAUNCHER TAMSEL_PACK DEVSERVER SAMPLE_SKIN DRIVER
set -euo pipefail
side=$1 launcher=$2 pack=$3 devserver=$4 sample=$5 driver=$6
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine=/usr/lib/wine/wine64
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-update-held.XXXXXX")
pids=()
cleanup() {
  [ "$side" != wine ] || /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED ($case): $*" >&2; ls -la "$work/client" >&2; cat "$work"/out*.txt "$work/trace.jsonl" >&2 2>/dev/null; exit 1; }

# shellcheck source=signed-release.sh
. "$root/tests/update/signed-release.sh"
name=Launcher script=Launcher_update.sh backup=Launcher_back_up
if [ "$side" = wine ]; then
  start_wine_side
  name=Launcher.exe script=Launcher_update.bat backup=Launcher_back_up.exe
fi
serve_releases "$devserver"
make_signed_release "$pack" "$sample" "$driver" "$launcher" "$name"
cp "$work/client/$name" "$work/old-client"
old_sum=$(sha256sum <"$work/old-client")
mkdir -p "$work/cwd"

trace_path() { if [ "$side" = wine ]; then winpath "$work/trace.jsonl"; else printf '%s' "$work/trace.jsonl"; fi; }
# run OUT [--start-only]: the executable at its path, from another folder, with the caller's
# environment; its status in `status`.
run() {
  local out=$1
  shift
  local program=("$work/client/$name")
  [ "$side" != wine ] || program=("$wine" "$(winpath "$work/client/$name")")
  status=0
  (cd "$work/cwd" && TAMSEL_TRACE="$(trace_path)" TAMSEL_MSGBOX_ANSWER=ok timeout 120 "${program[@]}" "$@" \
     >"$work/$out" 2>&1) || status=$?
}
# fresh: the old client back in place, nothing else beside it, an empty trace.
fresh() {
  [ "$side" != wine ] || { /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; timeout 60 /usr/lib/wine/wineserver -w || true; }
  find "$work/client" -mindepth 1 -delete
  cp "$work/old-client" "$work/client/$name"
  (umask 077 && : >"$work/trace.jsonl")  # owner-only, as the client asks of a trace file
}
wait_for() {  # wait_for PATTERN SECONDS: the trace holds PATTERN
  for _ in $(seq $(($2 * 10))); do grep -q -- "$1" "$work/trace.jsonl" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
replaced() { [ "$(sha256sum <"$work/client/$name")" = "$new_sum" ]; }
wait_replaced() { for _ in $(seq 100); do replaced && return 0; sleep 0.1; done; return 1; }

case=restart
fresh
address='http://127.0.0.1:1/login?logout=1&a=100% ^b "quoted" x'
TAMSEL_UPDATE_GAME=restart TAMSEL_UPDATE_RESTART_ARGUMENT="$address" run out-restart.txt
[ "$status" = 0 ] || fail "the old client ended with $status"
grep -q '"step":"hold"' "$work/trace.jsonl" || fail "the hold was not traced"
grep -q '"step":"restart held"' "$work/trace.jsonl" || fail "the deferred restart was not traced"
grep -q '"step":"apply held","version":"2.0","restart":true,"applied":true' "$work/trace.jsonl" || fail "not applied"
wait_for '"step":"first window"' 60 || fail "the new build did not start"
replaced || fail "the executable is not the signed build"
# The new build's own start-up read the argument: the trace writes it as JSON.
expected=$(python3 -c 'import json,sys; print(json.dumps(sys.argv[1], ensure_ascii=False))' "$address")
grep -qF "\"step\":\"restart argument\",\"argument\":$expected,\"read\":true,\"removed\":true" "$work/trace.jsonl" ||
  fail "the new build did not get the address $expected"
[ ! -e "$work/client/Launcher_update_restart.txt" ] || fail "the argument file stayed"
grep -qF "logout=1" "$work/client/$script" 2>/dev/null && fail "the address went through the script"

case=close
fresh
TAMSEL_UPDATE_GAME=close run out-close.txt
[ "$status" = 0 ] || fail "the old client ended with $status"
grep -q '"step":"apply held","version":"2.0","restart":false,"applied":true' "$work/trace.jsonl" || fail "not applied"
wait_replaced || fail "the new build was not put in place"
sleep 2
grep -q '"step":"first window"' "$work/trace.jsonl" && fail "a plain close started a client"
[ -e "$work/client/$backup" ] || fail "no backup of the old build"

case=killed
fresh
TAMSEL_UPDATE_GAME=close TAMSEL_UPDATE_KILL_AT=held run out-killed.txt
[ "$status" = 137 ] || fail "the client was not killed while holding (status $status)"
[ -e "$work/client/Launcher_update_held.txt" ] || fail "no record beside the held download"
run out-killed-start.txt --start-only
# The start applied the held download before showing anything and ended for the new build.
[ "$status" = 0 ] || fail "the start after the kill ended with $status"
grep -q '"step":"held update","verdict":"accepted","applied":true' "$work/trace.jsonl" || fail "the held download was not applied"
grep -q 'version 1.0 started' "$work/out-killed-start.txt" && fail "the old build went on"
wait_for '"step":"first window"' 60 || fail "the new build did not start"
replaced || fail "the executable is not the signed build"

case=killed-changed
fresh
TAMSEL_UPDATE_GAME=close TAMSEL_UPDATE_KILL_AT=held run out-changed.txt
[ "$status" = 137 ] || fail "the client was not killed while holding (status $status)"
held=$work/client/Launcher_update_new
[ "$side" != wine ] || held=$held.exe
printf 'x' >>"$held"
run out-changed-start.txt --start-only
[ "$status" = 0 ] || fail "the start after the kill ended with $status"
grep -q '"step":"held update","verdict":"signature rejected","applied":false' "$work/trace.jsonl" || fail "not refused"
grep -q 'version 1.0 started' "$work/out-changed-start.txt" || fail "the old build did not go on"
[ "$(sha256sum <"$work/client/$name")" = "$old_sum" ] || fail "the executable changed"
[ ! -e "$held" ] && [ ! -e "$work/client/Launcher_update_held.txt" ] || fail "the changed download stayed"
echo "ok: a download held during the game was applied at its close (restart with its argument, plain close, after a kill)"
