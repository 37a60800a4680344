#!/usr/bin/env bash
# The server list panel for real on GTK: the client, packed with the sample skin set to open the
# game window directly on the dev server's game page (server 3), under its own Xvfb with openbox.
# TAMSEL_OPEN_SERVER_LIST=1 opens the panel (its button is never shown); xdotool changes the
# server and logs out; the trace, the dev server's log and the new instance's command line say
# what happened.
# Usage: server_list_gtk.sh LAUNCHER TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1
packer=$2
devserver=$3
artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-serverlist-gtk.XXXXXX")
pids=()
session=""
cleanup() {
  # The client runs in a session of its own, so the instance the logout starts is ended too.
  if [ -n "$session" ]; then
    for pid in $(pgrep -s "$session" || true); do kill "$pid" 2>/dev/null || true; done
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../support/private-display.sh
. "$root/tests/support/private-display.sh"
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
start_private_display 1366x768

start_window_manager

start_devserver "$devserver"

# The player is on server 3: the platform names it as the current server from the start, so the
# panel preselects it.
curl -fsS -o /dev/null "$url/game/enter?skey=ab12&server=3"

cp -r "$root/skins/sample" "$work/skin"
sed -i -e "s|^firstUrl=.*|firstUrl=$url/game/enter?skey=ab12\&server=3|" \
       -e "s|^urlplatform=.*|urlplatform=$url/api/platform|" \
       -e "s|^server=.*|server=|" "$work/skin/cg.txt"
mkdir -p "$work/client"
"$packer" build "$work/skin" "$launcher" -o "$work/client/Launcher" --replace >/dev/null

export WEBKIT_DISABLE_DMABUF_RENDERER=1
export XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
# GTK and WebKit keep caches for the life of the process that LeakSanitizer would report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export TAMSEL_TRACE="$work/trace.jsonl" TAMSEL_MSGBOX_ANSWER=ok TAMSEL_OPEN_SERVER_LIST=1
: >"$TAMSEL_TRACE"
(cd "$work/client" && exec setsid ./Launcher >"$work/client.out" 2>"$work/client.err") &
client=$!
session=$client

status=0
python3 "$here/server_list_driver.py" --trace "$TAMSEL_TRACE" --artifacts "$artifacts" --name gtk --base "$url" \
  --devserver-log "$work/devserver.log" --pid "$client" --session "$session" || status=$?
if [ "$status" != 0 ]; then
  echo "--- client stderr"; tail -n 40 "$work/client.err"
  echo "--- trace"; tail -n 40 "$TAMSEL_TRACE"
  echo "--- dev server"; tail -n 20 "$work/devserver.log"
fi
mkdir -p "$artifacts" && cp "$TAMSEL_TRACE" "$artifacts/serverlist-gtk-trace.jsonl" 2>/dev/null || true
exit "$status"
