#!/usr/bin/env bash
# A whole self-update of the Linux client: an old client (the update driver standing in for
# the launcher window, packed with version 1.0 and the release key) finds a signed 2.0 build of
# the real client on the dev server, fetches and verifies it, writes Launcher_update.sh and
# ends; the script replaces the old executable and starts the new one, whose start-up removes
# the backup and the script. The client is started from another folder than its own: the
# update still happens beside the executable, and the current directory stays as it was.
#   update_e2e.sh LAUNCHER TAMSEL_PACK DEVSERVER SAMPLE_SKIN DRIVER
set -euo pipefail
launcher=$1 pack=$2 devserver=$3 sample=$4 driver=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-update-e2e.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; ls -la "$work/client" "$work/cwd" >&2; for f in "$work"/out.txt "$work"/trace.jsonl "$work"/requests.jsonl; do [ -e "$f" ] && { echo "--- $f"; cat "$f"; }; done >&2; exit 1; }

# shellcheck source=signed-release.sh
. "$(dirname "${BASH_SOURCE[0]}")/signed-release.sh"
serve_releases "$devserver"
make_signed_release "$pack" "$sample" "$driver" "$launcher" Launcher
old_sum=$(sha256sum <"$work/client/Launcher")

# The old client, started by its full path from another folder.
mkdir -p "$work/cwd"
status=0
(cd "$work/cwd" && TAMSEL_TRACE="$work/trace.jsonl" TAMSEL_MSGBOX_ANSWER=ok timeout 60 "$work/client/Launcher" >"$work/out.txt" 2>&1) || status=$?
[ "$status" = 0 ] || fail "the old client ended with $status instead of handing over"
grep -q '"step":"replace"' "$work/trace.jsonl" || fail "no replacement traced"

# The script waits a second, swaps the executables and starts the new build, which removes
# the leftovers at start-up and goes on to its first window.
for _ in $(seq 300); do
  grep -q '"step":"first window"' "$work/trace.jsonl" 2>/dev/null && break
  sleep 0.1
done
grep -q '"step":"first window"' "$work/trace.jsonl" || fail "the new build did not start"
for _ in $(seq 50); do [ -e "$work/client/Launcher_update.sh" ] || break; sleep 0.1; done
[ "$(sha256sum <"$work/client/Launcher")" = "$new_sum" ] || fail "the executable was not replaced by the signed build"
[ "$(sha256sum <"$work/client/Launcher")" != "$old_sum" ] || fail "still the old executable"
[ -x "$work/client/Launcher" ] || fail "the new executable is not executable"
[ ! -e "$work/client/Launcher_update.sh" ] || fail "the update script was left behind"
[ ! -e "$work/client/Launcher_back_up" ] || fail "the backup was left behind"
grep -q '"step":"leftover","file":"Launcher_back_up","removed":true' "$work/trace.jsonl" || fail "the new build did not remove the backup"
grep -q '"step":"leftover","file":"Launcher_update.sh","removed":true' "$work/trace.jsonl" || fail "the new build did not remove the script"
leftovers=$(find "$work/client" -name '*.partial' -o -name '*version.txt' -o -name 'Launcher_update_new' | wc -l)
[ "$leftovers" = 0 ] || fail "download leftovers in the client folder"
[ -z "$(ls -A "$work/cwd")" ] || fail "the update wrote into the current directory: $(ls -A "$work/cwd")"
[ "$(stat -c %a "$work/trace.jsonl")" = 600 ] || fail "the trace file (it holds the server key) is not owner-only"
grep -q '"path":"/update/Launcher.sig","query":"","status":200' "$work/requests.jsonl" || fail "the signature was not fetched"
echo "ok: 1.0 replaced itself by the signed 2.0 build, which started and removed the leftovers"
