#!/usr/bin/env bash
# The server list panel for real on Windows: Launcher.exe, packed with the sample skin set to open
# the game window at once on the dev server's game page with the panel open
# (TAMSEL_OPEN_SERVER_LIST=1), under Wine on its own Xvfb (1366 x 768, no window manager), driven
# by xdotool and observed through the trace. Wine renders no page here: the panel is drawn with
# its controls, the change of server is seen in the navigation it asks for and the logout in the
# restart. Ending the Wine run (its prefix's server) also ends the instance the logout starts.
# Usage: server_list_wine.sh LAUNCHER_EXE TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1
packer=$2
devserver=$3
artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-serverlist-wine.XXXXXX")
pids=()
runner=""
cleanup() {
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
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
start_private_display 1366x768

use_chinese_locale

start_devserver "$devserver"

# The player is on server 3: the platform names it as the current server from the start.
curl -fsS -o /dev/null "$url/game/enter?skey=ab12&server=3"

cp -r "$root/skins/sample" "$work/skin"
sed -i -e "s|^firstUrl=.*|firstUrl=$url/game/enter?skey=ab12\&server=3|" \
       -e "s|^urlplatform=.*|urlplatform=$url/api/platform|" \
       -e "s|^server=.*|server=|" "$work/skin/cg.txt"
mkdir -p "$work/client"
"$packer" build "$work/skin" "$launcher" -o "$work/client/Launcher.exe" --replace >/dev/null

: >"$work/trace.jsonl"
(cd "$work/client" && TAMSEL_TRACE="Z:$work/trace.jsonl" TAMSEL_MSGBOX_ANSWER=ok TAMSEL_OPEN_SERVER_LIST=1 \
   exec "$root/scripts/wine-run.sh" "Z:$work/client/Launcher.exe" >"$work/client.out" 2>"$work/client.err") &
runner=$!

status=0
python3 "$here/server_list_driver.py" --trace "$work/trace.jsonl" --artifacts "$artifacts" --name win32 \
  --base "$url" --devserver-log "$work/devserver.log" --pid "$runner" --no-pages || status=$?
if [ "$status" != 0 ]; then
  echo "--- client stderr"; tail -n 40 "$work/client.err"
  echo "--- trace"; tail -n 40 "$work/trace.jsonl"
  echo "--- dev server"; tail -n 20 "$work/devserver.log"
fi
mkdir -p "$artifacts" && cp "$work/trace.jsonl" "$artifacts/serverlist-win32-trace.jsonl" 2>/dev/null || true
exit "$status"
