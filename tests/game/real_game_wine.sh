#!/usr/bin/env bash
# The game window for real on Windows: Launcher.exe, packed with the sample skin set to open the
# game window at once on the dev server's game page, under Wine on its own Xvfb (1366 x 768, no
# window manager), driven by xdotool and observed through the trace. Wine renders no page here,
# so the page itself stays black. Ending the Wine run (its prefix's server) also ends the
# instance a confirmed close starts.
# Usage: real_game_wine.sh LAUNCHER_EXE TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1
packer=$2
devserver=$3
artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-game-wine.XXXXXX")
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

cp -r "$root/skins/sample" "$work/skin"
sed -i -e "s|^firstUrl=.*|firstUrl=$url/game/enter?skey=ab12\&server=3|" \
       -e "s|^urlplatform=.*|urlplatform=$url/api/platform|" \
       -e "s|^server=.*|server=|" "$work/skin/cg.txt"
mkdir -p "$work/client"
"$packer" build "$work/skin" "$launcher" -o "$work/client/Launcher.exe" --replace >/dev/null

: >"$work/trace.jsonl"
(cd "$work/client" && TAMSEL_TRACE="Z:$work/trace.jsonl" TAMSEL_MSGBOX_ANSWER=ok \
   exec "$root/scripts/wine-run.sh" "Z:$work/client/Launcher.exe" >"$work/client.out" 2>"$work/client.err") &
runner=$!

status=0
python3 "$here/game_driver.py" --trace "$work/trace.jsonl" --artifacts "$artifacts" --name win32 --pid "$runner" \
  --no-pages || status=$?
if [ "$status" != 0 ]; then
  echo "--- client stderr"; tail -n 40 "$work/client.err"
  echo "--- trace"; tail -n 40 "$work/trace.jsonl"
fi
mkdir -p "$artifacts" && cp "$work/trace.jsonl" "$artifacts/game-win32-trace.jsonl" 2>/dev/null || true
exit "$status"
