#!/usr/bin/env bash
# A WebGL page and a page of composited layers (a 3D transform with will-change, an opacity
# layer) in the real game window of the Linux client, under its own Xvfb with openbox: each page
# is the dev server's game page (a copy of its pages with game.html replaced), and the window
# must show it: the WebGL canvas's green field and red triangle, the turned blue box and the
# faded red one, found by their colours on the screen. Screenshots: gl-{webgl,composited}-gtk.png.
# Usage: gl_pages_gtk.sh LAUNCHER TAMSEL_PACK TAMSEL_DEVSERVER ARTIFACTS_DIR
set -euo pipefail
launcher=$1 packer=$2 devserver=$3 artifacts=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../support/real-client.sh
. "$root/tests/support/real-client.sh"
begin_client_test gl-gtk
start_private_display 1366x768
start_window_manager
use_gtk_client_environment
mkdir -p "$artifacts"

# Pixels of the screen within 8 of each colour, as "COUNT COUNT ...".
count_colours() {
  import -window root -depth 8 rgb:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
colours = [tuple(int(v) for v in c.split(",")) for c in sys.argv[1:]]
counts = [0] * len(colours)
for i in range(0, len(data) - 2, 3):
    r, g, b = data[i], data[i + 1], data[i + 2]
    for k, (cr, cg, cb) in enumerate(colours):
        if abs(r - cr) <= 8 and abs(g - cg) <= 8 and abs(b - cb) <= 8:
            counts[k] += 1
print(" ".join(map(str, counts)))' "$@"
}

status=0
# page, then each colour with the fewest pixels it must cover (the areas drawn are larger).
check_page() {
  local page=$1; shift
  rm -rf "$work/www" && cp -r "$root/tools/devserver/www" "$work/www"
  cp "$here/pages/$page.html" "$work/www/game.html"
  : >"$work/devserver.log"
  "$devserver" --port 0 --root "$work/www" >"$work/devserver.log" 2>&1 &
  local dev=$!
  url=""
  for _ in $(seq 100); do
    url=$(sed -n 's/^{"listening":"\(.*\)"}$/\1/p' "$work/devserver.log" | head -n 1)
    [ -n "$url" ] && break
    sleep 0.05
  done
  pack_sample_client "$launcher" "$packer" Launcher \
    "s|^firstUrl=.*|firstUrl=$url/game/enter?skey=ab12\&server=3|" \
    "s|^urlplatform=.*|urlplatform=$url/api/platform|" "s|^server=.*|server=|"
  start_gtk_client TAMSEL_MSGBOX_ANSWER=ok
  local shown=""
  for _ in $(seq 600); do
    grep -q '"event":"game-page"' "$work/trace.jsonl" && { shown=1; break; }
    sleep 0.1
  done
  local colours=() least=() arg
  for arg in "$@"; do colours+=("${arg%%=*}"); least+=("${arg##*=}"); done
  local counts=() found=""
  # The page is drawn after its document completes: look again for a while.
  for _ in $(seq 50); do
    read -r -a counts <<<"$(count_colours "${colours[@]}")"
    found=1
    for k in "${!colours[@]}"; do [ "${counts[$k]}" -ge "${least[$k]}" ] || found=""; done
    [ -n "$found" ] && break
    sleep 0.2
  done
  import -window root "$artifacts/gl-$page-gtk.png" || true
  if [ -n "$shown" ] && [ -n "$found" ]; then
    echo "ok   $page: pixels of ${colours[*]}: ${counts[*]}"
  else
    echo "FAIL $page: ${shown:+page shown, }pixels of ${colours[*]}: ${counts[*]} (at least ${least[*]})"
    tail -n 20 "$work/client.err"; tail -n 5 "$work/trace.jsonl"
    status=1
  fi
  for pid in $(pgrep -s "$session" || true); do kill "$pid" 2>/dev/null || true; done
  session=""
  kill "$dev" 2>/dev/null || true
  wait "$dev" 2>/dev/null || true
}

# The WebGL canvas is 200 x 160: its green field and the red triangle in it.
check_page webgl 26,153,51=15000 217,26,26=4000
# The blue box (180 x 110, turned) and the half-transparent red one over white (180 x 40).
check_page composited 31,79,191=12000 223,143,143=5000
exit "$status"
