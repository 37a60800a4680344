#!/usr/bin/env bash
# The game window for real on GTK: the client, packed with the sample skin set to open the game
# window directly on the dev server's game page, under its own Xvfb (1366 x 768) with openbox,
# driven by xdotool and observed through the trace.
# Usage: real_game_gtk.sh LAUNCHER TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1
packer=$2
devserver=$3
artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tamsel-game-gtk.XXXXXX")
pids=()
session=""
cleanup() {
  # The client runs in a session of its own, so the instance a confirmed close starts is ended too.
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

# The sample skin, opening the game window at once on the dev server.
cp -r "$root/skins/sample" "$work/skin"
sed -i -e "s|^firstUrl=.*|firstUrl=$url/game/enter?skey=ab12\&server=3\&bridge=1|" \
       -e "s|^urlplatform=.*|urlplatform=$url/api/platform|" \
       -e "s|^server=.*|server=|" "$work/skin/cg.txt"
mkdir -p "$work/client"
"$packer" build "$work/skin" "$launcher" -o "$work/client/Launcher" --replace >/dev/null

export WEBKIT_DISABLE_DMABUF_RENDERER=1
export XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
# GTK and WebKit keep caches for the life of the process that LeakSanitizer would report.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export TAMSEL_TRACE="$work/trace.jsonl" TAMSEL_MSGBOX_ANSWER=ok
: >"$TAMSEL_TRACE"
(cd "$work/client" && exec setsid ./Launcher >"$work/client.out" 2>"$work/client.err") &
client=$!
session=$client

status=0
python3 "$here/game_driver.py" --trace "$TAMSEL_TRACE" --artifacts "$artifacts" --name gtk --pid "$client" \
  --session "$session" || status=$?
if [ "$status" != 0 ]; then
  echo "--- client stderr"; tail -n 40 "$work/client.err"
  echo "--- trace"; tail -n 40 "$TAMSEL_TRACE"
fi
mkdir -p "$artifacts" && cp "$TAMSEL_TRACE" "$artifacts/game-gtk-trace.jsonl" 2>/dev/null || true
exit "$status"
