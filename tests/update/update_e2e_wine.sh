#!/usr/bin/env bash
# The whole self-update of the Windows client under Wine: an old client (the win64 update
# driver standing in for the launcher window, packed with version 1.0 and the release key)
# finds a signed 2.0 Launcher.exe on the dev server, verifies it, writes Launcher_update.bat and
# ends; cmd runs the script (ping, rename, rename, start), and the new build's start-up removes
# Launcher_back_up.exe and Launcher_update.bat. The Wine prefix lives until every process in it
# has ended, so the script and the new build run to their end. The client is started from another
# folder than its own: the new build must still land at the executable's own path, and nothing
# may be written to the current directory. That folder holds a ping.bat and a ping.exe, as
# another user could leave them in a shared Downloads folder: neither may run (both would leave
# a mark and never return), and the update must complete.
#   update_e2e_wine.sh LAUNCHER_EXE TAMSEL_PACK DEVSERVER SAMPLE_SKIN DRIVER_EXE PLANTED_EXE
set -euo pipefail
launcher=$1 pack=$2 devserver=$3 sample=$4 driver=$5 planted=$6
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine=/usr/lib/wine/wine64
export WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-update-wine.XXXXXX")
pids=()
cleanup() {
  WINEPREFIX="$work/prefix" /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; for f in "$work"/client.out "$work"/trace.jsonl "$work"/requests.jsonl; do [ -e "$f" ] && { echo "--- $f"; cat "$f"; }; done >&2; ls -la "$work/client" "$work/cwd" >&2; exit 1; }

# shellcheck source=../support/private-display.sh
. "$root/tests/support/private-display.sh"
start_private_display 1024x768

# The prefix: a copy of the template scripts/wine-run.sh keeps, made as it makes its own.
"$root/scripts/wine-run.sh" --make-prefix "$work/prefix"
mkdir -p "$work/home"

# shellcheck source=signed-release.sh
. "$root/tests/update/signed-release.sh"
serve_releases "$devserver"
make_signed_release "$pack" "$sample" "$driver" "$launcher" Launcher.exe

mkdir -p "$work/cwd"
cp "$planted" "$work/cwd/ping.exe"
printf '@echo ran> planted-batch.ran\r\n:again\r\n@goto again\r\n' >"$work/cwd/ping.bat"
status=0
(cd "$work/cwd" && HOME="$work/home" WINEPREFIX="$work/prefix" TAMSEL_TRACE="Z:$work/trace.jsonl" \
   TAMSEL_MSGBOX_ANSWER=ok timeout 120 "$wine" 'Z:'"$work"'/client/Launcher.exe' >"$work/client.out" 2>&1) || status=$?
[ "$status" = 0 ] || fail "the old client ended with $status instead of handing over"
grep -q '"step":"replace"' "$work/trace.jsonl" || fail "no replacement traced"
# The script starts the new build and waits for it; the new build shows its launcher and stays.
# Once it has reached its first window (after removing the leftovers), end every process of the
# prefix: cmd holds the script open while it waits, and Wine removes a deleted file that is still
# open only when its last handle closes.
for _ in $(seq 600); do
  grep -q '"step":"first window"' "$work/trace.jsonl" && break
  sleep 0.1
done
grep -q '"step":"first window"' "$work/trace.jsonl" || fail "the new build did not start"
HOME="$work/home" WINEPREFIX="$work/prefix" /usr/lib/wine/wineserver -k || true
HOME="$work/home" WINEPREFIX="$work/prefix" timeout 60 /usr/lib/wine/wineserver -w || true

[ "$(sha256sum <"$work/client/Launcher.exe")" = "$new_sum" ] || fail "Launcher.exe was not replaced by the signed build"
[ ! -e "$work/client/Launcher_update.bat" ] || fail "the update script was left behind"
[ ! -e "$work/client/Launcher_back_up.exe" ] || fail "the backup was left behind"
[ ! -e "$work/client/Launcher_update_new.exe" ] || fail "the download was left behind"
[ ! -e "$work/cwd/planted-program.ran" ] || fail "the update script ran the ping.exe planted in the start folder"
[ ! -e "$work/cwd/planted-batch.ran" ] || fail "the update script ran the ping.bat planted in the start folder"
[ ! -e "$work/client/planted-program.ran" ] && [ ! -e "$work/client/planted-batch.ran" ] || fail "a planted ping ran"
[ "$(ls -A "$work/cwd" | sort | tr '\n' ' ')" = "ping.bat ping.exe " ] || fail "the update wrote into the current directory: $(ls -A "$work/cwd")"
grep -q '"step":"leftover","file":"Launcher_back_up.exe","removed":true' "$work/trace.jsonl" || fail "the backup was not removed at start-up"
grep -q '"step":"leftover","file":"Launcher_update.bat","removed":true' "$work/trace.jsonl" || fail "the script was not removed at start-up"
echo "ok: the win64 1.0 client replaced itself by the signed 2.0 build under Wine, no planted ping ran"
