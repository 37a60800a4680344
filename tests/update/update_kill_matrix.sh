#!/usr/bin/env bash
# Killed mid-update, a client still starts. The old client (the update driver, packed as 1.0)
# is ended abruptly at every step of its update, and the replacement script is cut after each
# of its lines (a kill between two lines leaves what its first lines did). After each kill the
# desktop shortcut's target, the executable's path, must hold the old or the new build and
# start; that start must remove every leftover beside the executable, and nothing may land in
# the current directory the client was started from.
#   update_kill_matrix.sh LAUNCHER TAMSEL_PACK DEVSERVER SAMPLE_SKIN DRIVER
set -euo pipefail
launcher=$1 pack=$2 devserver=$3 sample=$4 driver=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-update-kill.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; [ -n "${dir:-}" ] && { ls -la "$dir" "$dir-cwd" >&2; cat "$dir.out" "$dir.trace" >&2 2>/dev/null; }; exit 1; }

# shellcheck source=signed-release.sh
. "$(dirname "${BASH_SOURCE[0]}")/signed-release.sh"
serve_releases "$devserver"
make_signed_release "$pack" "$sample" "$driver" "$launcher" Launcher
old_sum=$(sha256sum <"$work/client/Launcher")
leftovers="Launcher_back_up Launcher_update.sh Launcher_update_new Launcher_update_new.partial
           Launcher_update_version.txt Launcher_update_version.txt.partial"

# run_case NAME KILL_AT [SCRIPT_LINES [gone]]: a fresh copy of the 1.0 client, started from
# another folder and killed at step KILL_AT; with SCRIPT_LINES, its script is then run up to that
# line, after removing the download first with "gone" (as another client's start-up may).
n=0
run_case() {
  local name=$1 kill_at=$2 lines=${3:-} gone=${4:-} status=0 built
  n=$((n + 1))
  dir=$work/case$n
  mkdir -p "$dir" "$dir-cwd"
  cp -p "$work/client/Launcher" "$dir/Launcher"
  (cd "$dir-cwd" && TAMSEL_TRACE="$dir.trace" TAMSEL_UPDATE_KILL_AT="$kill_at" timeout 60 "$dir/Launcher" \
     >"$dir.out" 2>&1) || status=$?
  [ "$status" = 137 ] || fail "$name: the client was not killed at \"$kill_at\" (status $status)"
  if [ -n "$lines" ]; then
    [ -e "$dir/Launcher_update.sh" ] || fail "$name: no script to cut"
    head -n "$lines" "$dir/Launcher_update.sh" >"$dir.script"
    [ -z "$gone" ] || rm "$dir/Launcher_update_new"
    (cd "$dir-cwd" && sh "$dir.script") >>"$dir.out" 2>&1 || true
  fi
  if [ "$kill_at" = "script started" ]; then
    # The script outlives the client: it finishes the replacement and starts the new build.
    for _ in $(seq 300); do grep -q '"step":"first window"' "$dir.trace" 2>/dev/null && break; sleep 0.1; done
  fi

  # The shortcut's target holds a build that starts, and that start cleans up.
  [ -x "$dir/Launcher" ] || fail "$name: nothing executable at the executable's path"
  case "$(sha256sum <"$dir/Launcher")" in
    "$old_sum")
      built=old
      (cd "$dir-cwd" && TAMSEL_TRACE="$dir.trace" timeout 60 "$dir/Launcher" --start-only >>"$dir.out" 2>&1) ||
        fail "$name: the old build did not start"
      grep -q "version 1.0 started" "$dir.out" || fail "$name: the old build did not report its start" ;;
    "$new_sum")
      built=new
      (cd "$dir-cwd" && TAMSEL_TRACE="$dir.start.trace" TAMSEL_MSGBOX_ANSWER=ok timeout 60 "$dir/Launcher" \
         >>"$dir.out" 2>&1) || true
      grep -q '"step":"first window"' "$dir.start.trace" || fail "$name: the new build did not start" ;;
    *) fail "$name: the executable's path holds neither build" ;;
  esac
  for _ in $(seq 50); do [ -e "$dir/Launcher_update.sh" ] || break; sleep 0.1; done
  for file in $leftovers; do
    [ ! -e "$dir/$file" ] || fail "$name: $file left beside the executable after a start"
  done
  [ -z "$(ls -A "$dir-cwd")" ] || fail "$name: files in the current directory: $(ls -A "$dir-cwd")"
  printf 'ok: %-45s -> %s build starts, leftovers removed\n' "$name" "$built"
}

run_case "client killed with the lock taken" "locked"
run_case "client killed receiving the version file" "receiving version"
run_case "client killed receiving the executable" "receiving executable"
run_case "client killed after verifying the download" "verified"
run_case "client killed after writing the script" "script written"
run_case "client killed after starting the script" "script started"
# The script: #!/bin/sh, sleep 1, chmod, ln (backup), mv (replace), exec.
run_case "script killed after its wait" "script written" 2
run_case "script killed after making the download executable" "script written" 3
run_case "script killed after linking the backup" "script written" 4
run_case "script killed after replacing the executable" "script written" 5
run_case "script run whole, the download gone" "script written" 6 gone
