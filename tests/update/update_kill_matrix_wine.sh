#!/usr/bin/env bash
# Killed mid-update under Wine, a Windows client still starts. As update_kill_matrix.sh does on
# Linux: the old client (the win64 update driver, packed as 1.0) is ended abruptly at every step
# of its update, and Launcher_update.bat is cut after each of its lines (run by cmd up to there).
# After each kill Launcher.exe, the desktop shortcut's target, must hold the old or the new
# build and start; that start must remove every leftover beside it, and nothing may land in the
# current directory the client was started from.
#   update_kill_matrix_wine.sh LAUNCHER_EXE TAMSEL_PACK DEVSERVER SAMPLE_SKIN DRIVER_EXE
set -euo pipefail
launcher=$1 pack=$2 devserver=$3 sample=$4 driver=$5
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
wine=/usr/lib/wine/wine64
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-update-kill-wine.XXXXXX")
pids=()
cleanup() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; [ -n "${dir:-}" ] && { ls -la "$dir" "$dir-cwd" >&2; cat "$dir.out" "$dir.trace" >&2 2>/dev/null; }; exit 1; }

# shellcheck source=signed-release.sh
. "$root/tests/update/signed-release.sh"
start_wine_side
serve_releases "$devserver"
make_signed_release "$pack" "$sample" "$driver" "$launcher" Launcher.exe
old_sum=$(sha256sum <"$work/client/Launcher.exe")
leftovers="Launcher_back_up.exe Launcher_update.bat Launcher_update_new.exe Launcher_update_new.exe.partial
           Launcher_update_version.txt Launcher_update_version.txt.partial"

# Waits until every process of the prefix has ended (the script, the new build).
settle() { /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true; timeout 60 /usr/lib/wine/wineserver -w || true; }

# run_case NAME KILL_AT [SCRIPT_LINES [gone]]: a fresh copy of the 1.0 client, started from
# another folder and killed at step KILL_AT; with SCRIPT_LINES, its script is then run up to that
# line, after removing the download first with "gone" (as another client's start-up may).
n=0
run_case() {
  local name=$1 kill_at=$2 lines=${3:-} gone=${4:-} status=0 built
  n=$((n + 1))
  dir=$work/case$n
  mkdir -p "$dir" "$dir-cwd"
  cp -p "$work/client/Launcher.exe" "$dir/Launcher.exe"
  (cd "$dir-cwd" && TAMSEL_TRACE="$(winpath "$dir.trace")" TAMSEL_UPDATE_KILL_AT="$kill_at" timeout 120 \
     "$wine" "$(winpath "$dir/Launcher.exe")" >"$dir.out" 2>&1) || status=$?
  [ "$status" = 137 ] || fail "$name: the client was not killed at \"$kill_at\" (status $status)"
  if [ -n "$lines" ]; then
    [ -e "$dir/Launcher_update.bat" ] || fail "$name: no script to cut"
    head -n "$lines" "$dir/Launcher_update.bat" >"$dir.cut.bat"
    [ -z "$gone" ] || rm "$dir/Launcher_update_new.exe"
    (cd "$dir-cwd" && timeout 60 "$wine" cmd /c "$(winpath "$dir.cut.bat")") >>"$dir.out" 2>&1 || true
  fi
  if [ "$kill_at" = "script started" ]; then
    # The script outlives the client: it renames and starts the new build.
    for _ in $(seq 600); do grep -q '"step":"first window"' "$dir.trace" 2>/dev/null && break; sleep 0.1; done
  fi
  settle

  [ -e "$dir/Launcher.exe" ] || fail "$name: nothing at the executable's path"
  case "$(sha256sum <"$dir/Launcher.exe")" in
    "$old_sum")
      built=old
      (cd "$dir-cwd" && TAMSEL_TRACE="$(winpath "$dir.trace")" timeout 120 "$wine" "$(winpath "$dir/Launcher.exe")" \
         --start-only >>"$dir.out" 2>&1) || fail "$name: the old build did not start"
      grep -q "version 1.0 started" "$dir.out" || fail "$name: the old build did not report its start" ;;
    "$new_sum")
      built=new
      (cd "$dir-cwd" && TAMSEL_TRACE="$(winpath "$dir.start.trace")" TAMSEL_MSGBOX_ANSWER=ok timeout 120 \
         "$wine" "$(winpath "$dir/Launcher.exe")" >>"$dir.out" 2>&1 &)
      for _ in $(seq 600); do grep -q '"step":"first window"' "$dir.start.trace" 2>/dev/null && break; sleep 0.1; done
      grep -q '"step":"first window"' "$dir.start.trace" || fail "$name: the new build did not start" ;;
    *) fail "$name: the executable's path holds neither build" ;;
  esac
  settle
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
# The script: the wait, the renames (with the way back) on one line, the start.
run_case "script killed after its wait" "script written" 1
run_case "script killed after the renames" "script written" 2
run_case "script killed after the renames, the download gone" "script written" 2 gone
